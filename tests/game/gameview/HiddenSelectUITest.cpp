// The hidden-object panel: finds by touch (with and without an explicit item
// list), the hint's cooldown, and the dismissal after the last find.
#include "game/gameview/HiddenSelectUI.h"

#include <gtest/gtest.h>

#include "engine/physics/Collider2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/game/gameview/RecipeStage.h"

using engine::GameObject;
using engine::Transform;
using game::HiddenContent;
using game::HiddenSelectUI;
using game::SpriteLayerInputManager;
using gametest::RecipeStage;

namespace {

// Builds a panel with matching rows of scene items and icons: item[i] and icon[i] are created
// together. The vectors hold raw pointers, so an entry must not be used once its item has been
// destroyed.
struct Panel {
    RecipeStage s;
    HiddenSelectUI* ui = nullptr;
    GameObject* panel = nullptr;
    GameObject* items = nullptr;
    std::vector<GameObject*> item;
    std::vector<GameObject*> icon;
    engine::Image* btn = nullptr;
    engine::Text* count = nullptr;
    engine::Text* total = nullptr;

    explicit Panel(int n, bool explicitList = false) {
        for (const char* p : {"Sounds/LV4/hint", "Sounds/LV4/correct", "Sounds/LV4/wrong", "UI/button_common"})
            s.h.AddClip(p, 0.1f);
        panel = RecipeStage::Ui("HiddenPanel", s.canvas->transform());
        auto* b = RecipeStage::Ui("Prompt", panel->transform());
        btn = b->AddComponent<engine::Image>();
        b->AddComponent<game::UITouchScale>();
        auto* icons = RecipeStage::Ui("Icons", panel->transform());
        count = RecipeStage::Ui("Count", panel->transform())->AddComponent<engine::Text>();
        // A text that no count would produce, so a test can tell that the label is left alone
        // until the first find.
        count->text("authored");
        total = RecipeStage::Ui("Total", panel->transform())->AddComponent<engine::Text>();
        items = GameObject::Create("Items");
        for (int i = 0; i < n; ++i) {
            auto* ic = RecipeStage::Ui("icon" + std::to_string(i), icons->transform());
            auto* tick = RecipeStage::Ui("tick", ic->transform());
            // Ticks start at scale 0 and reach 1 when their item is found, so the x scale shows
            // which icon was marked.
            tick->transform()->localScale({0, 0, 0});
            icon.push_back(ic);
            auto* it = GameObject::Create("item" + std::to_string(i));
            it->transform()->SetParent(items->transform(), false);
            it->AddComponent<engine::BoxCollider2D>();
            item.push_back(it);
        }
        GameObject* holder = items;
        if (explicitList) {
            holder = GameObject::Create("List");
            auto* list = holder->AddComponent<HiddenContent>();
            // Reversing the list separates list position from child position: with two items it
            // holds item1, item0, so finding item1 must mark icon 0. In the same order, either
            // rule would pass.
            for (int i = n - 1; i >= 0; --i) list->hiddenContent.push_back(item[i]->transform());  // reversed order
        }
        ui = panel->AddComponent<HiddenSelectUI>();
        // The references are filled in after the component is added but before the first step, so
        // they're ready when the panel's first frame runs.
        ui->btnPrompt = btn;
        ui->hiddContent = icons->transform();
        ui->targetHiddContent = holder->transform();
        ui->countText = count;
        ui->totalText = total;
        s.h.Step();
    }

    // Delivers a touch by message name, with just the pressed object filled in. The event lives on
    // the stack, so its address is valid only during this call.
    void Touch(GameObject* go) {
        SpriteLayerInputManager::TouchEvent e;
        e.pressObject = go;
        panel->SendMessage("OnClick", &e);
    }
};

}  // namespace

