/*
 * Keeps the registry of type descriptors and uses it to fill component fields from JSON. Each
 * descriptor names its base by type_index and looks it up only when asked, so types can be
 * registered in any order. IsA, CollectMessages and ReadFields walk the resulting chain of bases.
 * The value readers accept several JSON shapes for one type.
 */
#include "engine/core/Reflection.h"

#include <cstring>

#include <cstdlib>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

TypeRegistry& TypeRegistry::Get() {
    // Built on the first call, so registrars that run during static initialization can already use
    // it.
    static TypeRegistry r;
    return r;
}

TypeDesc& TypeRegistry::Add(const std::string& name, std::type_index type, std::type_index base) {
    auto it = byType_.find(type);
    TypeDesc* d;
    if (it != byType_.end()) {
        d = it->second;  // registered on first use before its registrar ran
        // The name given on first use may differ from the registrar's, and would otherwise go on
        // finding this type. The descriptor itself is reused, so pointers already handed out stay
        // good and its fields, create and cast are kept.
        byName_.erase(d->name);
    } else {
        // Held through a pointer, so its address stays the same when owned_ grows.
        owned_.push_back(std::make_unique<TypeDesc>());
        d = owned_.back().get();
        byType_.emplace(type, d);
    }
    d->name = name;
    d->type = type;
    // A type given as its own base is a root. Stored unchanged, it would make Base() return the
    // type itself, and the loops over bases would never end.
    d->baseType = base == type ? std::type_index(typeid(void)) : base;
    // Forces a new lookup, since an earlier registration may have cached a different base.
    d->baseResolved = false;
    byName_[name] = d;
    return *d;
}

const TypeDesc* TypeRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeDesc* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeDesc*> TypeRegistry::All() const {
    std::vector<const TypeDesc*> out;
    for (auto& [n, d] : byName_) out.push_back(d);
    return out;
}

const TypeDesc* TypeDesc::Base() const {
    if (!baseResolved) {
        base = baseType == std::type_index(typeid(void)) ? nullptr : TypeRegistry::Get().Find(baseType);
        // Only a found base or a true root is cached. A base that isn't registered yet gives null
        // for now and is looked up again on the next call.
        baseResolved = base != nullptr || baseType == std::type_index(typeid(void));
    }
    return base;
}

bool TypeDesc::IsA(const std::string& typeName) const {
    for (const TypeDesc* t = this; t; t = t->Base())
        if (t->name == typeName) return true;
    return false;
}

// Appends matches from the most derived type up to the root, so a handler declared in both a type
// and its base appears twice, the derived one first.
void TypeDesc::CollectMessages(const std::string& n, std::vector<const MessageDesc*>& out) const {
    for (const TypeDesc* t = this; t; t = t->Base())
        for (auto& m : t->messages)
            if (m.name == n) out.push_back(&m);
}

namespace detail {

// Turns a spelled C++ name into its scene name: "engine::ui::Image" becomes "engine.ui.Image",
// then "ui.Image". Spaces are dropped, and a leading "::" leaves a dot that is cut off before the
// prefixes are tested.
std::string RegisteredName(const char* spelled) {
    std::string s = spelled;
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ':' && i + 1 < s.size() && s[i + 1] == ':') {
            out += '.';
            ++i;
        } else if (s[i] != ' ') {
            out += s[i];
        }
    }
    // The engine's and the game's own namespaces are not part of scene type names.
    if (out.rfind(".", 0) == 0) out = out.substr(1);
    for (const char* ns : {"engine.", "game."})
        if (out.rfind(ns, 0) == 0) out = out.substr(std::strlen(ns));
    return out;
}

const TypeDesc* EnsureRegistered(std::type_index t, const char* name, Component* (*create)(), void* (*cast)(Component*)) {
    TypeRegistry& r = TypeRegistry::Get();
    if (const TypeDesc* d = r.Find(t)) return d;
    // The base is unknown here, so the type counts as a root until its registrar calls Add with
    // the real one.
    TypeDesc& d = r.Add(name, t, typeid(void));
    d.create = create;
    d.cast = cast;
    return &d;
}

