// Packing as a child does it: the product is pressed on the belt and carried
// straight to the box (up in the juice ice pops, down in the cup ice cream). On
// every frame of the carry the product is drawn under the finger, until the finger
// has brought it into the box; then it goes to its own place there.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/testing/Harness.h"
#include "tests/play/FinaleCases.h"
#include "tests/play/HintDriver.h"
#include "tests/play/level3/cupicecream/Level6Player.h"
#include "tests/play/PlayHelpers.h"
#include "tests/play/RecipeTells.h"

namespace {

using engine::GameObject;
using engine::Vector2;

struct PackingCase {
    int finale;             // index in play::AllFinales()
    const char* copies;     // where the three copies are, under "GameView" ("" when right under it)
    const char* places;     // the places in the box, "<places><n><suffix>"
    const char* suffix;
    float intoBox;          // how far past its place (in box heights, towards the finger) the product is taken off the finger
};

class PackingDragTest : public ::testing::TestWithParam<PackingCase> {};

TEST_P(PackingDragTest, EachCopyIsCarriedUnderTheFingerIntoItsPlace) {
    const PackingCase c = GetParam();
    const play::FinaleCase finale = play::AllFinales()[c.finale];
    engine::testing::Harness h{play::GameOptions()};
    h.LoadScene(finale.scene);
    GameObject* gv = GameObject::Find("GameView");
    ASSERT_NE(gv, nullptr);
    finale.startAtDecoration(gv);
    playtest::HintDriver driver(h);
    level6::CupPlayer cup(h);
    playtest::TellFromDecoration(driver, cup, finale.scene);
    for (int n = 1; n <= 3; ++n) {
        const std::string tag = std::string(finale.scene) + " copy " + std::to_string(n);
        engine::Transform* copy = nullptr;
        ASSERT_TRUE(driver.PlayUntil([&] {
            copy = gv->transform()->Find(c.copies + std::to_string(n));
            auto* area = copy ? copy->gameObject()->GetComponent<engine::BoxCollider2D>() : nullptr;
            return area && area->enabled() && copy->gameObject()->activeInHierarchy();
        }, 600)) << tag << play::Errors(h);
        h.Step(30);
        engine::Transform* place = gv->transform()->Find(c.places + std::to_string(n) + c.suffix);
        ASSERT_TRUE(place) << tag;
        GameObject* item = copy->gameObject();
        // Straight to the height of its place, as a child drags: not along the way the
        // product is sent to its place.
        const Vector2 a = h.ScreenPointOf(item), b(a.x, h.ScreenPointOf(place->gameObject()).y);
        const float boxHeight = 100;  // a box's height on screen, roughly
        const float offFinger = b.y + (a.y < b.y ? -1 : 1) * c.intoBox * boxHeight;
        h.TouchDown(a);
        h.Step();
        const int steps = 45;
        for (int i = 1; i <= steps; ++i) {
            const Vector2 finger = a + (b - a) * (float(i) / steps);
            h.TouchMove(finger);
            h.Step();
            const bool carried = a.y < b.y ? finger.y < offFinger : finger.y > offFinger;
            if (!carried) continue;
            const Vector2 at = h.ScreenPointOf(item);
            EXPECT_LE(std::hypot(at.x - finger.x, at.y - finger.y), 20)
                << tag << " frame " << i << ": drawn at " << at.x << "," << at.y << " with the finger at " << finger.x
                << "," << finger.y;
        }
        h.TouchUp(b);
        // Where it lands, before the finished box moves off with it.
        for (int k = 0; k < 60 && item->activeSelf(); ++k) h.Step();
        const engine::Vector3 at = copy->position(), want = place->position();
        EXPECT_LE(std::hypot(at.x - want.x, at.y - want.y), 0.05f)
            << tag << " rests at " << at.x << "," << at.y << ", its place is " << want.x << "," << want.y;
    }
    EXPECT_EQ(play::Errors(h), "");
}

// The juice ice pops go up into the box above the belt and are taken at its edge;
// the cup ice cream's cups go down into the box below and stay on the finger until
// they are half a box into it.
INSTANTIATE_TEST_SUITE_P(Recipes, PackingDragTest,
                         ::testing::Values(PackingCase{4, "", "Package/", "", 0.6f},
                                           PackingCase{5, "Dec/", "Dec/Package/", "Pos", 0.5f}),
                         [](const ::testing::TestParamInfo<PackingCase>& i) {
                             return std::string(play::AllFinales()[i.param.finale].scene);
                         });

}  // namespace

namespace {

// A window's mouse gives a drag only a handful of pointer moves. The first cup is
// pressed low on its picture, a little left of its middle, and carried straight down
// in five moves until the finger is over the middle of the box's opening: it stays
// under the finger the whole way (not drawn back where it was, nor sent aside when it
// grazes the opening) and goes into its place only once it is let go.
TEST(PackingMouseDragTest, FiveMovesStraightDownCarryTheCupIntoTheBox) {
    const play::FinaleCase finale = play::AllFinales()[5];
    engine::testing::Harness h{play::GameOptions()};
    h.LoadScene(finale.scene);
    GameObject* gv = GameObject::Find("GameView");
    ASSERT_NE(gv, nullptr);
    finale.startAtDecoration(gv);
    playtest::HintDriver driver(h);
    level6::CupPlayer cup(h);
    playtest::TellFromDecoration(driver, cup, finale.scene);
    engine::Transform* copy = nullptr;
    ASSERT_TRUE(driver.PlayUntil([&] {
        copy = gv->transform()->Find("Dec/1");
        auto* area = copy ? copy->gameObject()->GetComponent<engine::BoxCollider2D>() : nullptr;
        return area && area->enabled() && copy->gameObject()->activeInHierarchy();
    }, 600)) << play::Errors(h);
    h.Step(30);
    engine::Transform* box = gv->transform()->Find("Dec/Package");
    engine::Transform* place = gv->transform()->Find("Dec/Package/1Pos");
    ASSERT_TRUE(box && place);
    GameObject* item = copy->gameObject();
    const Vector2 centre = h.WorldToScreen(copy->position());
    const Vector2 press = centre + Vector2(-16, -60);
    const Vector2 to(press.x, h.WorldToScreen(box->position()).y);
    h.TouchDown(press);
    h.Step();
    const int moves = 5;
    for (int i = 1; i <= moves; ++i) {
        const Vector2 finger = press + (to - press) * (float(i) / moves);
        h.TouchMove(finger);
        for (int f = 0; f < 3; ++f) {
            h.Step();
            const Vector2 at = h.WorldToScreen(copy->position()) - (centre - press);
            EXPECT_LE(std::hypot(at.x - finger.x, at.y - finger.y), 20)
                << "move " << i << " frame " << f << ": the pressed point is drawn at " << at.x << "," << at.y
                << " with the finger at " << finger.x << "," << finger.y;
        }
    }
    h.TouchUp(to);
    for (int k = 0; k < 60 && item->activeSelf(); ++k) h.Step();
    const engine::Vector3 at = copy->position(), want = place->position();
    EXPECT_LE(std::hypot(at.x - want.x, at.y - want.y), 0.05f)
        << "rests at " << at.x << "," << at.y << ", its place is " << want.x << "," << want.y;
    EXPECT_EQ(play::Errors(h), "");
}

}  // namespace