TEST(HiddenSelectUITest, FindsDetachItemsAndCountUntilThePanelLeaves) {
    Panel p(3);
    EXPECT_EQ(p.total->text(), "3");
    EXPECT_EQ(p.count->text(), "authored");
    int finished = 0;
    p.ui->OnAllFinished.AddListener([&] { ++finished; });

    // The reference turns false when the object is destroyed, whereas the raw pointer in the
    // vector would give no sign of it. The object is already detached at the touch but disappears
    // later, after its animation.
    engine::Ref<GameObject> gone = p.item[1];
    p.Touch(p.item[1]);
    EXPECT_TRUE(p.s.h.HasLog("OnClick item1"));
    EXPECT_EQ(p.item[1]->transform()->parent(), nullptr);  // detached at once
    EXPECT_EQ(p.count->text(), "1");
    EXPECT_EQ(p.ui->hiddContentList.size(), 2u);
    p.s.h.RunFor(0.6f);
    EXPECT_EQ(p.item[1]->GetComponent<engine::BoxCollider2D>(), nullptr) << "collider removed";
    EXPECT_FLOAT_EQ(p.icon[1]->transform()->GetChild(0)->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(p.icon[0]->transform()->GetChild(0)->localScale().x, 0.0f);
    p.s.h.RunFor(0.5f);
    EXPECT_TRUE(p.s.h.Heard("Sounds/LV4/correct"));

    // Already found: nothing happens; neither does a touch on something else.
    EXPECT_FALSE(gone) << "spun away and destroyed";
    // The panel is not one of the hidden items, so the count has to stay at 1.
    p.Touch(p.panel);
    EXPECT_EQ(p.count->text(), "1");

    p.Touch(p.item[2]);  // sibling index 1 now: matches its list position again
    EXPECT_EQ(p.count->text(), "2");
    EXPECT_EQ(finished, 0);
    p.Touch(p.item[0]);
    EXPECT_EQ(p.count->text(), "3");
    // The event has fired by the time the last touch returns, without a frame in between; the
    // panel itself leaves later.
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(p.s.h.Heard("UI/button_common"));
    // The two waits bracket the dismissal: the panel must still exist after 1.2 s and be gone
    // after 1.6 s.
    engine::Ref<GameObject> panel = p.panel;
    p.s.h.RunFor(1.2f);
    EXPECT_TRUE(panel);
    p.s.h.RunFor(0.4f);
    EXPECT_FALSE(panel) << "slid away and destroyed 1.4 s after the last find";
}

TEST(HiddenSelectUITest, ExplicitListKeepsItemsInPlaceAndMatchesIconsByPosition) {
    Panel p(2, true);
    p.Touch(p.item[1]);  // list position 0 -> icon 0
    EXPECT_EQ(p.item[1]->transform()->parent(), p.items->transform());
    EXPECT_NE(p.item[1]->GetComponent<engine::BoxCollider2D>(), nullptr);
    p.s.h.RunFor(0.6f);
    EXPECT_FLOAT_EQ(p.icon[0]->transform()->GetChild(0)->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(p.icon[1]->transform()->GetChild(0)->localScale().x, 0.0f);
    EXPECT_EQ(p.count->text(), "1");
}

TEST(HiddenSelectUITest, HintCoolsDownUntilTheIntervalIsExceeded) {
    Panel p(2);
    p.ui->OnPromptClick();
    EXPECT_TRUE(p.s.h.Heard("Sounds/LV4/hint"));
    EXPECT_FALSE(p.btn->raycastTarget());
    EXPECT_EQ(p.btn->color(), engine::Color::gray());
    EXPECT_EQ(p.ui->targetHiddContentList.size(), 2u) << "the hint removes nothing";
    // At 60 frames a second, 299 frames are about 4.98 s.
    p.s.h.Step(299);  // just under 5 s: not yet
    EXPECT_FALSE(p.btn->raycastTarget());
    EXPECT_LE(p.ui->_promptTimeDelta, 5.0f);
    // The interval must be exceeded, not just reached: frame 300 lands on 5 s and frame 301 passes
    // it. Rounding in the summed frame times may tip it one frame earlier, so one or two frames
    // are accepted, and the limit of 5 keeps a failure from looping forever.
    int frames = 0;
    while (!p.btn->raycastTarget() && frames < 5) {
        p.s.h.Step();
        ++frames;
    }
    EXPECT_LE(frames, 2) << "back on the first frame past the interval";
    EXPECT_TRUE(p.btn->raycastTarget());
    EXPECT_EQ(p.btn->color(), engine::Color::white());
    EXPECT_FLOAT_EQ(p.ui->_promptTimeDelta, 0.0f);

    SpriteLayerInputManager::TouchEvent e;
    // A touch that hits nothing arrives under its own message and is answered with the wrong
    // sound.
    p.panel->SendMessage("OnClickNone", &e);
    EXPECT_TRUE(p.s.h.Heard("Sounds/LV4/wrong"));
}
