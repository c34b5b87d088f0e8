/*
 * Spins a prize wheel popup and checks where it stops and what then happens to the prize won.
 * WheelTemplate supplies the popup as JSON, the fixture writes it into the shared dialog content,
 * and Open shows it and waits for it to settle. The first test spins repeatedly and compares the
 * final angle with the drawn index; the second follows one spin through the turn, the pulse and
 * the flight to the light. The index is known as soon as the spin is clicked, and both tests use
 * it to predict the rest.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "game/flow/FinishRewardPopUp.h"
#include "tests/game/flow/DialogContent.h"

using engine::GameObject;
using game::FinishRewardPopUp;

namespace {

// The paths written below all start with "/Wheel/panel", so they depend on the name "Wheel" passed
// to PopUpTemplate at the end and on its fixed child name "panel".
std::string WheelTemplate() {
    using namespace gametest;
    std::string prizes;
    // The order of these children matters: the reward index is used as a child index into
    // "prizes".
    for (int i = 0; i < 5; ++i)
        prizes += (i ? ", " : "") + UIObject("prize" + std::to_string(i), Rect(0, 100, 60, 60), R"({"type": "Image"})");
    std::string children =
        UIObject("wheel", Rect(0, 0, 400, 400), R"({"type": "Image"})") + ", " +
        UIObject("prizes", Rect(0, 0, 400, 400), "", prizes) + ", " +
        UIObject("spin", Rect(0, -220, 120, 80),
                 R"({"type": "Image"}, {"type": "Button", "transition": "None", "onClick": [{"target": {"ref": "/Wheel", "component": "FinishRewardPopUp"}, "method": "OnClickSpin", "mode": "void"}]})") +
        ", " + UIObject("finishMask", FullRect(), R"({"type": "Image", "raycastTarget": false})", "", false) + ", " +
        UIObject("light", Rect(150, 300, 10, 10), "") + ", " +
        UIObject("sparkle", Rect(0, 0, 10, 10), R"({"type": "ParticleSystem"})");
    // The curve is a straight line from 0 to 1. The light has no components of its own, as its
    // position is what the flight needs.
    std::string fields = R"("btnSpin": {"ref": "/Wheel/panel/spin", "component": "Image"},
        "spinContent": {"ref": "/Wheel/panel/wheel", "component": "Image"},
        "content": {"ref": "/Wheel/panel/prizes"},
        "spinCurveEase": [[0, 0], [1, 1]],
        "particles": [{"ref": "/Wheel/panel/sparkle", "component": "ParticleSystem"}],
        "finishMask": {"ref": "/Wheel/panel/finishMask"},
        "lightImage": {"ref": "/Wheel/panel/light"},
        "datas": [{"lv": "1", "id": "a", "img": "x"}])";
    // The spin button is wired by hand among the extra children, so the list of generated buttons
    // is empty.
    return PopUpTemplate("Wheel", "FinishRewardPopUp", fields, {}, children);
}

class FinishRewardPopUpTest : public ::testing::Test {
protected:
    // The harness member is already built when this body runs, but the file is in place before a
    // test asks for the popup.
    FinishRewardPopUpTest() { gametest::DialogContent().Write("Resources/Wheel.template.json", WheelTemplate()); }
    FinishRewardPopUp* Open(float startAngle) {
        auto* p = game::BasePopUp::Show<FinishRewardPopUp>("Wheel", nullptr);
        EXPECT_NE(p, nullptr);
        // The wheel is turned before the spin, so that the stop can be shown to depend on the
        // angle it started from.
        p->spinContent->transform()->localEulerAngles({0, 0, startAngle});
        h.RunFor(2.0f);
        return p;
    }
    // Folds an angle into 0 to 360. The first fmod can leave a negative value, which the added
    // turn lifts: -90 becomes 270, and 400 becomes 40.
    static float Norm(float a) { return std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f); }
    gametest::DialogHarness h;
};

TEST_F(FinishRewardPopUpTest, StopsOnOneOfFivePrizesRelativeToTheStartAngle) {
    std::set<int> seen;
    for (int round = 0; round < 12; ++round) {
        const float start = round % 2 ? 30.0f : 0.0f;
        auto* p = Open(start);
        engine::Ref<GameObject> go = p->gameObject();
        p->OnClickSpin();
        const int idx = p->rewardIndex();
        ASSERT_GE(idx, 0);
        ASSERT_LT(idx, 5);
        seen.insert(idx);
        // The turn lasts 8 s; the extra 0.05 s makes sure its last frame has been applied.
        h.RunFor(8.05f);
        const float z = Norm(p->spinContent->transform()->localEulerAngles().z);
        // Each index is worth 60 degrees backwards from the start. Starting at 30 with index 2
        // gives 30 - 120 = -90, so 270.
        const float expected = Norm(start - 60.0f * float(idx));
        // This is the distance around the circle, so 359.98 against 0 counts as 0.02 and not as
        // nearly a full turn.
        EXPECT_NEAR(std::min(std::fabs(z - expected), 360 - std::fabs(z - expected)), 0.0f, 0.05f) << idx;
        engine::Object::Destroy(go.get());
        h.Step();
    }
    // With an even draw, twelve rounds would give two or fewer different prizes about once in six
    // thousand runs.
    EXPECT_GT(seen.size(), 2u);  // the draw really varies
}

TEST_F(FinishRewardPopUpTest, OneSpinThenThePrizePulsesAndFliesToTheLight) {
    auto* p = Open(0);
    auto* spin = p->btnSpin.get();
    h.Tap(spin->gameObject());
    EXPECT_FALSE(spin->raycastTarget());
    EXPECT_TRUE(p->particles[0]->isPlaying());
    const int idx = p->rewardIndex();
    h.RunFor(1.0f);
    const float midway = p->spinContent->transform()->localEulerAngles().z;
    h.Tap(spin->gameObject());  // the button no longer takes rays
    EXPECT_EQ(p->rewardIndex(), idx);
    h.Step();
    EXPECT_NE(p->spinContent->transform()->localEulerAngles().z, midway);  // still turning

    // The prize is fetched while it is still a child of `content`; later it moves under finishMask
    // and this lookup would find something else.
    engine::Transform* prize = p->content->GetChild(idx);
    // The turn ends 8 s after the tap; the prize grows for 0.5 s.
    EXPECT_TRUE(h.RunUntil([&] { return prize->localScale().x >= 1.199f; }, 8.0f));
    EXPECT_EQ(prize->parent(), p->content.get());
    // The pulse goes up to 1.2 in 0.5 s and back to 1 in the same time. The prize changes parent
    // after that, for the flight.
    h.RunFor(0.5f);
    EXPECT_NEAR(prize->localScale().x, 1.0f, 0.05f);
    h.RunFor(0.6f);
    EXPECT_TRUE(p->finishMask->gameObject()->activeSelf());
    EXPECT_EQ(prize->parent(), p->finishMask.get());
    EXPECT_NEAR((prize->position() - p->lightImage->position()).magnitude(), 0.0f, 1e-3f);
    EXPECT_NEAR(prize->localScale().x, 1.2f, 1e-3f);
}

}  // namespace