Object* CastForRef(Object* found, std::type_index) { return found; }

Object* ResolveRefJson(std::type_index want, bool wantGameObject, bool wantComponent, const Json& j, ReadContext& ctx,
                       GameObject* from, const std::string& componentName) {
    (void)want;
    // `j` must hold a string under "ref". The path is resolved starting from `from`.
    GameObject* go = ctx.ResolvePath(from, j["ref"].get<std::string>());
    if (!go) return nullptr;
    if (wantGameObject) return go;
    if (!componentName.empty()) {
        // Both names lead to the object's transform, so the reference needn't match the kind it
        // has.
        if (componentName == "Transform" || componentName == "RectTransform") return go->transform();
        return go->GetComponentByTypeName(componentName);
    }
    if (wantComponent) {
        // The first component that fits the field's type.
        for (Component* c : go->components()) {
            const TypeDesc* d = c->typeDesc();
            if (d && d->type == want) return c;
        }
        for (Component* c : go->components()) {
            if (const TypeDesc* fd = TypeRegistry::Get().Find(want)) {
                if (c->typeDesc() && c->typeDesc()->IsA(fd->name)) return c;
            }
        }
        // Unregistered or base types: let the caller's dynamic_cast pick.
        return nullptr;
    }
    return go;
}

}  // namespace detail

// ---------------------------------------------------------------- values

namespace {
float Num(const Json& j, float d = 0) { return NumberOr(j, d); }
}  // namespace

// Parts missing from the JSON keep their current value: [3] sets only x. A single number fills
// both axes, so 5 gives (5, 5).
void ReadVector2(Vector2& v, const Json& j) {
    if (j.is_array()) {
        if (j.size() > 0) v.x = Num(j[0]);
        if (j.size() > 1) v.y = Num(j[1]);
    } else if (j.is_object()) {
        v.x = Num(j.value("x", Json(v.x)));
        v.y = Num(j.value("y", Json(v.y)));
    } else if (j.is_number()) {
        v = {Num(j), Num(j)};
    }
}

void ReadVector3(Vector3& v, const Json& j) {
    if (j.is_array()) {
        if (j.size() > 0) v.x = Num(j[0]);
        if (j.size() > 1) v.y = Num(j[1]);
        if (j.size() > 2) v.z = Num(j[2]);
    } else if (j.is_object()) {
        v.x = Num(j.value("x", Json(v.x)));
        v.y = Num(j.value("y", Json(v.y)));
        v.z = Num(j.value("z", Json(v.z)));
    } else if (j.is_number()) {
        float f = Num(j);
        v = {f, f, f};
    }
}

// Has no single-number form; such input leaves `v` unchanged.
void ReadVector4(Vector4& v, const Json& j) {
    if (j.is_array()) {
        float* f[4] = {&v.x, &v.y, &v.z, &v.w};
        for (size_t i = 0; i < 4 && i < j.size(); ++i) *f[i] = Num(j[i]);
    } else if (j.is_object()) {
        v.x = Num(j.value("x", Json(v.x)));
        v.y = Num(j.value("y", Json(v.y)));
        v.z = Num(j.value("z", Json(v.z)));
        v.w = Num(j.value("w", Json(v.w)));
    }
}

// A number is the Euler z angle and four elements are the raw components. Anything else is read as
// Euler angles starting from zero, so {"y": 90} means (0, 90, 0) and nothing of the old rotation
// remains.
void ReadQuaternion(Quaternion& q, const Json& j) {
    if (j.is_number()) {
        q = Quaternion::Euler(0, 0, Num(j));
    } else if (j.is_array() && j.size() == 4) {
        q = Quaternion{Num(j[0]), Num(j[1]), Num(j[2]), Num(j[3])}.normalized();
    } else {
        Vector3 e;
        ReadVector3(e, j);
        q = Quaternion::Euler(e);
    }
}

