// Reflection: one small declaration per component class serves scene loading,
// copying and calls by name.
//
//   static void Describe(TypeInfo<Fridge>& t) {
//       t.Field("door", &Fridge::door).Field("openTime", &Fridge::openTime);
//       t.Message("Open", &Fridge::Open);
//   }
//   REGISTER_COMPONENT(Fridge, Behaviour);
//
// Only registered fields are read from scenes and carried over by Instantiate.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/JsonNumber.h"
#include "engine/core/Math.h"
#include "engine/core/Message.h"
#include "engine/core/Object.h"

namespace engine {

using Json = nlohmann::json;
class GameObject;

// What reading scene data needs: where a relative path starts, how to find
// objects of the file being read, and how to load assets.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    // The object whose component is being read (relative paths start here).
    GameObject* current = nullptr;
    virtual GameObject* ResolvePath(GameObject* from, const std::string& path) = 0;
    virtual Object* LoadAsset(std::type_index type, const std::string& path, const std::string& sub) = 0;
    // Runs after the whole tree exists (object references may point forward).
    void Defer(std::function<void()> f) { deferred.push_back(std::move(f)); }
    void Warn(const std::string& text) { warnings.push_back(text); }
    std::vector<std::function<void()>> deferred;
    std::vector<std::string> warnings;
};

// Copying for Instantiate: ids of originals mapped to ids of their copies.
struct CopyContext {
    std::unordered_map<ObjectId, ObjectId, ObjectIdHash> remap;
    ObjectId Map(const ObjectId& id) const {
        auto it = remap.find(id);
        return it == remap.end() ? id : it->second;
    }
};

struct FieldDesc {
    std::string name;
    std::function<void(void* obj, const Json& j, ReadContext& ctx)> read;
    std::function<void(void* dst, const void* src, CopyContext& ctx)> copy;
    // The ids of objects and assets the field refers to (for unloading unused assets).
    std::function<void(const void* obj, std::vector<ObjectId>& out)> collect;
};

struct MessageDesc {
    std::string name;
    int arity = 0;
    bool returnsRoutine = false;
    // Calls the method when the argument fits; false (and no call) otherwise.
    std::function<bool(Component* self, const MessageArg& arg)> call;
};

struct TypeDesc {
    std::string name;
    std::type_index type = typeid(void);
    std::type_index baseType = typeid(void);
    mutable const TypeDesc* base = nullptr;
    mutable bool baseResolved = false;
    Component* (*create)() = nullptr;
    void* (*cast)(Component*) = nullptr;  // Component* -> this class's pointer
    std::vector<FieldDesc> fields;
    std::vector<MessageDesc> messages;

    const TypeDesc* Base() const;
    bool IsA(const std::string& typeName) const;

    // Whether components of this exact type are of the class numbered `kind`
    // (detail::KindOf<T>()), and where in them that class lies: look-ups by type
    // ask dynamic_cast once for each type and class and keep the answer here.
    struct KindAnswer {
        signed char known = 0;  // 0 not yet asked, 1 a T, -1 not a T
        std::ptrdiff_t offset = 0;  // of the T from the Component, in bytes
    };
    KindAnswer AnswerFor(int kind) const { return kind < static_cast<int>(kinds_.size()) ? kinds_[kind] : KindAnswer{}; }
    void KeepAnswer(int kind, KindAnswer a) const {
        if (kind >= static_cast<int>(kinds_.size())) kinds_.resize(kind + 1);
        kinds_[kind] = a;
    }

    // Most-derived first: the handlers of `name` that this type and its bases have.
    void CollectMessages(const std::string& name, std::vector<const MessageDesc*>& out) const;

private:
    mutable std::vector<KindAnswer> kinds_;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();
    TypeDesc& Add(const std::string& name, std::type_index type, std::type_index base);
    const TypeDesc* Find(const std::string& name) const;
    const TypeDesc* Find(std::type_index type) const;
    std::vector<const TypeDesc*> All() const;

private:
    std::unordered_map<std::string, TypeDesc*> byName_;
    std::unordered_map<std::type_index, TypeDesc*> byType_;
    std::vector<std::unique_ptr<TypeDesc>> owned_;
};

// Copies every registered field of `d` and its bases from src to dst.
void CopyFields(const TypeDesc* d, Component* dst, const Component* src, CopyContext& ctx);
// Reads every registered field of `d` and its bases that `j` names; unknown keys are
// reported through ctx.Warn.
void ReadFields(const TypeDesc* d, Component* c, const Json& j, ReadContext& ctx);

// ---- Field traits: how a field type is read from JSON and copied ----

template <class T, class Enable = void>
struct FieldTraits;  // specialised below and by other modules

