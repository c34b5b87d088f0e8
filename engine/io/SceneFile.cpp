// Scene and template files:
//
// {"objects": [
//   {"name": "Main Camera", "tag": "MainCamera", "layer": "Default", "active": true,
//    "pos": [0, 0, -10], "rot": [0, 0, 30] (or 30 for z alone), "scale": [1, 1, 1] (or 1),
//    "rect": {...}                          a RectTransform and its fields instead of a Transform
//    "components": [{"type": "Camera", "enabled": true, "orthographicSize": 5.68}],
//                  ({"component": "Image", "type": "Filled"} where a component has a "type" field)
//    "children": [ ... ]},
//   {"template": "BlockLayer2", "name": "Block", "pos": [..], "active": false}   a copy of a resource template
// ]}
//
// References: {"ref": "/Root/Child"} from the file's roots, "./Child" and "../Sibling"
// relative to the object holding the field, with "component": "Image" for a component.
// Assets: {"asset": "UI/btn_play"}.
#include "engine/io/SceneFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Project.h"
#include "engine/io/Resources.h"
#include "engine/io/Scene.h"

namespace engine {

// Returns a null Json on failure. The reason goes either to `error` or to the log, not both, so a
// caller that passes `error` has to report it. A file whose content is `null` also gives a null
// Json, but leaves `error` untouched.
Json ReadJsonFile(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        else Debug::LogError(why);
        return Json();
    };
    std::string text;
    if (!ReadFileBytes(path, text)) return fail("Cannot read " + path);
    try {
        return Json::parse(text);
    } catch (const std::exception& e) {
        return fail("Malformed JSON in " + path + ": " + e.what());
    }
}

namespace {

// Holds what one BuildObjects call shares between its entries: the finished top-level objects, and
// through the base the warnings, the deferred references and the object being read.
class FileContext : public ReadContext {
public:
    std::vector<GameObject*> roots;

    // Finds the object a reference names, or null. `from` is the starting object for relative
    // paths and may be null, in which case those resolve to nothing. Paths within the file depend
    // on `roots` and the parent links being complete, so this must run after the whole file is
    // built.
    GameObject* ResolvePath(GameObject* from, const std::string& path) override {
        if (path.empty()) return nullptr;
        if (path == ".") return from;
        if (path.rfind("./", 0) == 0) {
            if (!from) return nullptr;
            Transform* t = from->transform()->Find(path.substr(2));
            return t ? t->gameObject() : nullptr;
        }
        if (path.rfind("..", 0) == 0) {
            Transform* t = from ? from->transform() : nullptr;
            std::string rest = path;
            // Each ".." climbs one parent. For "../Sibling" on /Root/Child, t becomes Root and
            // rest "Sibling", which is looked up under Root. On Root itself t becomes null, and
            // the search goes on as "/Sibling" among the file's roots.
            while (t && rest.rfind("..", 0) == 0) {
                t = t->parent();
                rest = rest.size() > 2 && rest[2] == '/' ? rest.substr(3) : rest.substr(2);
            }
            // Above a root object: the file's roots are its siblings.
            if (!t) return rest.empty() || rest.rfind("..", 0) == 0 ? nullptr : ResolvePath(nullptr, "/" + rest);
            if (rest.empty()) return t->gameObject();
            Transform* f = t->Find(rest);
            return f ? f->gameObject() : nullptr;
        }
        // "/Root/Child/Leaf" splits into first "Root" and rest "Child/Leaf". A path without the
        // leading slash is treated the same way.
        std::string p = path[0] == '/' ? path.substr(1) : path;
        std::string first = p.substr(0, p.find('/'));
        std::string rest = p.find('/') == std::string::npos ? "" : p.substr(p.find('/') + 1);
        // Roots may share a name: when the rest of the path is not under one of them, the next
        // root of that name is tried. A bare root name gives the first match.
        for (GameObject* r : roots) {
            if (r->name() != first) continue;
            if (rest.empty()) return r;
            if (Transform* t = r->transform()->Find(rest)) return t->gameObject();
        }
        // Not in this file: an object of a scene already loaded (e.g. a persistent one).
        GameObject* g = GameObject::Find("/" + p);
        return g;
    }

