#include "tests/play/PlayHelpers.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/PlatformOverlay.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/flow/Loading.h"

using engine::GameObject;
using engine::testing::Harness;

namespace play {

namespace {

// The runner's headless screen.
constexpr int kScreenW = 768, kScreenH = 1136;

// The line the engine logs each time it releases the assets nothing refers to.
constexpr const char* kReleaseLine = "Resources: released ";

bool IsSelfOrChild(const GameObject* hit, const GameObject* obj) {
    for (engine::Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == obj) return true;
    return false;
}

std::string Describe(const GameObject* go) {
    std::string path;
    for (engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        path = "/" + t->gameObject()->name() + path;
    return path;
}

// The screen rectangle (pixels, origin bottom left) a UI element covers.
engine::Rect ScreenRectOf(engine::RectTransform* rt) {
    engine::Canvas::ForceUpdateCanvases();
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    engine::Canvas* canvas = rt->gameObject()->GetComponentInParent<engine::Canvas>();
    engine::Camera* cam = canvas ? canvas->rootCanvas()->eventCamera() : nullptr;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (auto& w : c) {
        engine::Vector3 s = cam ? cam->WorldToScreenPoint(w) : w;
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

engine::Color ScreenPixel(Harness& h, engine::Vector2 screen) {
    (void)h;
    engine::RenderSystem::RenderFrameNow();
    int x = static_cast<int>(screen.x), y = static_cast<int>(screen.y);
    if (x < 0 || y < 0 || x >= engine::RenderSystem::framebufferWidth() || y >= engine::RenderSystem::framebufferHeight())
        return engine::Color::clear();
    uint32_t p = engine::RenderSystem::framebuffer()[size_t(y) * engine::RenderSystem::framebufferWidth() + x];
    return engine::UnpackRGBA(p);
}

engine::testing::HarnessOptions GameOptions(const std::string& platform) {
    engine::testing::HarnessOptions o;
    o.platform = platform;
    return o;
}

void Launch(Harness& h) {
    engine::Screen::SetSize(kScreenW, kScreenH);
    engine::SceneManager::LoadScene(0);
    h.Step();
}

std::string ActiveScene() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : "";
}

bool WaitForPage(Harness& h, const std::string& scene, float maxSeconds) {
    return h.RunUntil([&] { return ActiveScene() == scene && !game::Loading::current(); }, maxSeconds);
}

GameObject* Shown(const std::string& nameOrPath) {
    GameObject* go = GameObject::Find(nameOrPath);
    return go && go->activeInHierarchy() ? go : nullptr;
}

std::string WhyNotTappable(Harness& h, const std::string& nameOrPath) {
    GameObject* go = Shown(nameOrPath);
    if (!go) return "\"" + nameOrPath + "\" is missing or inactive";
    if (engine::platform::PlatformOverlay::Get().fullScreenShowing()) return "a full-screen advert covers the screen";
    if (game::Loading::current()) return "the loading overlay covers the screen";
    engine::Vector2 p = h.ScreenPointOf(go);
    if (p.x < 0 || p.y < 0 || p.x >= engine::Screen::width() || p.y >= engine::Screen::height())
        return Describe(go) + " is drawn off the screen";
    auto& overlay = engine::platform::PlatformOverlay::Get();
    if (overlay.bannerVisible() &&
        engine::platform::PlatformOverlay::BannerRect(engine::Screen::width(), engine::Screen::height()).Contains(p))
        return Describe(go) + " lies under the advert banner";
    std::vector<engine::RaycastResult> hits;
    engine::EventSystem::RaycastAllAt(p, hits);
    if (auto* rt = dynamic_cast<engine::RectTransform*>(go->transform())) {
        // A child sees the whole button: none of it may lie under the banner.
        engine::Rect r = ScreenRectOf(rt);
        if (overlay.bannerVisible() && r.y < engine::platform::PlatformOverlay::BannerRect(
                                                  engine::Screen::width(), engine::Screen::height()).yMax())
            return Describe(go) + " lies partly under the advert banner";
        if (hits.empty() || !IsSelfOrChild(hits.front().gameObject.get(), go))
            return Describe(go) + " is covered by " + (hits.empty() ? std::string("nothing that takes touches")
                                                                    : Describe(hits.front().gameObject.get()));
        if (auto* s = go->GetComponent<engine::Selectable>(); s && (!s->enabled() || !s->IsInteractable()))
            return Describe(go) + " takes no taps now";
        return "";
    }
    if (!hits.empty()) return Describe(go) + " lies under the UI element " + Describe(hits.front().gameObject.get());
    auto* col = go->GetComponent<engine::Collider2D>();
    if (!col || !col->enabled()) return Describe(go) + " has no enabled collider";
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return "no main camera";
    engine::Vector3 w = cam->ScreenToWorldPoint({p.x, p.y, 0});
    auto under = engine::Physics2D::OverlapPointAll({w.x, w.y});
    if (under.empty() || under.front() != col)
        return Describe(go) + " is covered by " +
               (under.empty() ? std::string("nothing") : Describe(under.front()->gameObject()));
    return "";
}

bool WaitUntilTappable(Harness& h, const std::string& nameOrPath, float maxSeconds) {
    // As a child waits for a button to stop moving: tappable in the same place
    // for a few frames running.
    constexpr int kSteadyFrames = 3;
    int steady = 0;
    engine::Vector2 last{-1, -1};
    return h.RunUntil(
        [&] {
            if (!WhyNotTappable(h, nameOrPath).empty()) {
                steady = 0;
                return false;
            }
            engine::Vector2 p = h.ScreenPointOf(Shown(nameOrPath));
            steady = (p - last).magnitude() < 0.5f ? steady + 1 : 1;
            last = p;
            return steady >= kSteadyFrames;
        },
        maxSeconds);
}

std::string TapDrawn(Harness& h, const std::string& nameOrPath) {
    std::string why = WhyNotTappable(h, nameOrPath);
    if (!why.empty()) return why;
    h.Tap(Shown(nameOrPath));
    return "";
}

bool CloseAdvertIfShown(Harness& h, float maxSeconds) {
    auto& overlay = engine::platform::PlatformOverlay::Get();
    if (!h.RunUntil([&] { return overlay.fullScreenShowing(); }, maxSeconds)) return false;
    engine::Rect r = engine::platform::PlatformOverlay::CloseButtonRect(engine::Screen::width(), engine::Screen::height());
    h.TapScreen(r.center());
    return !overlay.fullScreenShowing();
}

bool Screenshot(Harness& h, const std::string& path) {
    engine::RenderSystem::RequestFrame();
    h.Step();
    return engine::RenderSystem::SaveScreenshot(path);
}

int UnusedAssetReleases(const Harness& h) { return h.CountLogs(kReleaseLine); }

std::string Errors(const Harness& h) {
    std::string out;
    for (auto& l : h.logs())
        if (l.type == engine::LogType::Error) out += l.text + "\n";
    return out;
}

bool LaunchToHome(Harness& h) {
    Launch(h);
    return WaitForPage(h, "HomePage", 20) && WaitUntilTappable(h, "Canvas/btnPlay", 15);
}

bool HomeToMap(Harness& h) {
    if (!TapDrawn(h, "Canvas/btnPlay").empty()) return false;
    // The cross-promotion advert comes with Play; a child closes it.
    CloseAdvertIfShown(h, 3);
    return WaitForPage(h, "MapPage", 20);
}

bool MapToLevel(Harness& h, int level) {
    std::string icon = "MapView/Cotainer/content/Levels/" + std::to_string(level);
    if (!WaitUntilTappable(h, icon, 15) || !TapDrawn(h, icon).empty()) return false;
    std::string scene = "Level" + std::to_string(level);
    bool reached = h.RunUntil(
        [&] {
            auto& overlay = engine::platform::PlatformOverlay::Get();
            if (overlay.fullScreenShowing()) CloseAdvertIfShown(h);
            return ActiveScene() == scene && !game::Loading::current();
        },
        30);
    return reached;
}

LevelOpening LaunchToLevel(Harness& h, int level) {
    LevelOpening o;
    if (!LaunchToHome(h)) {
        o.failed = "the home page was not reached";
    } else if (!HomeToMap(h)) {
        o.failed = "the map was not reached";
    } else {
        o.plays = engine::PlayerPrefs::GetInt("myplaytime", 0);
        o.completed = engine::PlayerPrefs::GetInt("lv_complete_count", 0);
        if (!MapToLevel(h, level)) o.failed = "Level" + std::to_string(level) + " was not reached from the map";
    }
    return o;
}

}  // namespace play