// Optional names for enums: specialise EnumNames<E>::names to read names.
template <class E>
struct EnumNames {
    static const std::vector<std::pair<const char*, int>>* names() { return nullptr; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T>>> {
    static void Read(T& v, const Json& j, ReadContext& ctx) {
        std::string note;
        if (!ReadNumber(j, v, &note)) ctx.Warn("expected a number");
        else if (!note.empty()) ctx.Warn(note);
    }
    static void Copy(T& d, const T& s, CopyContext&) { d = s; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(T& v, const Json& j, ReadContext& ctx) {
        if (j.is_number_integer()) {
            int n = 0;
            std::string note;
            ReadNumber(j, n, &note);
            if (!note.empty()) ctx.Warn(note);
            v = static_cast<T>(n);
            return;
        }
        if (j.is_string()) {
            if (auto* n = EnumNames<T>::names())
                for (auto& [name, value] : *n)
                    if (j.get<std::string>() == name) { v = static_cast<T>(value); return; }
            ctx.Warn("unknown enum name " + j.get<std::string>());
            return;
        }
        ctx.Warn("expected an enum");
    }
    static void Copy(T& d, const T& s, CopyContext&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
    static void Read(std::string& v, const Json& j, ReadContext& ctx) {
        if (j.is_string()) v = j.get<std::string>();
        else if (j.is_null()) v.clear();
        else ctx.Warn("expected a string");
    }
    static void Copy(std::string& d, const std::string& s, CopyContext&) { d = s; }
};

// Vector2/3/4, Quaternion (Euler degrees or x,y,z,w), Color ([r,g,b,a], {"r"..}, "#RRGGBB[AA]"), Rect.
void ReadVector2(Vector2& v, const Json& j);
void ReadVector3(Vector3& v, const Json& j);
void ReadVector4(Vector4& v, const Json& j);
void ReadQuaternion(Quaternion& v, const Json& j);
void ReadColor(Color& v, const Json& j);
void ReadRect(Rect& v, const Json& j);

#define ICEPOP_VALUE_TRAITS(T, fn)                                                      \
    template <>                                                                         \
    struct FieldTraits<T> {                                                             \
        static void Read(T& v, const Json& j, ReadContext&) { fn(v, j); }               \
        static void Copy(T& d, const T& s, CopyContext&) { d = s; }                     \
    };
ICEPOP_VALUE_TRAITS(Vector2, ReadVector2)
ICEPOP_VALUE_TRAITS(Vector3, ReadVector3)
ICEPOP_VALUE_TRAITS(Vector4, ReadVector4)
ICEPOP_VALUE_TRAITS(Quaternion, ReadQuaternion)
ICEPOP_VALUE_TRAITS(Color, ReadColor)
ICEPOP_VALUE_TRAITS(Rect, ReadRect)
#undef ICEPOP_VALUE_TRAITS

template <>
struct FieldTraits<Color32> {
    static void Read(Color32& v, const Json& j, ReadContext&) { Color c; ReadColor(c, j); v = Color32(c); }
    static void Copy(Color32& d, const Color32& s, CopyContext&) { d = s; }
};

namespace detail {
Object* ResolveRefJson(std::type_index want, bool wantGameObject, bool wantComponent, const Json& j,
                       ReadContext& ctx, GameObject* from, const std::string& componentName);
Object* CastForRef(Object* found, std::type_index want);
}  // namespace detail

// A reference: {"ref": "/Root/Child", "component": "Image"} for scene objects,
// {"asset": "UI/btn_play"} (with "sprite": "name" for a sheet's sprite) for assets.
template <class X>
struct FieldTraits<Ref<X>> {
    static X* Pick(Object* o) { return dynamic_cast<X*>(o); }
    static void Read(Ref<X>& v, const Json& j, ReadContext& ctx) {
        v.reset();
        if (j.is_null()) return;
        if (!j.is_object()) { ctx.Warn("expected a reference"); return; }
        // Every name in a reference must be a string; anything else is refused here,
        // before a deferred resolution could trip over it.
        auto text = [&](const char* key, std::string& out) {
            auto it = j.find(key);
            if (it == j.end()) return true;
            if (!it->is_string()) { ctx.Warn(std::string("\"") + key + "\" must be a string"); return false; }
            out = it->get<std::string>();
            return true;
        };
        std::string asset, sub, sprite, ref, component;
        if (!text("asset", asset) || !text("sub", sub) || !text("sprite", sprite) || !text("ref", ref) ||
            !text("component", component))
            return;
        if (!sprite.empty()) sub = sprite;
        if (j.contains("asset")) {
            Object* o = ctx.LoadAsset(typeid(X), asset, sub);
            if (!o) { ctx.Warn("missing asset " + asset); return; }
            v = Ref<X>(Pick(o));
            if (!v) ctx.Warn("asset of the wrong type: " + asset);
            return;
        }
        if (!j.contains("ref")) { ctx.Warn("reference without \"ref\" or \"asset\""); return; }
        GameObject* from = ctx.current;
        Ref<X>* slot = &v;
        Json copy = j;
        ctx.Defer([slot, copy, from, ref, component, &ctx]() {
            Object* o = detail::ResolveRefJson(typeid(X), std::is_same_v<X, GameObject>,
                                               std::is_base_of_v<Component, X>, copy, ctx, from, component);
            *slot = Ref<X>(Pick(o));
            if (!*slot) ctx.Warn("unresolved reference " + ref);
        });
    }
    static void Copy(Ref<X>& d, const Ref<X>& s, CopyContext& ctx) { d = Ref<X>::FromId(ctx.Map(s.id())); }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static void Read(std::vector<T>& v, const Json& j, ReadContext& ctx) {
        v.clear();
        if (!j.is_array()) { if (!j.is_null()) ctx.Warn("expected an array"); return; }
        // Elements may be read with deferred resolution: size first, then fill in place.
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) FieldTraits<T>::Read(v[i], j[i], ctx);
    }
    static void Copy(std::vector<T>& d, const std::vector<T>& s, CopyContext& ctx) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldTraits<T>::Copy(d[i], s[i], ctx);
    }
};

template <class T> class TypeInfo;

template <class T>
concept Describable = requires(TypeInfo<T>& t) { T::Describe(t); };

// Plain structs that describe themselves: read as JSON objects, copied field by field.
template <class T>
const TypeDesc& StructDesc();

template <class T>
struct FieldTraits<T, std::enable_if_t<Describable<T> && !std::is_base_of_v<Component, T>>> {
    static void Read(T& v, const Json& j, ReadContext& ctx) {
        if (!j.is_object()) { ctx.Warn("expected an object"); return; }
        for (auto& f : StructDesc<T>().fields)
            if (auto it = j.find(f.name); it != j.end()) f.read(&v, *it, ctx);
    }
    static void Copy(T& d, const T& s, CopyContext& ctx) {
        for (auto& f : StructDesc<T>().fields) f.copy(&d, &s, ctx);
    }
};

template <class T> struct IsStdVector : std::false_type {};
template <class T, class A> struct IsStdVector<std::vector<T, A>> : std::true_type {};

namespace detail {
template <class M>
void CollectIds(const M& v, std::vector<ObjectId>& out) {
    if constexpr (IsRef<M>::value) {
        if (v.id().valid()) out.push_back(v.id());
    } else if constexpr (IsStdVector<M>::value) {
        for (auto& e : v) CollectIds(e, out);
    } else if constexpr (requires { v.persistentCalls(); }) {
        for (auto& c : v.persistentCalls()) {
            if (c.target.id().valid()) out.push_back(c.target.id());
            if (c.objectArg.id().valid()) out.push_back(c.objectArg.id());
        }
    } else if constexpr (Describable<M> && !std::is_base_of_v<Component, M>) {
        for (auto& f : StructDesc<M>().fields)
            if (f.collect) f.collect(&v, out);
    }
}
template <class T> struct MethodTraits;
template <class C, class R, class... A> struct MethodTraits<R (C::*)(A...)> {
    using Class = C; using Ret = R; static constexpr int arity = sizeof...(A);
    using Args = std::tuple<A...>;
};
template <class C, class R, class... A> struct MethodTraits<R (C::*)(A...) const> : MethodTraits<R (C::*)(A...)> {};
void StartRoutineOn(Component* self, Routine r);
}  // namespace detail

template <class T>
class TypeInfo {
public:
    explicit TypeInfo(TypeDesc& d) : d_(d) {}

    template <class M, class C>
    TypeInfo& Field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        FieldDesc f;
        f.name = name;
        f.read = [member](void* obj, const Json& j, ReadContext& ctx) {
            FieldTraits<M>::Read(static_cast<C*>(static_cast<T*>(obj))->*member, j, ctx);
        };
        f.copy = [member](void* dst, const void* src, CopyContext& ctx) {
            FieldTraits<M>::Copy(static_cast<C*>(static_cast<T*>(dst))->*member,
                                 static_cast<const C*>(static_cast<const T*>(src))->*member, ctx);
        };
        f.collect = [member](const void* obj, std::vector<ObjectId>& out) {
            detail::CollectIds(static_cast<const C*>(static_cast<const T*>(obj))->*member, out);
        };
        d_.fields.push_back(std::move(f));
        return *this;
    }

    // A field read and written through accessors (for values with side effects).
    template <class V>
    TypeInfo& Property(const char* name, V (T::*getter)() const, void (T::*setter)(V)) {
        using D = std::decay_t<V>;
        FieldDesc f;
        f.name = name;
        f.read = [getter, setter](void* obj, const Json& j, ReadContext& ctx) {
            T* t = static_cast<T*>(obj);
            D v = (t->*getter)();
            FieldTraits<D>::Read(v, j, ctx);
            (t->*setter)(v);
        };
        f.copy = [getter, setter](void* dst, const void* src, CopyContext& ctx) {
            D v = (static_cast<T*>(dst)->*getter)();
            FieldTraits<D>::Copy(v, (static_cast<const T*>(src)->*getter)(), ctx);
            (static_cast<T*>(dst)->*setter)(v);
        };
        f.collect = [getter](const void* obj, std::vector<ObjectId>& out) {
            detail::CollectIds((static_cast<const T*>(obj)->*getter)(), out);
        };
        d_.fields.push_back(std::move(f));
        return *this;
    }

    // A method callable by name (SendMessage, Invoke, scene-bound events, and
    // StartCoroutine by name when it returns a Routine). Zero or one argument.
    template <class M>
    TypeInfo& Message(const char* name, M method) {
        using MT = detail::MethodTraits<M>;
        using C = typename MT::Class;
        static_assert(MT::arity <= 1, "messages take zero or one argument");
        MessageDesc m;
        m.name = name;
        m.arity = MT::arity;
        m.returnsRoutine = std::is_same_v<typename MT::Ret, Routine>;
        m.call = [method](Component* self, const MessageArg& arg) -> bool {
            C* obj = dynamic_cast<C*>(self);
            if (!obj) return false;
            if constexpr (MT::arity == 0) {
                if constexpr (std::is_same_v<typename MT::Ret, Routine>) detail::StartRoutineOn(self, (obj->*method)());
                else (obj->*method)();
                return true;
            } else {
                using P = std::decay_t<std::tuple_element_t<0, typename MT::Args>>;
                P p{};
                if (!arg.has || !ConvertMessageArg(arg, p)) return false;
                if constexpr (std::is_same_v<typename MT::Ret, Routine>) detail::StartRoutineOn(self, (obj->*method)(p));
                else (obj->*method)(p);
                return true;
            }
        };
        d_.messages.push_back(std::move(m));
        return *this;
    }

    TypeDesc& desc() { return d_; }

private:
    TypeDesc& d_;
};

template <class T>
const TypeDesc& StructDesc() {
    static const TypeDesc d = [] {
        TypeDesc desc;
        desc.name = typeid(T).name();
        desc.type = typeid(T);
        TypeInfo<T> ti(desc);
        T::Describe(ti);
        return desc;
    }();
    return d;
}

namespace detail {
std::string RegisteredName(const char* spelled);  // "Level1::X" -> "Level1.X"

template <class T, class Base>
struct ComponentRegistrar {
    explicit ComponentRegistrar(const char* spelled) {
        TypeDesc& d = TypeRegistry::Get().Add(RegisteredName(spelled), typeid(T), typeid(Base));
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            d.create = []() -> Component* { return new T(); };
        d.cast = [](Component* c) -> void* { return static_cast<T*>(c); };
        if constexpr (Describable<T>) {
            TypeInfo<T> ti(d);
            T::Describe(ti);
        }
    }
};
// Registers T on first use when it was never registered (test-local classes).
const TypeDesc* EnsureRegistered(std::type_index t, const char* name, Component* (*create)(), void* (*cast)(Component*));
template <class T>
const TypeDesc* TypeDescOf() {
    static const TypeDesc* d = [] {
        Component* (*create)() = nullptr;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            create = []() -> Component* { return new T(); };
        return EnsureRegistered(typeid(T), typeid(T).name(), create,
                                [](Component* c) -> void* { return static_cast<T*>(c); });
    }();
    return d;
}
}  // namespace detail

#define ICEPOP_CONCAT2(a, b) a##b
#define ICEPOP_CONCAT(a, b) ICEPOP_CONCAT2(a, b)
// Base may be spelled without its namespace when it is one of the engine's classes.
#define REGISTER_COMPONENT(T, Base)                                                 \
    static const bool ICEPOP_CONCAT(icepop_registered_, __COUNTER__) = [] {         \
        using namespace ::engine;                                                   \
        ::engine::detail::ComponentRegistrar<T, Base> registrar(#T);                \
        return true;                                                                \
    }()

}  // namespace engine