    Object* LoadAsset(std::type_index type, const std::string& path, const std::string& sub) override {
        return Resources::Load(path, type, sub);
    }
};

int LayerOf(const Json& j, FileContext& ctx) {
    // Numbers are clamped to the 32 layers, so 40 becomes 31 and -3 becomes 0. An unknown name
    // falls back to layer 0 with a warning, any other JSON type without one.
    if (j.is_number_integer()) return std::clamp(NumberOr(j, 0), 0, 31);
    if (j.is_string()) {
        int l = LayerMask::NameToLayer(j.get<std::string>());
        if (l < 0) {
            ctx.Warn("unknown layer \"" + j.get<std::string>() + "\"");
            return 0;
        }
        return l;
    }
    return 0;
}

// Touches only the keys that are present, so a copy of a template keeps the template's placement
// for the rest. Each vector starts from the current value before it is read.
void ApplyPlacement(GameObject* go, const Json& o) {
    Transform* t = go->transform();
    if (o.contains("pos")) {
        Vector3 p = t->localPosition();
        ReadVector3(p, o["pos"]);
        t->localPosition(p);
    }
    if (o.contains("rot")) {
        const Json& r = o["rot"];
        Vector3 e = t->localEulerAngles();
        // A plain number replaces all three angles: 30 gives (0, 0, 30), dropping any x and y that
        // a template had.
        if (r.is_number()) e = {0, 0, NumberOr(r, 0.0f)};
        else ReadVector3(e, r);
        t->localEulerAngles(e);
    }
    if (o.contains("scale")) {
        Vector3 s = t->localScale();
        ReadVector3(s, o["scale"]);
        t->localScale(s);
    }
}

// Declared ahead because the builders recurse: BuildOne calls BuildChildren, which comes back to
// BuildOne through BuildOneGuarded for each child.
GameObject* BuildOne(const Json& o, FileContext& ctx, const std::string& label);

// An object's "name": a string, else the fallback with a warning.
std::string NameOf(const Json& o, const std::string& fallback, FileContext& ctx, const std::string& label) {
    auto it = o.find("name");
    if (it == o.end()) return fallback;
    if (it->is_string()) return it->get<std::string>();
    ctx.Warn(label + ": an object's \"name\" must be a string; \"" + fallback + "\" is used");
    return fallback;
}

// Builds one entry; whatever a malformed entry still throws is that entry's problem alone.
GameObject* BuildOneGuarded(const Json& o, FileContext& ctx, const std::string& label) {
    try {
        return BuildOne(o, ctx, label);
    } catch (const std::exception& e) {
        ctx.Warn(label + ": an object could not be read (" + e.what() + "); it is left out");
        return nullptr;
    }
}

void BuildChildren(GameObject* go, const Json& o, FileContext& ctx, const std::string& label) {
    if (!o.contains("children")) return;
    const Json& kids = o["children"];
    if (!kids.is_array()) {
        ctx.Warn(label + ": \"children\" must be an array");
        return;
    }
    // Each child is guarded on its own, so a malformed one costs only its own subtree while its
    // siblings and parent are kept.
    for (auto& k : kids)
        if (GameObject* c = BuildOneGuarded(k, ctx, label)) c->transform()->AttachRaw(go->transform());
}

// Builds one entry with its whole subtree, detached from any scene and not yet woken. Returns null
// when the entry is not an object or its template is missing; callers skip null. Components and
// children given beside "template" are added to those the copy already has.
GameObject* BuildOne(const Json& o, FileContext& ctx, const std::string& label) {
    if (!o.is_object()) {
        ctx.Warn(label + ": an object entry must be a JSON object");
        return nullptr;
    }
    GameObject* go = nullptr;
    if (o.contains("template")) {
        std::string name = o["template"].is_string() ? o["template"].get<std::string>() : "";
        auto* tmpl = Resources::Load<GameObject>(name);
        if (!tmpl) {
            ctx.Warn(label + ": missing template \"" + name + "\"");
            return nullptr;
        }
        // A detached copy; its references were remapped by the copier.
        go = CloneDetached(tmpl);
        go->name(NameOf(o, tmpl->name(), ctx, label));
    } else {
        std::string tname = o.contains("rect") ? "RectTransform" : "";
        go = GameObject::CreateDetached(NameOf(o, "GameObject", ctx, label), nullptr);
        if (!tname.empty()) {
            // When the type is not registered the object keeps its plain Transform, and only a
            // warning is given.
            const TypeDesc* d = TypeRegistry::Get().Find(tname);
            if (!d || !d->create) {
                ctx.Warn(label + ": unknown component type \"" + tname + "\"");
            } else if (auto* rt = dynamic_cast<Transform*>(d->create())) {
                // Swap the plain transform for the rect transform.
                Transform* old = go->transform();
                // The swap has to come before ApplyPlacement and BuildChildren, which use
                // go->transform(): anything set on or attached to the old transform would be lost
                // when it is freed.
                go->RemoveComponent(old);
                Engine::Current()->Free(old);
                rt->SetTypeDesc(d);
                go->AdoptTransform(rt);
                ctx.current = go;
                if (o["rect"].is_object()) ReadFields(d, rt, o["rect"], ctx);
            }
        }
    }
    if (o.contains("tag") && o["tag"].is_string()) go->tag(o["tag"].get<std::string>());
    if (o.contains("layer")) go->layer(LayerOf(o["layer"], ctx));
    // A value that is not a boolean counts as active.
    if (o.contains("active")) go->SetActiveSelfRaw(o["active"].is_boolean() ? o["active"].get<bool>() : true);
    ApplyPlacement(go, o);
    if (o.contains("components")) {
        const Json& comps = o["components"];
        if (!comps.is_array()) ctx.Warn(label + ": \"components\" must be an array");
        else
            for (auto& cj : comps) {
                // "component" wins when both keys exist. In {"component": "Image", "type":
                // "Filled"} the class is Image, and "type" is left for ReadFields as an ordinary
                // field.
                const char* typeKey = cj.is_object() && cj.contains("component") ? "component" : "type";
                if (!cj.is_object() || !cj.contains(typeKey) || !cj[typeKey].is_string()) {
                    ctx.Warn(label + ": a component needs a \"type\"");
                    continue;
                }
                std::string type = cj[typeKey].get<std::string>();
                const TypeDesc* d = TypeRegistry::Get().Find(type);
                if (!d || !d->create) {
                    ctx.Warn(label + ": unknown component type \"" + type + "\" on " + go->name());
                    continue;
                }
                Component* c = d->create();
                c->SetTypeDesc(d);
                if (auto* b = dynamic_cast<Behaviour*>(c); b && cj.contains("enabled") && cj["enabled"].is_boolean())
                    b->SetEnabledRaw(cj["enabled"].get<bool>());
                go->AttachComponent(c, false);
                // Set before ReadFields so that relative references start from the object that
                // holds the field.
                ctx.current = go;
                // Remembers where this component's warnings begin. With 3 already listed and 2
                // added by ReadFields, only entries 3 and 4 get the label and object name, so
                // earlier ones are not prefixed twice.
                size_t before = ctx.warnings.size();
                ReadFields(d, c, cj, ctx);
                for (size_t w = before; w < ctx.warnings.size(); ++w)
                    ctx.warnings[w] = label + ": " + go->name() + ": " + ctx.warnings[w];
            }
    }
    BuildChildren(go, o, ctx, label);
    return go;
}

}  // namespace

