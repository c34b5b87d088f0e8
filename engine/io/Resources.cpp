/*
 * Finds files under the content folder, turns them into assets through loaders registered by type,
 * and frees the ones no longer in use. Load tries the cache, then the type's loaders in order of
 * registration, and records the result as resource-owned. UnloadUnusedAssets marks what component
 * fields can reach and destroys the other owned assets. Loaders are shared by the whole process,
 * while the file index, cache and ownership belong to one engine. File helpers for whole reads and
 * atomic writes are here too.
 */
#include "engine/io/Resources.h"

#include "icepop_paths.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include <signal.h>
#include <unistd.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Reflection.h"
#include "engine/io/SceneFile.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// One registration for a type. When all is empty, LoadAll falls back on the single-asset path
// through Load.
struct LoaderEntry {
    std::vector<std::string> exts;
    Resources::Loader load;
    Resources::AllLoader all;
};

// A function-local static, because registrars run during static initialisation and the map must
// exist whichever source file starts first.
std::map<std::type_index, std::vector<LoaderEntry>>& Loaders() {
    static std::map<std::type_index, std::vector<LoaderEntry>> m;
    return m;
}

// Per engine: the index of files below Resources (lower-case relative path ->
// real relative path) and the cache of loaded assets.
struct ResourceState {
    bool indexed = false;
    std::string root;
    std::unordered_map<std::string, std::string> files;
    std::map<std::string, Ref<Object>> cache;  // key: lower path | type | sub
    // Resource-owned assets, each once: a loader may hand back an asset another
    // type already loaded (a Texture is the cached Texture2D).
    std::unordered_set<ObjectId, ObjectIdHash> owned;
    std::vector<Ref<Object>> ownedRefs;

    // Walks the folder once per engine; files added afterwards are not found.
    void Index() {
        if (indexed) return;
        indexed = true;
        root = Resources::ResourcesRoot();
        std::error_code ec;
        if (!fs::is_directory(root, ec)) return;
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file()) continue;
            // Lexically: the iterator's paths all start with the root, and asking the
            // file system (as fs::relative does) costs a few system calls a file.
            std::string rel = it->path().lexically_relative(root).generic_string();
            // Lookups ignore case, but the real spelling is kept so the file opens on a
            // case-sensitive file system. If two names differ only in case, the first one visited
            // wins.
            files.emplace(Lower(rel), rel);
        }
    }
};

ResourceState& RS() { return PerEngine<ResourceState>(); }

// The path ignores case while sub does not. The type is part of the key, so one path loaded as two
// types has two entries.
std::string Key(const std::string& path, std::type_index t, const std::string& sub) {
    return Lower(path) + "|" + t.name() + "|" + sub;
}

// The id set keeps an asset reached through several types from being listed twice in ownedRefs,
// the list the sweep walks.
void MarkOwned(Object* o) {
    if (!o) return;
    o->isAsset = true;
    if (RS().owned.insert(o->id()).second) RS().ownedRefs.push_back(Ref<Object>(o));
}

}  // namespace

// An empty config value or environment variable counts as unset and falls through to the next
// choice.
std::string Resources::ContentRoot() {
    if (Engine* e = Engine::Current(); e && !e->config().contentRoot.empty()) return e->config().contentRoot;
    if (const char* env = std::getenv("ICEPOP_CONTENT"); env && *env) return env;
#ifdef ICEPOP_CONTENT_DIR
    return ICEPOP_CONTENT_DIR;
#else
    return "content";
#endif
}

std::string Resources::ResourcesRoot() { return ContentRoot() + "/Resources"; }
std::string Resources::StreamingAssetsPath() { return ContentRoot() + "/StreamingAssets"; }

void Resources::RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader, AllLoader all) {
    Loaders()[type].push_back({std::move(extensions), std::move(loader), std::move(all)});
}

// Gives the extensions of the first registration only, even when the type has more.
const std::vector<std::string>* Resources::ExtensionsFor(std::type_index type) {
    auto it = Loaders().find(type);
    if (it == Loaders().end() || it->second.empty()) return nullptr;
    return &it->second.front().exts;
}

// The path comes without its extension, and the order of extensions decides between files:
// "/Data/Intro" with .txt before .csv tries data/intro.txt first. An empty result means nothing
// matched.
std::string Resources::FindFile(const std::string& path, const std::vector<std::string>& extensions) {
    ResourceState& rs = RS();
    rs.Index();
    std::string lp = Lower(path);
    while (!lp.empty() && lp[0] == '/') lp.erase(0, 1);
    for (const std::string& ext : extensions) {
        auto it = rs.files.find(lp + Lower(ext));
        if (it != rs.files.end()) return rs.root + "/" + it->second;
    }
    return {};
}

