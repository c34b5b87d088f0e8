// What the screen shows as a page comes in, frame by frame as the window draws
// it: a recipe opened from the map draws only its own scene (and the loading
// overlay over it), never an object of another page; the map's dark layer is up
// only while the character walks in after Play, and not at all on the way back
// from a recipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderable.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/Loading.h"
#include "tests/play/PlayHelpers.h"

using engine::GameObject;

namespace {

std::string PathOf(GameObject* go) {
    std::string path = go->name();
    for (engine::Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
    return path;
}

bool OnScreen(float x0, float y0, float x1, float y1) {
    return x1 > 0 && y1 > 0 && x0 < engine::Screen::width() && y0 < engine::Screen::height();
}

bool UiOnScreen(GameObject* go) {
    auto* rt = engine::ComponentCast<engine::RectTransform>(go->transform());
    if (!rt) return true;
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    engine::Canvas* canvas = go->GetComponentInParent<engine::Canvas>();
    engine::Camera* cam = canvas ? canvas->rootCanvas()->eventCamera() : nullptr;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const engine::Vector3& w : c) {
        const engine::Vector3 s = cam ? cam->WorldToScreenPoint(w) : w;
        x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    return OnScreen(x0, y0, x1, y1);
}

bool WorldOnScreen(const engine::Bounds& b) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return true;
    const engine::Vector3 a = cam->WorldToScreenPoint(b.min()), z = cam->WorldToScreenPoint(b.max());
    return OnScreen(std::min(a.x, z.x), std::min(a.y, z.y), std::max(a.x, z.x), std::max(a.y, z.y));
}

// Every object drawn on the screen in the frame being drawn, by path, with the
// name of the scene it belongs to.
std::map<std::string, std::string> DrawnNow() {
    std::map<std::string, std::string> out;
    const auto add = [&](GameObject* go) { out[PathOf(go)] = go->scene() ? go->scene()->name() : std::string("?"); };
    for (engine::Graphic* g : GameObject::FindObjectsOfType<engine::Graphic>()) {
        if (!g->isActiveAndEnabled()) continue;
        engine::CanvasRenderer* cr = g->canvasRenderer();
        if (!cr || !cr->hasMesh() || cr->cull()) continue;
        if (g->color().a * cr->GetAlpha() * engine::CanvasGroup::GroupAlpha(g->gameObject()) <= 0.01f) continue;
        if (UiOnScreen(g->gameObject())) add(g->gameObject());
    }
    for (engine::Renderer* r : GameObject::FindObjectsOfType<engine::Renderer>()) {
        if (!r->enabled() || !r->gameObject()->activeInHierarchy()) continue;
        auto* sr = engine::ComponentCast<engine::SpriteRenderer>(r);
        if (sr && (!sr->sprite() || sr->color().a <= 0.01f)) continue;
        if (WorldOnScreen(r->bounds())) add(r->gameObject());
    }
    for (engine::SkeletonComponent* k : GameObject::FindObjectsOfType<engine::SkeletonComponent>())
        if (k->isActiveAndEnabled() && k->rendererEnabled && k->color().a > 0.01f) add(k->gameObject());
    return out;
}

// Records what each drawn frame shows, as the window draws every frame.
class FrameRecorder {
public:
    FrameRecorder() {
        engine::RenderSystem::presentEveryFrame(true);
        hook_ = engine::RenderHooks::AddOverlaySource(1 << 30, [this](const engine::CameraView&, engine::DrawList&) {
            last_ = DrawnNow();
        });
    }
    ~FrameRecorder() { engine::RenderHooks::RemoveSource(hook_); }
    // What the frame just stepped drew (empty when it drew nothing new).
    std::map<std::string, std::string> Take() { return std::exchange(last_, {}); }

private:
    int hook_ = 0;
    std::map<std::string, std::string> last_;
};

class PageArrivalTest : public ::testing::Test {
protected:
    PageArrivalTest() : h(play::GameOptions("android")) {}
    void ToMap() {
        ASSERT_TRUE(play::LaunchToHome(h)) << play::Errors(h);
        ASSERT_TRUE(play::HomeToMap(h)) << play::Errors(h);
    }
    engine::testing::Harness h;
};

// From the map's first icon: from the frame the recipe's scene stands until well
// after its first step has come in, no frame draws an object of another page.
TEST_F(PageArrivalTest, ARecipeOpenedFromTheMapDrawsOnlyItsOwnPage) {
    ToMap();
    FrameRecorder frames;
    ASSERT_TRUE(play::MapToLevel(h, 1)) << play::Errors(h);
    std::set<std::string> foreign;
    int drawnFrames = 0;
    for (int i = 0; i < 60 * 6; ++i) {
        h.Step(1);
        play::CloseAdvertIfShown(h);
        const auto drawn = frames.Take();
        drawnFrames += !drawn.empty();
        for (const auto& [path, scene] : drawn)
            if (scene != "Level1" && path.rfind("Loading(Clone)", 0) != 0) foreign.insert(scene + ": " + path);
    }
    EXPECT_GT(drawnFrames, 60);
    std::string seen;
    for (const std::string& f : foreign) seen += "\n  " + f;
    EXPECT_EQ(seen, "") << "drawn over the recipe's page";
}

// The dark layer of the map: after Play it is up, in one stretch, while the
// character walks in (its walk, a pause and the walk off: under 4 s) and gone once
// the walk has ended; arriving from a recipe it never shows.
TEST_F(PageArrivalTest, TheMapIsDimOnlyWhileTheCharacterWalksIn) {
    ASSERT_TRUE(play::LaunchToHome(h)) << play::Errors(h);
    FrameRecorder frames;
    struct Dim {
        int frames = 0, first = -1, last = -1;
    };
    const auto dimFor = [&](float seconds) {
        Dim d;
        for (int i = 0; i < int(seconds * 60); ++i) {
            h.Step(1);
            play::CloseAdvertIfShown(h);
            if (!frames.Take().count("MapView/Black")) continue;
            ++d.frames;
            if (d.first < 0) d.first = i;
            d.last = i;
        }
        return d;
    };
    ASSERT_TRUE(play::WaitUntilTappable(h, "Canvas/btnPlay", 15));
    ASSERT_EQ(play::TapDrawn(h, "Canvas/btnPlay"), "");
    const Dim walk = dimFor(16);
    ASSERT_EQ(play::ActiveScene(), "MapPage");
    EXPECT_GT(walk.frames, 0) << "no dark layer behind the walk-in";
    EXPECT_EQ(walk.last - walk.first + 1, walk.frames) << "the dark layer came back after the walk-in";
    EXPECT_LE(walk.frames, 4 * 60) << "the map stays dark after the walk-in";
    EXPECT_FALSE(play::Shown("MapView/Black"));

    // Into a recipe and back, the way its end goes (through the loading overlay).
    ASSERT_TRUE(play::MapToLevel(h, 1)) << play::Errors(h);
    h.RunFor(2);
    game::Loading::Create("MapPage", 1);
    EXPECT_EQ(dimFor(16).frames, 0) << "the map is drawn dark on the way back from a recipe";
    EXPECT_EQ(play::ActiveScene(), "MapPage");
}

}  // namespace