// Accepts either an object with an "objects" array or a bare array. Returns the top-level objects
// that could be built, in file order; entries that failed are left out, so positions may not match
// the file. Problems are logged, and also added to `report` when one is given. With a scene or a
// parent the objects are placed and woken; with neither they become templates.
std::vector<GameObject*> BuildObjects(const Json& file, Scene* scene, Transform* parent, const std::string& label,
                                      SceneFileReport* report) {
    FileContext ctx;
    std::vector<GameObject*> out;
    const Json* objs = nullptr;
    if (file.is_object() && file.contains("objects")) objs = &file["objects"];
    else if (file.is_array()) objs = &file;
    if (!objs || !objs->is_array()) {
        std::string msg = label + ": no \"objects\" array";
        Debug::LogError(msg);
        if (report) report->problems.push_back(msg);
        return out;
    }
    for (auto& o : *objs)
        if (GameObject* g = BuildOneGuarded(o, ctx, label)) ctx.roots.push_back(g);
    // References may point forward: resolve once every object exists.
    for (auto& f : ctx.deferred) f();
    ctx.deferred.clear();
    for (auto& w : ctx.warnings) {
        Debug::LogWarning(w);
        if (report) report->problems.push_back(w);
    }
    out = ctx.roots;
    if (scene || parent) {
        // Waking is left to the end, when every object exists and the deferred references have
        // been resolved, so woken code does not meet a half-built file.
        for (GameObject* g : out) GameObject::PlaceAndWakeDeferred(g, parent, scene, nullptr);
    } else {
        // Templates: asset objects outside every scene.
        for (GameObject* g : out) {
            // The whole tree is marked, not just its root, so a child or grandchild of a template
            // counts as an asset too.
            std::vector<Ref<GameObject>> tree;
            GameObject::PreOrderAll(g, tree);
            for (auto& r : tree) r->isAsset = true;
        }
    }
    return out;
}

}  // namespace engine
