// The picking game: digit-named slots only become touchable, any piece lands in
// the next basket place, the third pick disables the rest, resets the counter and
// leads through Next to the end action. The marking greys the chosen icon only.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "game/flow/BlockLayer.h"
#include "game/tools/TouchComponents.h"
#include "tests/game/gameview/GameViewStage.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using gametest::Child;
using gametest::GameViewStage;

namespace {

// Opens the protected picking operations to the tests.
struct Open : game::BaseGameViewController {
    // Naming the protected member through Open satisfies the access rule, yet the resulting
    // pointer belongs to the base class. It can therefore be applied to any base controller, and
    // no object has to be cast to Open.
    static void Ready(game::BaseGameViewController* v, Transform* parent, const std::string& name, Action end) {
        (v->*&Open::PickCommonReadyMethod)(parent, name, std::move(end));
    }
    static void Mark(game::BaseGameViewController* v) { (v->*&Open::CloseParentImage)(); }
};

// An "Apple" plant with four numbered slots and a "leaf" slot, each holding one piece, beside a
// basket whose three places start hidden.
struct PickStage : GameViewStage {
    Transform* parent;
    Transform* basket;
    std::vector<GameObject*> pieces;  // in slot order; the "leaf" slot's piece last
    PickStage() : GameViewStage(true) {
        parent = GameObject::Create("Pick")->transform();
        Transform* plant = Child("Apple", parent)->transform();
        Transform* slots = Child("slots", plant)->transform();
        for (int i = 1; i <= 4; ++i) {
            GameObject* slot = Child("slot" + std::to_string(i), slots);
            GameObject* piece = Child("apple", slot->transform());
            // Slots 1 to 4 put their pieces at x = -1.8, -0.6, 0.6 and 1.8, far enough apart for a
            // tap to mean one piece.
            piece->transform()->position({-3.0f + 1.2f * static_cast<float>(i), 2, 0});
            pieces.push_back(piece);
        }
        GameObject* leaf = Child("leaf", slots);
        pieces.push_back(Child("apple", leaf->transform()));
        basket = Child("AppleTool", parent)->transform();
        basket->position({0, -3, 0});
        for (const char* n : {"1", "2", "3"}) {
            GameObject* place = Child(n, basket);
            // The character difference turns "1", "2" and "3" into x = -1, 0 and 1.
            place->transform()->localPosition({(float)(n[0] - '2'), 0, 0});
            place->SetActive(false);
        }
    }
    bool Place(const char* n) const { return basket->Find(n)->gameObject()->activeSelf(); }
    // The index counts from zero, so Pick(2) takes the piece of "slot3". Two seconds let the piece
    // land and the input block end before the next check.
    void Pick(int i) {
        h.Tap(pieces[static_cast<size_t>(i)]);
        h.RunFor(2.0f);
    }
};

}  // namespace

TEST(PickingTest, PiecesLandInOrderAndTheThirdLeadsThroughNextToTheEnd) {
    PickStage s;
    s.h.AddClip("common/fruit_drop", 0.2f);
    int ended = 0;
    Open::Ready(s.view, s.parent, "Apple", [&] { ++ended; });
    EXPECT_EQ(s.pieces[4]->GetComponent<game::SpriteTouch>(), nullptr) << "a slot without a digit stays untouchable";
    EXPECT_TRUE(s.canvas->transform()->Find("HandClickTip")->gameObject()->activeSelf());

    s.Pick(2);  // any order: the third piece fills place "1"
    EXPECT_FALSE(s.pieces[2]->activeSelf());
    EXPECT_TRUE(s.Place("1"));
    EXPECT_FALSE(s.Place("2"));
    // The counter names the next place to fill: 2 after the first pick, and 1 again after the
    // third.
    EXPECT_EQ(s.view->counterInt, 2);
    EXPECT_TRUE(game::BlockLayer::blocks().empty()) << "input is free again after the shake";
    s.Pick(0);
    EXPECT_TRUE(s.Place("2"));
    // Picks 2, 0 and 3 leave pieces[1] as the one numbered piece still on the plant.
    s.Pick(3);
    EXPECT_TRUE(s.Place("3"));
    EXPECT_EQ(s.view->counterInt, 1);
    EXPECT_FALSE(s.pieces[1]->GetComponent<game::SpriteTouch>()->enabled()) << "the fourth piece is out of play";
    EXPECT_TRUE(s.h.Heard("common/fruit_drop"));

    // A tap on the disabled piece must neither hide it nor bring the end action forward.
    s.h.Tap(s.pieces[1]);
    s.h.RunFor(2.0f);
    EXPECT_TRUE(s.pieces[1]->activeSelf());
    EXPECT_EQ(ended, 0) << "the end waits for Next";
    ASSERT_TRUE(s.ui->btnNext->gameObject()->activeSelf());
    // The click event is invoked directly, so this step does not depend on where the button lies
    // on screen.
    s.ui->btnNext->gameObject()->GetComponent<game::UITouchScale>()->onTouchClick.Invoke();
    s.h.RunFor(2.0f);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(s.basket->gameObject()->activeSelf());
}

TEST(PickingTest, MarkingGreysTheChosenIconAndLeavesInactiveTogglesAlone) {
    PickStage s;
    Transform* group = s.stickGroup->transform();
    std::vector<engine::Image*> icons;
    // icons[k] belongs to the toggle at child k, and the checks below rely on that order. The
    // group needs at least four toggles, since index 3 is used.
    for (int k = 0; k < group->childCount(); ++k)
        icons.push_back(Child("icon", group->GetChild(k))->AddComponent<engine::Image>());
    group->GetChild(3)->gameObject()->SetActive(false);
    // A red of 0.1 differs from both the full 1.0 and the greyed 0.66, so a marking pass that
    // touched this icon either way would show.
    icons[3]->color(engine::Color(0.1f, 0.2f, 0.3f, 1));
    // bi picks the entry of BottomSecondIcons to mark. The two asserts make sure that entry 0 is
    // the group that received the icons.
    s.view->bi = 0;
    ASSERT_FALSE(s.ui->BottomSecondIcons.empty());
    ASSERT_EQ(s.ui->BottomSecondIcons[0]->gameObject(), s.stickGroup);

    Open::Mark(s.view);  // nothing chosen: all in full colour
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(icons[static_cast<size_t>(k)]->color().r, 1.0f);
    group->GetChild(1)->gameObject()->GetComponent<engine::Toggle>()->isOn(true);
    Open::Mark(s.view);
    EXPECT_FLOAT_EQ(icons[0]->color().r, 1.0f);
    // The chosen icon drops to 0.66 in red but keeps its alpha of 1, so it is greyed and not
    // faded.
    EXPECT_NEAR(icons[1]->color().r, 0.66f, 1e-5f);
    EXPECT_FLOAT_EQ(icons[1]->color().a, 1.0f);
    EXPECT_FLOAT_EQ(icons[3]->color().r, 0.1f) << "inactive toggles keep their colour";
    EXPECT_EQ(s.view->r.get(), dynamic_cast<engine::RectTransform*>(group));

    s.view->bi = 5;  // no such group: a log line, no crash
    Open::Mark(s.view);
}