std::vector<std::string> Resources::ListPaths(const std::vector<std::string>& extensions) {
    ResourceState& rs = RS();
    rs.Index();
    std::set<std::string> out;
    for (auto& [lower, real] : rs.files) {
        for (const std::string& ext : extensions) {
            std::string le = Lower(ext);
            if (lower.size() > le.size() && lower.compare(lower.size() - le.size(), le.size(), le) == 0) {
                out.insert(real.substr(0, real.size() - ext.size()));
                break;
            }
        }
    }
    return {out.begin(), out.end()};
}

Object* Resources::Load(const std::string& path, std::type_index type, const std::string& sub) {
    ResourceState& rs = RS();
    std::string key = Key(path, type, sub);
    if (auto it = rs.cache.find(key); it != rs.cache.end()) {
        // The cache holds handles; if the asset has been destroyed since, the entry is dropped and
        // the asset is loaded again.
        if (Object* o = it->second.get()) return o;
        rs.cache.erase(it);
    }
    auto lit = Loaders().find(type);
    if (lit == Loaders().end()) return nullptr;
    for (auto& entry : lit->second) {
        // This may be empty when no file matches, and the loader is called all the same, so every
        // loader must cope with an empty file name.
        std::string file = FindFile(path, entry.exts);
        Object* o = nullptr;
        Engine::Guard("resource loader", [&] { o = entry.load(file, path, sub); });
        if (o) {
            MarkOwned(o);
            rs.cache[key] = Ref<Object>(o);
            return o;
        }
    }
    // Failures are not cached: the next call runs the loaders again.
    return nullptr;
}

// Uses the first registration that yields something. One without an all loader contributes a
// single asset at most.
std::vector<Object*> Resources::LoadAll(const std::string& path, std::type_index type) {
    std::vector<Object*> out;
    auto lit = Loaders().find(type);
    if (lit == Loaders().end()) return out;
    for (auto& entry : lit->second) {
        std::string file = FindFile(path, entry.exts);
        if (entry.all) {
            std::string allKey = Key(path, type, "*all*");
            Engine::Guard("resource loader", [&] { out = entry.all(file, path); });
            // These assets do not enter the cache here, but marking them lets the sweep free them.
            for (Object* o : out) MarkOwned(o);
            if (!out.empty()) return out;
        } else if (Object* o = Load(path, type)) {
            out.push_back(o);
            return out;
        }
    }
    return out;
}

bool Resources::IsResourceOwned(const Object* asset) {
    if (!asset) return false;
    return RS().owned.count(asset->id()) > 0;
}

// An asset can be cached under several keys, so the whole cache is searched. Its handle in
// ownedRefs stays behind, and the next sweep skips it as dead.
void Resources::UnloadAsset(Object* asset) {
    if (!asset) return;
    ResourceState& rs = RS();
    for (auto it = rs.cache.begin(); it != rs.cache.end();) {
        if (it->second.get() == asset) it = rs.cache.erase(it);
        else ++it;
    }
    rs.owned.erase(asset->id());
    if (auto* go = dynamic_cast<GameObject*>(asset)) {
        Object::DestroyImmediate(go);
        return;
    }
    Object::DestroyImmediate(asset);
}

void Resources::UnloadUnusedAssets() {
    Engine* e = Engine::Current();
    if (!e) return;
    ResourceState& rs = RS();
    // Mark: ids carried by registered fields of every component (templates included),
    // then what those assets depend on.
    std::vector<ObjectId> ids;
    e->ForEachObject([&](Object* o) {
        auto* c = dynamic_cast<Component*>(o);
        if (!c || !c->typeDesc()) return;
        // Climbs through the base types, so references in inherited fields count as well.
        for (const TypeDesc* t = c->typeDesc(); t; t = t->Base()) {
            if (!t->cast) continue;
            void* p = t->cast(c);
            for (auto& f : t->fields)
                if (f.collect) f.collect(p, ids);
        }
    });
    std::unordered_set<Object*> used;
    while (!ids.empty()) {
        ObjectId id = ids.back();
        ids.pop_back();
        Object* o = e->Resolve(id);
        // An object is expanded only the first time it is met, so two assets that refer to each
        // other do not loop forever.
        if (!o || !used.insert(o).second) continue;
        o->CollectDependencies(ids);
        if (auto* go = dynamic_cast<GameObject*>(o)) used.insert(go);
    }
    // Sweep: resource-owned assets nobody refers to.
    std::vector<Ref<Object>> keep;
    // Held as handles: destroying one asset (a template's object tree) can free
    // another that is still on the list, which is then skipped.
    std::vector<Ref<Object>> drop;
    for (auto& r : rs.ownedRefs) {
        Object* o = r.get();
        if (!o) continue;
        // Being cached does not keep an asset alive, nor does a pointer in an unregistered field
        // or a local variable. Such an asset needs dontUnload to survive.
        if (o->dontUnload || used.count(o)) keep.push_back(r);
        else drop.push_back(r);
    }
    // Ownership is rebuilt before anything is destroyed, so assets on the drop list no longer
    // count as owned while they go.
    rs.ownedRefs.swap(keep);
    rs.owned.clear();
    for (auto& r : rs.ownedRefs) rs.owned.insert(r.id());
    int released = 0;
    for (auto& r : drop) {
        if (Object* o = r.get()) {
            UnloadAsset(o);
            ++released;
        }
    }
    Debug::Log("Resources: released " + std::to_string(released) + " unused assets");
}

