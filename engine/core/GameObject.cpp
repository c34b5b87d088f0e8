/*
 * Creates, activates, finds, messages, clones and destroys the objects of the scene tree. An
 * object counts as active when its own flag is set, its parent is active and it belongs to a
 * scene, so a tree built outside a scene stays asleep until it is placed in one. Creation and
 * cloning therefore assemble the tree first and let UpdateActiveInHierarchy run the lifecycle
 * calls last. Look-ups keep their answers in one shared cache that is dropped when the hierarchy
 * version or the current engine changes, which is why code that alters the tree reports it through
 * HierarchyChanged. User callbacks may destroy objects at nearly any point, so lists that outlive
 * a callback mostly hold Refs.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <atomic>
#include <sstream>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/io/Scene.h"

namespace engine {

namespace {

// Makes an "Untitled" scene with build index -1 on first use, so objects can be created before a
// scene is loaded. Null without a current engine.
Scene* CurrentScene() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    if (!e->activeScene()) e->SetActiveScene(e->AddScene("Untitled", "", -1));
    return e->activeScene();
}

void SetSceneRecursive(GameObject* go, Scene* s);

// Keeps empty parts: "a//b" gives "a", "", "b". The result has at least one part, so Find can use
// parts.back() without a check.
std::vector<std::string> SplitPath(const std::string& p) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : p) {
        if (c == '/') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

// go_on is shared by the whole recursion, so one false from the visitor ends the entire walk and
// not just the current branch. With includeInactive off, an inactive object hides its subtree,
// whose objects cannot be active either.
void PreOrder(GameObject* go, bool includeInactive, const std::function<bool(GameObject*)>& visit, bool& go_on) {
    if (!go_on) return;
    if (!includeInactive && !go->activeInHierarchy()) return;
    if (!visit(go)) {
        go_on = false;
        return;
    }
    // The visitors only look: the children are walked in place.
    for (Transform* t : go->transform()->children()) {
        PreOrder(t->gameObject(), includeInactive, visit, go_on);
        if (!go_on) return;
    }
}

}  // namespace

namespace detail {

// Starts at 1 while the cache starts at 0, so the first look-up sees a difference. Code that
// changes something a look-up depends on, such as a name, tag, parent or active flag, must change
// this number, or old answers are returned.
uint64_t g_hierarchyVersion = 1;

}  // namespace detail

namespace {

// What the look-ups found, kept while the hierarchy of the current engine stays
// as it was.
struct LookupCache {
    // Compared by address and not followed.
    const Engine* engine = nullptr;
    uint64_t version = 0;
    // byName is keyed by the exact text given to Find, so "Btn" and "/Canvas/Btn" are separate
    // entries. A null value is a remembered miss.
    std::unordered_map<std::string, GameObject*> byName, byTag;
    std::unordered_map<std::string, std::vector<GameObject*>> allByTag;
    // Flags parallel to first and all. They tell "searched, nothing found" apart from "not
    // searched yet", which a null pointer or an empty list could not.
    std::vector<signed char> firstKnown, allKnown;
    std::vector<Component*> first;
    std::vector<std::vector<Component*>> all;
};

// Fetch the cache through here, since this is where outdated answers are dropped. For the per-kind
// vectors just the flags are reset; first and all may still hold old pointers, which must not be
// read while their flag is 0.
LookupCache& Lookups() {
    static LookupCache c;
    const Engine* e = Engine::Current();
    if (c.engine != e || c.version != detail::g_hierarchyVersion) {
        c.engine = e;
        c.version = detail::g_hierarchyVersion;
        c.byName.clear();
        c.byTag.clear();
        c.allByTag.clear();
        std::fill(c.firstKnown.begin(), c.firstKnown.end(), 0);
        std::fill(c.allKnown.begin(), c.allKnown.end(), 0);
    }
    return c;
}

}  // namespace

namespace detail {

// On a hit, returns the address of the kept answer, which may itself be null. On a miss, returns
// null and sets slot to the place where the caller must store what it finds. The entry is marked
// known at once, so a caller that stores nothing leaves null as the answer. Store it before asking
// for another key: with three entries, key 5 grows the vector to six and may move the place slot
// points to.
Component* const* KeptFirstOfKind(int key, Component**& slot) {
    LookupCache& c = Lookups();
    if (key >= static_cast<int>(c.first.size())) {
        c.first.resize(key + 1, nullptr);
        c.firstKnown.resize(key + 1, 0);
    }
    if (c.firstKnown[key]) return &c.first[key];
    c.firstKnown[key] = 1;
    c.first[key] = nullptr;
    slot = &c.first[key];
    return nullptr;
}

// Works as KeptFirstOfKind does, with a list as the answer.
const std::vector<Component*>* KeptAllOfKind(int key, std::vector<Component*>*& slot) {
    LookupCache& c = Lookups();
    if (key >= static_cast<int>(c.all.size())) {
        c.all.resize(key + 1);
        c.allKnown.resize(key + 1, 0);
    }
    if (c.allKnown[key]) return &c.all[key];
    c.allKnown[key] = 1;
    // Lookups resets the flag but not the list, so results of an earlier hierarchy version may
    // still be in it.
    c.all[key].clear();
    slot = &c.all[key];
    return nullptr;
}

// Hands out 0, 1, 2 and so on for the whole process. The numbers are dense because they serve as
// vector indexes, and atomic so that two threads cannot get the same one.
int NextKind() {
    static std::atomic<int> next{0};
    return next++;
}

// Visits the loaded scenes in list order and the persistent scene last. This order decides which
// of several objects with the same name or tag a look-up returns.
void ForEachSceneObject(bool includeInactive, const std::function<bool(GameObject*)>& visit) {
    Engine* e = Engine::Current();
    if (!e) return;
    // A copy, because the persistent scene is appended and must not end up in the engine's own
    // list.
    std::vector<Scene*> scenes = e->loadedScenes();
    scenes.push_back(e->persistentScene());
    bool go_on = true;
    for (Scene* s : scenes) {
        std::vector<GameObject*> roots = s->GetRootGameObjects();
        for (GameObject* r : roots) {
            PreOrder(r, includeInactive, visit, go_on);
            if (!go_on) return;
        }
    }
}

void CollectChildren(const GameObject* root, bool includeInactive, const std::function<bool(Component*)>& visit) {
    bool go_on = true;
    // The object itself is searched even when inactive if the caller asks for inactive ones;
    // when not, an inactive root yields nothing.
    PreOrder(const_cast<GameObject*>(root), includeInactive,
             [&](GameObject* go) {
                 // The list is walked in place, so a visitor must not add or remove components
                 // here.
                 for (Component* c : go->components())
                     if (!visit(c)) return false;
                 return true;
             },
             go_on);
}

// Handlers whose parameter count fits are tried first, and the first one whose call returns true
// ends the search. An argument may be dropped but is not invented: with Open(int) and Open(),
// argument 3 goes to Open(int), or to Open() if that call returns false; without an argument
// Open(int) is not tried.
bool CallMessageOn(Component* c, const std::string& method, const MessageArg& arg) {
    const TypeDesc* d = c->typeDesc();
    if (!d) return false;
    std::vector<const MessageDesc*> handlers;
    d->CollectMessages(method, handlers);
    if (handlers.empty()) return false;
    const int want = arg.has ? 1 : 0;
    for (const MessageDesc* m : handlers)
        if (m->arity == want && m->call(c, arg)) return true;
    if (want == 1)
        for (const MessageDesc* m : handlers)
            if (m->arity == 0 && m->call(c, MessageArg{})) return true;
    return false;
}

// A component that is not a Behaviour cannot own a routine, so r is dropped without a message.
void StartRoutineOn(Component* self, Routine r) {
    if (auto* b = dynamic_cast<Behaviour*>(self)) b->StartCoroutine(std::move(r));
}

}  // namespace detail

// ---------------------------------------------------------------- creation

GameObject* GameObject::Create(const std::string& name) { return CreateWithTransform(name, ""); }

// An unknown transform type, or one that is no Transform, is logged and replaced by a plain
// Transform, so the object has a transform either way.
GameObject* GameObject::CreateWithTransform(const std::string& name, const std::string& transformType) {
    auto* go = new GameObject();
    go->Object::name(name);
    Transform* t = nullptr;
    if (!transformType.empty() && transformType != "Transform") {
        if (const TypeDesc* d = TypeRegistry::Get().Find(transformType); d && d->create) {
            Component* c = d->create();
            t = dynamic_cast<Transform*>(c);
            // Not attached to an object yet, so it is deleted directly here.
            if (!t) delete c;
            else t->SetTypeDesc(d);
        }
        if (!t) Debug::LogError("Unknown transform type " + transformType);
    }
    if (!t) {
        t = new Transform();
        t->SetTypeDesc(detail::TypeDescOf<Transform>());
    }
    go->transform_ = t;
    go->AttachComponent(t, false);
    Scene* s = CurrentScene();
    go->scene_ = s;
    if (s) s->AddRoot(go);
    // Comes after scene_ is set, since CollectActiveChange keeps an object without a scene
    // inactive.
    go->UpdateActiveInHierarchy(s != nullptr);
    return go;
}

Component* GameObject::AddComponent(const std::string& typeName) {
    const TypeDesc* d = TypeRegistry::Get().Find(typeName);
    if (!d || !d->create) {
        Debug::LogError("AddComponent: unknown component type " + typeName);
        return nullptr;
    }
    Component* c = d->create();
    // Set before attaching, because attaching may run Awake, and code there may already need the
    // type, for example to receive a message.
    c->SetTypeDesc(d);
    AttachComponent(c, true);
    return c;
}

// With runLifecycle false the component is linked and registered but not woken; creation and
// cloning use this and leave waking to UpdateActiveInHierarchy. On an inactive object waking is
// put off in the same way. A Behaviour needs a current engine here.
void GameObject::AttachComponent(Component* c, bool runLifecycle) {
    c->gameObject_ = this;
    components_.push_back(c);
    detail::HierarchyChanged();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        Engine::Current()->AddBehaviour(b);
        if (runLifecycle && activeInHierarchy_) Engine::Current()->Activate(b);
    }
}

// Unlinks without freeing; c still belongs to the caller, as in Component::DestroyNow.
void GameObject::RemoveComponent(Component* c) {
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it != components_.end()) components_.erase(it);
    detail::HierarchyChanged();
}

// Returns the first match in list order; IsA is asked rather than comparing names. Components
// without a type description are passed over.
Component* GameObject::GetComponentByTypeName(const std::string& typeName) const {
    for (Component* c : components_)
        if (c->typeDesc() && c->typeDesc()->IsA(typeName)) return c;
    return nullptr;
}

// ---------------------------------------------------------------- activity

void GameObject::SetActive(bool value) {
    // Setting the same value again runs no lifecycle calls.
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    bool parentActive;
    // For a root, being in a scene stands in for an active parent. Under an inactive parent
    // activeSelf_ changes, but no object's effective state does, so nothing is called.
    if (Transform* p = transform_->parent()) parentActive = p->gameObject()->activeInHierarchy_;
    else parentActive = scene_ != nullptr;
    UpdateActiveInHierarchy(parentActive);
}

// The whole subtree's flags change first, then the lifecycle calls run in
// hierarchy order, so that a component's Awake or OnEnable already sees its
// children active (and OnDisable sees them inactive).
void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    std::vector<Ref<GameObject>> changed;
    CollectActiveChange(parentActive, changed);
    if (changed.empty()) return;
    Engine* e = Engine::Current();
    // Read before any callback runs. The loop compares against it to notice an object that a
    // callback has switched back, and skips the rest of its components.
    const bool now = activeInHierarchy_;
    for (auto& r : changed) {
        GameObject* g = r.get();
        // Uses an index and reads the size again each time, since Awake or OnEnable may add
        // components and thereby invalidate iterators.
        for (size_t i = 0; g && i < g->components_.size(); ++i) {
            // A call may destroy the object or switch it back.
            if (!r || g->activeInHierarchy_ != now) break;
            if (auto* b = dynamic_cast<Behaviour*>(g->components_[i])) {
                if (now) {
                    e->Activate(b);
                } else {
                    e->Deactivate(b);
                    // Routines end with deactivation; pending invokes are not cancelled on this
                    // path, whereas DestroyNow cancels both.
                    e->StopRoutines(b);
                }
            }
        }
    }
}

// Sets flags and lists the changed objects, parents first, without calling user code.
void GameObject::CollectActiveChange(bool parentActive, std::vector<Ref<GameObject>>& out) {
    bool now = parentActive && activeSelf_ && scene_ != nullptr;
    // An object whose state stays the same ends the descent, as its children depend on that state.
    // For example, when a parent is switched on, a child with activeSelf_ false stays inactive and
    // its whole subtree is left out.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    detail::HierarchyChanged();
    out.push_back(Ref<GameObject>(this));
    for (Transform* t : transform_->children()) t->gameObject()->CollectActiveChange(now, out);
}

// ---------------------------------------------------------------- destruction

void GameObject::DestroyNow() {
    // Works in separate passes so that the OnDisable and OnDestroy callbacks run before this call
    // starts to free the tree's memory. Refs are resolved anew in each pass, and objects already
    // gone are skipped.
    Engine* e = Engine::Current();
    detail::HierarchyChanged();
    // The whole subtree, parents before children.
    std::vector<Ref<GameObject>> tree;
    PreOrderAll(this, tree);
    // OnDisable for every enabled behaviour, then OnDestroy for every awoken one.
    for (auto& r : tree) {
        GameObject* go = r.get();
        if (!go) continue;
        std::vector<Component*> comps = go->components_;
        for (Component* c : comps) {
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                e->StopRoutines(b);
                e->CancelInvokes(b, nullptr);
                e->Deactivate(b);
            }
        }
        // Cleared after the object's own components were deactivated, so their OnDisable can still
        // see it as active. SetActive does it the other way round.
        go->activeInHierarchy_ = false;
        detail::HierarchyChanged();
    }
    for (auto& r : tree) {
        GameObject* go = r.get();
        if (!go) continue;
        std::vector<Ref<Component>> comps;
        for (Component* c : go->components_) comps.push_back(Ref<Component>(c));
        for (auto& cr : comps) {
            Component* c = cr.get();
            if (!c) continue;
            // A behaviour that never awoke gets no OnDestroy. The flag is set before the call, so
            // a destroy requested from inside OnDestroy does not call it a second time.
            if (auto* b = dynamic_cast<Behaviour*>(c); b && b->awoken_ && !b->destroyCalled_) {
                b->destroyCalled_ = true;
                try {
                    b->OnDestroy();
                } catch (const std::exception& ex) {
                    Debug::LogError(std::string("Exception in OnDestroy: ") + ex.what());
                }
            }
            // Tested again because OnDestroy may itself have freed the component. Runs for
            // components that are not Behaviours too.
            if (cr) c->OnComponentDestroyed();
        }
    }
    // Detach the top object from its parent or scene.
    if (Transform* p = transform_->parent()) p->RemoveChild(transform_);
    else if (scene_) scene_->RemoveRoot(this);
    // Just the top link needs cutting; the links inside the tree go away with its transforms.
    transform_->parent_ = nullptr;
    // Free children before parents.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* go = it->get();
        if (!go) continue;
        std::vector<Component*> comps = go->components_;
        for (Component* c : comps) {
            // The engine lists behaviours by raw pointer, so the entry has to go before the memory
            // does.
            if (auto* b = dynamic_cast<Behaviour*>(c)) e->RemoveBehaviour(b);
            e->Free(c);
        }
        go->components_.clear();
        e->Free(go);
    }
}

// Includes inactive objects. Parents come before their children, which lets DestroyNow free
// children first by walking the list backwards.
void GameObject::PreOrderAll(GameObject* go, std::vector<Ref<GameObject>>& out) {
    out.push_back(Ref<GameObject>(go));
    for (Transform* t : go->transform_->children()) PreOrderAll(t->gameObject(), out);
}

// Follows the same order as the destruction of a whole object, for one component. The transform in
// use is refused, since the object's code relies on transform_ being there.
void Component::DestroyNow() {
    Engine* e = Engine::Current();
    if (dynamic_cast<Transform*>(this) && gameObject_ && gameObject_->transform() == this) {
        Debug::LogError("Destroying the transform component is not allowed; destroy the object instead.");
        return;
    }
    if (auto* b = dynamic_cast<Behaviour*>(this)) {
        e->StopRoutines(b);
        e->CancelInvokes(b, nullptr);
        e->Deactivate(b);
        if (b->awoken_ && !b->destroyCalled_) {
            b->destroyCalled_ = true;
            Engine::Guard("OnDestroy", [b] { b->OnDestroy(); });
        }
        e->RemoveBehaviour(b);
    }
    // Called while the component is still linked to its object. It is unlinked next, so that
    // components_ holds no freed pointer after Free.
    OnComponentDestroyed();
    if (gameObject_) gameObject_->RemoveComponent(this);
    e->Free(this);
}

// ---------------------------------------------------------------- finding

namespace {
// Compares from the last part upwards through the parents. The parts "Canvas", "Btn" match a Btn
// directly under a Canvas at any depth; if rooted, that Canvas must have no parent. Running out of
// parents before parts is a mismatch.
bool MatchesPath(GameObject* go, const std::vector<std::string>& parts, bool rooted) {
    Transform* t = go->transform();
    for (int i = static_cast<int>(parts.size()) - 1; i >= 0; --i) {
        if (!t || t->gameObject()->name() != parts[i]) return false;
        t = t->parent();
    }
    return !rooted || t == nullptr;
}
}  // namespace

// Finds active objects only and returns the first match in scene order, or null. Misses are kept
// as well, so repeating a failed search costs one map look-up until the hierarchy changes.
GameObject* GameObject::Find(const std::string& nameOrPath) {
    if (nameOrPath.empty()) return nullptr;
    LookupCache& kept = Lookups();
    if (auto it = kept.byName.find(nameOrPath); it != kept.byName.end()) return it->second;
    bool rooted = nameOrPath[0] == '/';
    // The leading slash is cut off, as "/Canvas/Btn" would otherwise split into "", "Canvas",
    // "Btn" and need a nameless parent.
    std::vector<std::string> parts = SplitPath(rooted ? nameOrPath.substr(1) : nameOrPath);
    GameObject* found = nullptr;
    detail::ForEachSceneObject(false, [&](GameObject* go) {
        if (go->name() == parts.back() && MatchesPath(go, parts, rooted)) {
            found = go;
            return false;
        }
        return true;
    });
    kept.byName.emplace(nameOrPath, found);
    return found;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    LookupCache& kept = Lookups();
    if (auto it = kept.byTag.find(tag); it != kept.byTag.end()) return it->second;
    GameObject* found = nullptr;
    detail::ForEachSceneObject(false, [&](GameObject* go) {
        if (go->tag_ == tag) {
            found = go;
            return false;
        }
        return true;
    });
    kept.byTag.emplace(tag, found);
    return found;
}

// Returns a copy of the kept list, so the caller may reorder or shorten its result without
// affecting later look-ups. As in Find, inactive objects are left out.
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    LookupCache& kept = Lookups();
    if (auto it = kept.allByTag.find(tag); it != kept.allByTag.end()) return it->second;
    std::vector<GameObject*> out;
    detail::ForEachSceneObject(false, [&](GameObject* go) {
        if (go->tag_ == tag) out.push_back(go);
        return true;
    });
    kept.allByTag.emplace(tag, out);
    return out;
}

// ---------------------------------------------------------------- messages

void GameObject::SendMessage(const std::string& method, SendMessageOptions opt) {
    SendMessageArg(method, MessageArg{}, opt);
}

// Offers the message to the Behaviours of this object, disabled ones included, as enabled is not
// checked. An inactive object delivers nothing, which with RequireReceiver is logged as a missing
// receiver.
void GameObject::SendMessageArg(const std::string& method, const MessageArg& arg, SendMessageOptions opt) {
    int received = 0;
    if (activeInHierarchy_) {
        // Held as Refs because a handler may destroy a component whose turn is still to come.
        std::vector<Ref<Component>> comps;
        for (Component* c : components_)
            if (dynamic_cast<Behaviour*>(c)) comps.push_back(Ref<Component>(c));
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c) continue;
            bool called = false;
            // If the handler throws, called stays false, so it does not count as a receiver.
            Engine::Guard(("message " + method).c_str(), [&] { called = detail::CallMessageOn(c, method, arg); });
            if (called) ++received;
        }
    }
    if (received == 0 && opt == SendMessageOptions::RequireReceiver)
        Debug::LogError("SendMessage " + method + " has no receiver!");
}

void GameObject::BroadcastMessage(const std::string& method, SendMessageOptions opt) {
    BroadcastMessageArg(method, MessageArg{}, opt);
}

void GameObject::BroadcastMessageArg(const std::string& method, const MessageArg& arg, SendMessageOptions opt) {
    // Fixed before the first handler runs, so objects created by handlers do not get this message.
    // Activity is checked when an object's turn comes, so one that an earlier handler switched off
    // is skipped.
    std::vector<Ref<GameObject>> tree;
    PreOrderAll(this, tree);
    int received = 0;
    for (auto& r : tree) {
        GameObject* go = r.get();
        if (!go || !go->activeInHierarchy_) continue;
        for (Component* c : std::vector<Component*>(go->components_)) {
            if (!dynamic_cast<Behaviour*>(c)) continue;
            bool called = false;
            Engine::Guard(("message " + method).c_str(), [&] { called = detail::CallMessageOn(c, method, arg); });
            if (called) ++received;
        }
    }
    if (received == 0 && opt == SendMessageOptions::RequireReceiver)
        Debug::LogError("BroadcastMessage " + method + " has no receiver!");
}

// ---------------------------------------------------------------- copying

namespace {

GameObject* CloneTree(const GameObject* src, CopyContext& ctx, std::vector<std::pair<const Component*, Component*>>& pairs);

// Makes an empty component of the same type; its fields follow later in CopyFields. Null for an
// unregistered type, in which case the clone goes on without that component.
Component* CloneComponentShell(const Component* c) {
    const TypeDesc* d = c->typeDesc();
    if (!d || !d->create) {
        Debug::LogWarning("Instantiate: component of unregistered type " + std::string(typeid(*c).name()) +
                          " is not copied");
        return nullptr;
    }
    return d->create();
}

}  // namespace

// Walks from the most basic type to the most derived one: for C derived from B derived from A, the
// fields of A are copied first, then B, then C.
void CopyFields(const TypeDesc* d, Component* dst, const Component* src, CopyContext& ctx) {
    if (!d) return;
    std::vector<const TypeDesc*> chain;
    for (const TypeDesc* t = d; t; t = t->Base()) chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const TypeDesc* t = *it;
        if (t->fields.empty() || !t->cast) continue;
        // The copy functions take untyped pointers, so each level needs the address of its own
        // type within the component, which cast supplies.
        void* dv = t->cast(dst);
        void* sv = t->cast(const_cast<Component*>(src));
        for (auto& f : t->fields) f.copy(dv, sv, ctx);
    }
}

namespace {
// Builds the structure alone and notes for each copied object and component which new id replaces
// the old one. The pairs list tells CloneDetached whose fields to copy afterwards.
GameObject* CloneTree(const GameObject* src, CopyContext& ctx, std::vector<std::pair<const Component*, Component*>>& pairs) {
    GameObject* go = GameObject::CreateDetached(src->name(), src->transform());
    go->tag(src->tag());
    go->layer(src->layer());
    go->SetActiveSelfRaw(src->activeSelf());
    ctx.remap[src->id()] = go->id();
    ctx.remap[src->transform()->id()] = go->transform()->id();
    pairs.push_back({src->transform(), go->transform()});
    for (Component* c : src->components()) {
        // CreateDetached has already made the transform, and it was paired above, so it must not
        // be added twice.
        if (c == src->transform()) continue;
        Component* nc = CloneComponentShell(c);
        if (!nc) continue;
        nc->SetTypeDesc(c->typeDesc());
        // Sets the flag without lifecycle calls. The cast relies on nc having been created from
        // the type description of c.
        if (auto* sb = dynamic_cast<const Behaviour*>(c)) static_cast<Behaviour*>(nc)->SetEnabledRaw(sb->enabled());
        go->AttachComponent(nc, false);
        ctx.remap[c->id()] = nc->id();
        pairs.push_back({c, nc});
    }
    for (Transform* child : src->transform()->children()) {
        GameObject* cgo = CloneTree(child->gameObject(), ctx, pairs);
        cgo->transform()->AttachRaw(go->transform());
    }
    return go;
}
}  // namespace

// The new object has no scene and is therefore inactive until it is placed. A special transform
// type is taken over from like; if that cannot be created, a plain Transform is used.
GameObject* GameObject::CreateDetached(const std::string& name, const Transform* like) {
    auto* go = new GameObject();
    go->Object::name(name);
    Transform* t = nullptr;
    if (like && like->typeDesc() && like->typeDesc()->create && typeid(*like) != typeid(Transform)) {
        t = dynamic_cast<Transform*>(like->typeDesc()->create());
        if (t) t->SetTypeDesc(like->typeDesc());
    }
    if (!t) {
        t = new Transform();
        t->SetTypeDesc(detail::TypeDescOf<Transform>());
    }
    go->transform_ = t;
    go->AttachComponent(t, false);
    return go;
}

// Changes the flag without touching activeInHierarchy_ or running callbacks; meant for trees that
// are woken later.
void GameObject::SetActiveSelfRaw(bool v) {
    activeSelf_ = v;
    detail::HierarchyChanged();
}

// Puts t at the front, where the creating functions have their transform too. A transform adopted
// earlier would stay in components_, so the object should not have one yet.
void GameObject::AdoptTransform(Transform* t) {
    transform_ = t;
    t->gameObject_ = this;
    components_.insert(components_.begin(), t);
    detail::HierarchyChanged();
}

// Needs two steps, because a field may refer to an object that is cloned later. If a Panel refers
// to its child Btn, the id of Btn is in the map by the time fields are copied, so the new Panel
// can refer to the new Btn. The result is in no scene and has not been woken.
GameObject* CloneDetached(const GameObject* original) {
    if (!original) return nullptr;
    CopyContext ctx;
    std::vector<std::pair<const Component*, Component*>> pairs;
    GameObject* root = CloneTree(original, ctx, pairs);
    for (auto& [src, dst] : pairs) CopyFields(src->typeDesc(), dst, src, ctx);
    return root;
}

namespace {
// Descends through the whole tree, since CollectActiveChange looks at each object's own scene_.
void SetSceneRecursive(GameObject* go, Scene* s) {
    go->SetSceneRaw(s);
    for (Transform* t : go->transform()->children()) SetSceneRecursive(t->gameObject(), s);
}
}  // namespace

// Leaves the scene's list of roots alone; callers pair it with AddRoot or RemoveRoot where the
// object is a root.
void GameObject::SetSceneRaw(Scene* s) {
    scene_ = s;
    detail::HierarchyChanged();
}

// Keeps the original's world placement if a parent is given and worldPositionStays is set;
// otherwise the copied local values stay.
GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) {
        Debug::LogError("The Object you want to instantiate is null.");
        return nullptr;
    }
    GameObject* root = CloneDetached(original);
    root->Object::name(original->name() + "(Clone)");
    Vector3 wp = original->transform()->position();
    Quaternion wr = original->transform()->rotation();
    Vector3 ws = original->transform()->lossyScale();
    GameObject::PlaceAndWakeDeferred(root, parent, nullptr, [&] {
        if (worldPositionStays && parent) {
            root->transform()->position(wp);
            root->transform()->rotation(wr);
            // The local scale is the wanted world scale divided by the parent's: 2 under a parent
            // of 4 gives 0.5. On an axis where the parent has 0, the world value is used
            // undivided.
            Vector3 ps = parent->lossyScale();
            root->transform()->localScale({ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                           ps.z != 0 ? ws.z / ps.z : ws.z});
        }
    });
    return root;
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
    if (!original) {
        Debug::LogError("The Object you want to instantiate is null.");
        return nullptr;
    }
    GameObject* root = CloneDetached(original);
    root->Object::name(original->name() + "(Clone)");
    // Placement is set after the attach and before the wake, so Awake already sees the final
    // position and rotation. The scale remains the copied local one.
    GameObject::PlaceAndWakeDeferred(root, parent, nullptr, [&] {
        root->transform()->position(position);
        root->transform()->rotation(rotation);
    });
    return root;
}

// scene is used only without a parent, and null then means the current scene. A child takes its
// parent's scene and is not added to the roots.
void GameObject::PlaceAndWakeDeferred(GameObject* root, Transform* parent, Scene* scene,
                                      const std::function<void()>& beforeWake) {
    // Attach first (so that world placement is computed against the parent), set the
    // placement, then wake the tree.
    if (parent) {
        root->transform_->AttachRaw(parent);
        SetSceneRecursive(root, parent->gameObject()->scene_);
    } else {
        Scene* s = scene ? scene : CurrentScene();
        SetSceneRecursive(root, s);
        if (s) s->AddRoot(root);
    }
    root->transform_->MarkDirty();
    if (beforeWake) beforeWake();
    // Under an inactive parent nothing is woken now; Awake waits until the parent is switched on.
    bool parentActive = parent ? parent->gameObject()->activeInHierarchy_ : root->scene_ != nullptr;
    root->UpdateActiveInHierarchy(parentActive);
}

// Takes a GameObject or one of its components; null or another kind of object is ignored without a
// message.
void DontDestroyOnLoad(Object* obj) {
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
    if (!go) return;
    if (go->transform()->parent()) {
        Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    Engine* e = Engine::Current();
    Scene* target = e->persistentScene();
    if (go->scene() == target) return;
    if (go->scene()) go->scene()->RemoveRoot(go);
    // An object that was already in a scene keeps its active state through the move, so no
    // lifecycle calls are needed.
    SetSceneRecursive(go, target);
    target->AddRoot(go);
}

}  // namespace engine
