// A thing a child drags is drawn under the finger, in the window as in a full
// draw: on every frame of the drag the dragged picture is the one seen at the
// finger, the picture the window is shown (only the rows that changed are drawn
// again) is the picture a whole redraw gives, and once the finger rests the
// grabbed point comes to rest under it. Played on the delivery truck's first box
// of every recipe, and on the fruit cup's packing, reached from the map.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "game/tools/SpriteDrag.h"
#include "tests/play/FinaleFixture.h"
#include "tests/play/HintDriver.h"
#include "tests/play/level1/fruitcup/Level2Stage.h"
#include "tests/play/level3/cupicecream/Level6Player.h"
#include "tests/play/PlayHelpers.h"
#include "tests/play/RecipeTells.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::RenderSystem;

// Rows where the picture shown differs from a whole redraw of the same frame
// ("" when none). The whole redraw becomes the shown picture.
std::string StaleRows() {
    const int w = RenderSystem::framebufferWidth(), h = RenderSystem::framebufferHeight();
    std::vector<uint32_t> shown(RenderSystem::framebuffer(), RenderSystem::framebuffer() + size_t(w) * h);
    RenderSystem::RenderFrameNow();
    const uint32_t* whole = RenderSystem::framebuffer();
    int y0 = h, y1 = -1;
    for (size_t k = 0; k < shown.size(); ++k)
        if (shown[k] != whole[k]) {
            y0 = std::min(y0, int(k / size_t(w)));
            y1 = std::max(y1, int(k / size_t(w)));
        }
    return y1 < 0 ? "" : "stale rows " + std::to_string(y0) + ".." + std::to_string(y1);
}

// Drags `what` from its drawn centre by `by` screen pixels in 20 frames, holds the
// finger still, and lets go; every failure names `tag` and the frame.
void DragAndWatch(engine::testing::Harness& h, GameObject* what, Vector2 by, const std::string& tag) {
    RenderSystem::presentEveryFrame(true);
    const Vector2 a = h.ScreenPointOf(what), b = a + by;
    const int steps = 20;
    const float step = std::hypot(by.x, by.y) / steps;
    h.TouchDown(a);
    h.Step();
    for (int i = 1; i <= steps; ++i) {
        const Vector2 finger = a + by * (float(i) / steps);
        h.TouchMove(finger);
        h.Step();
        EXPECT_EQ(StaleRows(), "") << tag << " frame " << i;
        EXPECT_EQ(play::WhyNotDrawnAt(h, what, finger), "") << tag << " frame " << i << ": not seen at the finger";
    }
    h.Step(80);
    // The follow catches up: the grabbed point lies under the finger, give or take the
    // one frame of motion before the drag began.
    const Vector2 rest = h.ScreenPointOf(what);
    EXPECT_LE(std::hypot(rest.x - b.x, rest.y - b.y), step + 2) << tag << ": at rest " << rest.x << "," << rest.y
                                                                 << " with the finger at " << b.x << "," << b.y;
    EXPECT_EQ(StaleRows(), "") << tag << " at rest";
    h.TouchUp(b);
    h.Step(40);
}

class DragUnderFingerTest : public play::FinaleTest {};

TEST_P(DragUnderFingerTest, TheTruckBoxIsDrawnUnderTheFinger) {
    const std::string scene = GetParam().scene;
    ASSERT_NO_FATAL_FAILURE(OpenAtDecoration());
    engine::Transform* box = gv->transform()->Find("TransportCar/Box1");
    engine::Transform* door = gv->transform()->Find("TransportCar/Car/1");
    ASSERT_TRUE(box && door);
    auto* drag = box->gameObject()->GetComponent<game::SpriteDrag>();
    ASSERT_TRUE(drag);
    ASSERT_TRUE(driver->PlayUntil([&] { return drag->enabled(); }, 200)) << play::Errors(h);
    h.Step(30);
    // Halfway to the door, so that the box is still carried when the finger rests.
    const Vector2 from = h.ScreenPointOf(box->gameObject());
    DragAndWatch(h, box->gameObject(), (h.ScreenPointOf(door->gameObject()) - from) * 0.5f, scene + " truck box");
}