// Replaces out with the whole file; an empty file succeeds with an empty string. If the file
// cannot be opened, out is left as it was.
bool ReadFileBytes(const std::string& path, std::string& out) {
    // A folder (or a device) opens like a file but has no size to read.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    f.seekg(0, std::ios::end);
    std::streamoff n = f.tellg();
    if (n < 0) return false;
    out.resize(static_cast<size_t>(n));
    f.seekg(0);
    f.read(out.data(), n);
    return static_cast<bool>(f) || f.eof();
}

namespace {
const char* const kTempMark = ".tmp-";  // then the writer's pid
}

bool WriteFileAtomic(const std::string& path, const std::string& data) {
    std::error_code ec;
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    // The temporary file sits beside the target because a rename replaces atomically only within
    // one file system. Readers see either the old file or the complete new one.
    std::string tmp = path + kTempMark + std::to_string(::getpid());
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // Each call stands left of && ok so that it runs even after an earlier failure; otherwise
    // fclose could be skipped and the handle leaked. The fsync comes before the rename so the data
    // is on disk before the name points to it.
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(::fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::remove(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

// For settings.json, the file settings.json.tmp-4242 goes if no process 4242 exists, while
// settings.json.tmp-042 stays, because 42 printed back is not "042".
std::vector<std::string> RemoveStaleTempFiles(const std::string& path) {
    std::vector<std::string> removed;
    fs::path p(path);
    const std::string prefix = p.filename().string() + kTempMark;
    std::error_code ec;
    fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    fs::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        pid_t pid = 0;
        auto [stop, err] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        // Exactly the name a write gives it, or the file is not ours.
        if (err != std::errc() || pid <= 0 || std::to_string(pid) != digits) continue;
        std::error_code kindError;
        // symlink_status does not follow links, so a symbolic link with a matching name is left
        // alone.
        if (!fs::is_regular_file(it->symlink_status(kindError)) || kindError) continue;
        // Our own pid cannot be mid-write here (writes finish before they return),
        // so such a file was left by an earlier process that had the same pid.
        // EPERM: the process runs under another user; still alive, left alone.
        if (pid != ::getpid() && (::kill(pid, 0) == 0 || errno == EPERM)) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) removed.push_back(it->path().string());
    }
    return removed;
}

// ---------------------------------------------------------------- core loaders

namespace {

Object* LoadText(const std::string& file, const std::string& path, const std::string&) {
    if (file.empty()) return nullptr;
    auto* t = new TextAsset();
    if (!ReadFileBytes(file, t->text)) {
        Debug::LogError("Resources: cannot read " + file);
        Object::DestroyImmediate(t);
        return nullptr;
    }
    std::string n = path;
    // The asset is named after the last part of its path: Data/Intro becomes Intro.
    if (auto s = n.find_last_of('/'); s != std::string::npos) n = n.substr(s + 1);
    t->name(n);
    return t;
}

Object* LoadTemplate(const std::string& file, const std::string& path, const std::string&) {
    if (file.empty()) return nullptr;
    Json j = ReadJsonFile(file);
    if (j.is_null()) return nullptr;
    std::vector<GameObject*> roots = BuildObjects(j, nullptr, nullptr, file);
    if (roots.empty()) {
        Debug::LogError("Template " + path + " has no objects");
        return nullptr;
    }
    // The extra roots are already built, and only the first is returned to be owned, so they are
    // destroyed here.
    for (size_t i = 1; i < roots.size(); ++i) {
        Debug::LogWarning("Template " + path + " has more than one root; only the first is used");
        Object::DestroyImmediate(roots[i]);
    }
    roots[0]->isAsset = true;
    return roots[0];
}

ResourceLoaderRegistrar g_text(typeid(TextAsset), {".txt", ".csv", ".json", ".xml", ".bytes", ".html"}, LoadText);
ResourceLoaderRegistrar g_template(typeid(GameObject), {".template.json"}, LoadTemplate);

}  // namespace

}  // namespace engine