void ReadColor(Color& c, const Json& j) {
    if (j.is_array()) {
        if (j.size() > 0) c.r = Num(j[0]);
        if (j.size() > 1) c.g = Num(j[1]);
        if (j.size() > 2) c.b = Num(j[2]);
        // An array of three resets alpha to opaque, while the object form keeps the current alpha.
        c.a = j.size() > 3 ? Num(j[3]) : 1.0f;
    } else if (j.is_object()) {
        c.r = Num(j.value("r", Json(c.r)));
        c.g = Num(j.value("g", Json(c.g)));
        c.b = Num(j.value("b", Json(c.b)));
        c.a = Num(j.value("a", Json(c.a)));
    } else if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s = s.substr(1);
        if (s.size() == 6 || s.size() == 8) {
            unsigned long v = std::strtoul(s.c_str(), nullptr, 16);
            // Six digits get an opaque alpha byte, so both lengths unpack alike: "#ff8000" becomes
            // ff8000ff, giving r 1, g 128/255, b 0, a 1. Strings of other lengths leave the color
            // as it was.
            if (s.size() == 6) v = (v << 8) | 0xff;
            c = {((v >> 24) & 255) / 255.0f, ((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f};
        }
    }
}

void ReadRect(Rect& r, const Json& j) {
    if (j.is_array() && j.size() == 4) {
        r = {Num(j[0]), Num(j[1]), Num(j[2]), Num(j[3])};
    } else if (j.is_object()) {
        r.x = Num(j.value("x", Json(r.x)));
        r.y = Num(j.value("y", Json(r.y)));
        // The long key wins over the short one, and with neither present the current size stays.
        r.width = Num(j.value("width", j.value("w", Json(r.width))));
        r.height = Num(j.value("height", j.value("h", Json(r.height))));
    }
}

// ---------------------------------------------------------------- fields

void ReadFields(const TypeDesc* d, Component* c, const Json& j, ReadContext& ctx) {
    if (!d) return;
    std::vector<const TypeDesc*> chain;
    // Collected from derived to base, then walked backwards below, so a field name declared twice
    // is read into the base's field.
    for (const TypeDesc* t = d; t; t = t->Base()) chain.push_back(t);
    // A component entry names its type by "type", or by "component" when the
    // component has a field called "type" of its own (an image's kind).
    const char* typeKey = j.contains("component") ? "component" : "type";
    // Fields are read in the order the JSON yields its keys, not in the order of declaration.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        // A behaviour's "enabled" is set by the scene reader before it is attached;
        // any other component with an "enabled" property (a renderer) reads it here.
        if (key == typeKey || (key == "enabled" && dynamic_cast<Behaviour*>(c))) continue;
        bool known = false;
        for (auto ct = chain.rbegin(); ct != chain.rend() && !known; ++ct) {
            const TypeDesc* t = *ct;
            for (auto& f : t->fields) {
                if (f.name != key) continue;
                known = true;
                if (t->cast) {
                    size_t before = ctx.warnings.size();
                    // The reader expects a pointer to the type that declares the field, so the
                    // cast comes from `t`, not from the component's own type `d`.
                    f.read(t->cast(c), it.value(), ctx);
                    // Only warnings added by this read get the "Type.field: " prefix; earlier ones
                    // already have theirs or come from elsewhere.
                    for (size_t w = before; w < ctx.warnings.size(); ++w)
                        ctx.warnings[w] = d->name + "." + key + ": " + ctx.warnings[w];
                }
                break;
            }
        }
        // An unknown key is only reported, and the remaining fields are still read.
        if (!known) ctx.Warn(d->name + ": unknown field \"" + key + "\"");
    }
}

}  // namespace engine
