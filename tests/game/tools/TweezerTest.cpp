/*
 * Checks the picture of the item held by the tweezers and the plate that picked pieces are put on.
 * In the first fixture AddItem shows a sprite on the tip image and ClearItem empties it; in the
 * second a plate with two slots slides in, takes sprites and slides out. Both treat a null sprite
 * with alpha 0 as empty. The slides, jumps and scaling take time, so the tests run past their
 * length before reading where they end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/tools/Tweezer.h"
#include "tests/game/tools/GadgetTestKit.h"

using engine::GameObject;
using engine::Vector3;
using gadgettest::MakeSprite;
using gadgettest::MakeUI;
using gadgettest::Rect;

namespace {

class TweezerLogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* tweezers = MakeUI("Tweezers");
        tip = MakeUI("Tip", tweezers->transform())->AddComponent<engine::Image>();
        logic = tweezers->AddComponent<game::TweezerLogic>();
        // Assigned before the first frame, by the end of which the tip has to be empty and
        // transparent.
        logic->tweezerItemImage = tip;
        h.Step();
    }
    engine::testing::Harness h;
    engine::Image* tip = nullptr;
    game::TweezerLogic* logic = nullptr;
};

// The tip is switched off before the pick to show that AddItem turns its object on again. The
// width of 40 comes from the sprite, not from the size the tip had before.
TEST_F(TweezerLogicTest, StartsClearAndShowsAPickedSpriteAtNativeSize) {
    EXPECT_EQ(tip->sprite(), nullptr);
    EXPECT_FLOAT_EQ(tip->color().a, 0.0f);
    engine::Sprite* s = MakeSprite(40, 20);
    tip->gameObject()->SetActive(false);
    logic->AddItem(s);
    EXPECT_TRUE(tip->gameObject()->activeSelf());
    EXPECT_EQ(tip->sprite(), s);
    EXPECT_FLOAT_EQ(tip->color().a, 1.0f);
    EXPECT_FLOAT_EQ(Rect(tip->gameObject())->sizeDelta().x, 40.0f);
    logic->ClearItem();
    EXPECT_EQ(tip->sprite(), nullptr);
    EXPECT_FLOAT_EQ(tip->color().a, 0.0f);
}

// Two picks at 0.5 must both end at 0.5; multiplying the current scale would give 0.25 the second
// time. The last pick follows without a ClearItem and still gives 2.0, not 1.0.
TEST_F(TweezerLogicTest, ScaledPicksAreRelativeToTheRestScaleAndNeverCompound) {
    engine::Sprite* s = MakeSprite();
    logic->AddItem(s, 0.5f, false);
    EXPECT_FLOAT_EQ(tip->transform()->localScale().x, 0.5f);
    logic->ClearItem();
    logic->AddItem(s, 0.5f, true);  // animated over 0.5 s
    h.RunFor(0.6f);
    EXPECT_NEAR(tip->transform()->localScale().x, 0.5f, 1e-4f);  // the second pick is as big as the first
    logic->AddItem(s, 2.0f, false);
    EXPECT_FLOAT_EQ(tip->transform()->localScale().x, 2.0f);
}

// The tip is turned back to 0 between the two picks, so the 30 degrees of the first cannot be
// mistaken for a copy made by the second.
TEST_F(TweezerLogicTest, PickingFromARendererCopiesItsRotation) {
    auto* piece = GameObject::Create("Piece");
    piece->transform()->eulerAngles(Vector3{0, 0, 30});
    auto* sr = piece->AddComponent<engine::SpriteRenderer>();
    sr->sprite(MakeSprite());
    logic->AddItem(sr);
    EXPECT_NEAR(tip->transform()->eulerAngles().z, 30.0f, 1e-3f);
    // The scaled renderer form copies no rotation.
    tip->transform()->eulerAngles(Vector3{0, 0, 0});
    logic->AddItem(sr, 1.0f);
    EXPECT_NEAR(tip->transform()->eulerAngles().z, 0.0f, 1e-3f);
}

class TweezerPlateTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.AddClip("UI/tray_in", 0.2f);
        h.AddClip("UI/tray_out", 0.2f);
        canvas = MakeUI("Canvas");
        auto* plateGo = MakeUI("Plate", canvas->transform());
        plateGo->AddComponent<engine::Image>()->sprite(MakeSprite());  // the plate's own picture: not a free slot
        // The slots start with no sprite, which is what makes them free. They are filled in the
        // order they are created here.
        for (int i = 0; i < 2; ++i) slots[i] = MakeUI("Slot" + std::to_string(i), plateGo->transform())->AddComponent<engine::Image>();
        plate = plateGo->AddComponent<game::TweezerPlate>();
        // The same x at which Hide leaves the plate; shown, it rests at -180.
        Rect(plateGo)->anchoredPosition({190, 0});
        h.Step();
    }
    engine::testing::Harness h;
    GameObject* canvas = nullptr;
    engine::Image* slots[2] = {};
    game::TweezerPlate* plate = nullptr;
};

// Show switches the object on at once, before it has moved, while Hide switches it off only when
// the slide is over. Each callback runs once, within the 0.6 s given to the slide.
TEST_F(TweezerPlateTest, HiddenAtCreationThenSlidesInAndOut) {
    EXPECT_FALSE(plate->gameObject()->activeSelf());
    int shown = 0, hidden = 0;
    plate->Show([&] { ++shown; });
    EXPECT_TRUE(h.Heard("UI/tray_in"));
    EXPECT_TRUE(plate->gameObject()->activeSelf());
    h.RunFor(0.6f);
    EXPECT_EQ(shown, 1);
    EXPECT_NEAR(plate->_rectTransform->anchoredPosition().x, -180.0f, 1e-3f);
    plate->Hide([&] { ++hidden; });
    EXPECT_TRUE(h.Heard("UI/tray_out"));
    h.RunFor(0.6f);
    EXPECT_EQ(hidden, 1);
    EXPECT_NEAR(plate->_rectTransform->anchoredPosition().x, 190.0f, 1e-3f);
    EXPECT_FALSE(plate->gameObject()->activeSelf());
}

// The second Show comes 0.2 s into the slide out. If the old slide kept its ending, it would still
// run the callback and switch off a plate that should be visible, so the test waits 0.8 s to let
// any such ending appear.
TEST_F(TweezerPlateTest, ShowDuringHideCancelsTheHide) {
    plate->Show();
    h.RunFor(0.6f);
    int hidden = 0;
    plate->Hide([&] { ++hidden; });
    h.RunFor(0.2f);
    plate->Show();
    h.RunFor(0.8f);
    EXPECT_EQ(hidden, 0);
    EXPECT_TRUE(plate->gameObject()->activeSelf());
    EXPECT_NEAR(plate->_rectTransform->anchoredPosition().x, -180.0f, 1e-3f);
}

TEST_F(TweezerPlateTest, PiecesFillFreeSlotsUntilThePlateIsFull) {
    plate->Show();
    h.RunFor(0.6f);
    engine::Sprite* a = MakeSprite();
    engine::Sprite* b = MakeSprite();
    engine::Sprite* c = MakeSprite();
    // The sprite and its full alpha are in the slot as soon as the call returns; only the jump
    // takes time. That is why a second piece added straight away goes to the next slot.
    plate->AddSpriteToPlate(Vector3{}, a);
    plate->AddSpriteToPlate(Vector3{}, b);
    plate->AddSpriteToPlate(Vector3{}, c);  // full: ignored
    EXPECT_EQ(slots[0]->sprite(), a);
    EXPECT_EQ(slots[1]->sprite(), b);
    EXPECT_FLOAT_EQ(slots[0]->color().a, 1.0f);
    h.RunFor(0.6f);
    // Landed with a jump inside the drawn range and a full turn.
    engine::Vector2 p = Rect(slots[0]->gameObject())->anchoredPosition();
    EXPECT_GE(p.x, -30.0f);
    EXPECT_LE(p.x, 29.0f);
    EXPECT_GE(p.y, -10.0f);
    EXPECT_LE(p.y, 19.0f);
    // A full turn may read as 360 or as 0: (360 + 360) mod 360 and (0 + 360) mod 360 both give 0.
    EXPECT_NEAR(std::fmod(slots[0]->transform()->localEulerAngles().z + 360.0f, 360.0f), 0.0f, 0.5f);

    // Clearing has to reset the alpha as well as the sprite, since an image without a sprite could
    // still be drawn as a plain block.
    plate->ClearAllSprite();
    for (auto* img : plate->gameObject()->GetComponentsInChildren<engine::Image>(true)) {
        EXPECT_EQ(img->sprite(), nullptr);
        EXPECT_FLOAT_EQ(img->color().a, 0.0f);
    }
}

// The item becomes a child of the plate during the call, so the slide out carries it along. The
// 1.2 s cover both the move to the centre and the hiding, and the callback runs once for the two
// together.
TEST_F(TweezerPlateTest, AddToPlateAndHideMovesTheItemToTheCentreThenHides) {
    plate->Show();
    h.RunFor(0.6f);
    auto* item = MakeUI("Item", canvas->transform());
    int done = 0;
    plate->AddToPlateAndHide(Rect(item), [&] { ++done; });
    EXPECT_EQ(item->transform()->parent(), plate->transform());
    h.RunFor(1.2f);
    EXPECT_NEAR(Rect(item)->anchoredPosition().x, 0.0f, 1e-3f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(plate->gameObject()->activeSelf());
}

}  // namespace