INSTANTIATE_TEST_SUITE_P(RecipeScenes, DragUnderFingerTest, ::testing::ValuesIn(play::AllFinales()), play::FinaleName);

TEST(DragUnderFingerFromTheMap, TheFruitCupsPackedCupAndTruckBoxAreDrawnUnderTheFinger) {
    engine::testing::Harness h(play::GameOptions());
    ASSERT_EQ(play::LaunchToLevel(h, 2).failed, "") << play::Errors(h);
    const std::string choice = "GameView/Make/SelectFruit/SelectBG/Orange";
    ASSERT_TRUE(play::WaitUntilTappable(h, choice, 10)) << play::WhyNotTappable(h, choice);
    ASSERT_EQ(play::TapDrawn(h, choice), "");
    playtest::HintDriver driver(h);
    cuptest::TellTheOranges(driver);
    cuptest::TellTheBaskets(driver);
    playtest::TellFinale(driver);
    GameObject* gv = GameObject::Find("GameView");
    ASSERT_NE(gv, nullptr);
    engine::Transform* copy = nullptr;
    ASSERT_TRUE(driver.PlayUntil([&] {
        copy = gv->transform()->Find("Dec/1");
        auto* area = copy ? copy->gameObject()->GetComponent<engine::BoxCollider2D>() : nullptr;
        return area && area->enabled();
    }, 600)) << play::Errors(h);
    // Up into the box, the way the hint goes: the cup stays under the finger all the way
    // until the finger is over the box's opening, and only then goes to its place there.
    {
        engine::Transform* place = gv->transform()->Find("Dec/Package/1Pos");
        engine::Transform* front = gv->transform()->Find("Dec/Package/PackageMask");
        ASSERT_TRUE(place && front);
        GameObject* cupObj = copy->gameObject();
        // Straight up, as a child drags, to the height of the cup's place in the box: not along the
        // way the cup is sent to its place, so that a cup sent off early is seen off the finger.
        const Vector2 a = h.ScreenPointOf(cupObj), b(a.x, h.ScreenPointOf(place->gameObject()).y);
        // The box's front strip (60 px tall) hides the lower part of the box and is drawn over
        // the cup going in; the opening lies above it.
        const Vector2 mid = h.ScreenPointOf(front->gameObject());
        const float frontLow = mid.y - 30, opening = mid.y + 30;
        ASSERT_GT(b.y, a.y) << "the cup's place lies above the cup";
        RenderSystem::presentEveryFrame(true);
        h.TouchDown(a);
        h.Step();
        const int steps = 30;
        for (int i = 1; i <= steps; ++i) {
            const Vector2 finger = a + (b - a) * (float(i) / steps);
            h.TouchMove(finger);
            h.Step();
            // Short of the box the cup is seen at the finger; short of its opening it is carried
            // (it trails the finger by the drag's easing only).
            if (finger.y < frontLow) {
                EXPECT_EQ(play::WhyNotDrawnAt(h, cupObj, finger), "")
                    << "packed cup frame " << i << " (finger " << finger.x << "," << finger.y << ")";
            }
            const Vector2 c = h.ScreenPointOf(cupObj);
            if (finger.y < opening) {
                EXPECT_LE(std::hypot(c.x - finger.x, c.y - finger.y), 20)
                    << "packed cup frame " << i << ": the cup is at " << c.x << "," << c.y << " with the finger at "
                    << finger.x << "," << finger.y;
            }
        }
        h.TouchUp(b);
        h.Step(60);
        const engine::Vector3 at = copy->position(), want = place->position();
        EXPECT_LE(std::hypot(at.x - want.x, at.y - want.y), 0.05f)
            << "the cup rests at " << at.x << "," << at.y << ", its place is " << want.x << "," << want.y;
    }

    engine::Transform* box = gv->transform()->Find("TransportCar/Box1");
    ASSERT_TRUE(box);
    auto* drag = box->gameObject()->GetComponent<game::SpriteDrag>();
    ASSERT_TRUE(drag);
    ASSERT_TRUE(driver.PlayUntil([&] { return drag->enabled(); }, 300)) << play::Errors(h);
    h.Step(30);
    DragAndWatch(h, box->gameObject(), Vector2(60, -60), "truck box");
}

}  // namespace
