// The jigsaw popup: parts scatter locked, unlock, and a one-part jigsaw completes
// on its first placement, raising its events and telling the game view by name.
#include "game/gameview/JigsawSecondPopController.h"

#include <gtest/gtest.h>

#include "engine/physics/Collider2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/CollisionTriggerTool.h"
#include "tests/game/gameview/RecipeStage.h"

using engine::GameObject;
using game::JigsawSecondPopController;
using gametest::RecipeStage;

namespace {

// Sits on the game view's object and keeps a list of the OnPuzzleDone calls it receives. Describe
// registers the handler under its message name, so a sender that knows only the name can reach it.
class DoneRecorder : public engine::Behaviour {
public:
    std::vector<std::string> heard;
    // A message without its controller is stored as "null", so the final comparison checks the
    // argument as well as the number of calls.
    void OnPuzzleDone(JigsawSecondPopController* p) { heard.push_back(p ? "OnPuzzleDone" : "null"); }
    static void Describe(engine::TypeInfo<DoneRecorder>& t) { t.Message("OnPuzzleDone", &DoneRecorder::OnPuzzleDone); }
};

// Built on first use and never deleted, so the content stays valid until the process ends.
gametest::TempContent& Content() {
    static gametest::TempContent* c = [] {
        auto* t = new gametest::TempContent();
        t->Write("Resources/BlockLayer2.template.json",
                 R"({"objects": [{"name": "BlockLayer2", "components": [{"type": "BlockLayer"}]}]})");
        return t;
    }();
    return *c;
}

}  // namespace

REGISTER_COMPONENT(DoneRecorder, Behaviour);

TEST(JigsawSecondPopControllerTest, OnePartJigsawCompletesOnItsFirstPlacement) {
    RecipeStage s(Content().Options());
    for (const char* p : {"UI/puzzle", "UI/Click", "UI/shiny", "UI/pop_up_open", "UI/pop_up_close"}) s.h.AddClip(p, 0.1f);
    auto* rec = s.view->gameObject()->AddComponent<DoneRecorder>();

    auto* root = RecipeStage::Ui("PuzzlePopup(Clone)", s.canvas->transform());
    auto* box = RecipeStage::Ui("Container", root->transform());
    auto* targets = RecipeStage::Ui("TopPoints", box->transform());
    RecipeStage::Ui("end", targets->transform());
    auto* parts = RecipeStage::Ui("TopParts", box->transform());
    auto* part = RecipeStage::Ui("p1", parts->transform());
    part->AddComponent<engine::Image>();
    auto* drag = part->AddComponent<game::CanvasDrag>();
    auto* tool = part->AddComponent<game::CollisionTriggerTool>();
    auto* points = RecipeStage::Ui("BottomPoints", box->transform());
    auto* point = RecipeStage::Ui("p1", points->transform());
    // The bottom point has the same name as the part, "p1". Its x of 200 is the value the part
    // must reach after scattering.
    point->transform()->localPosition({200, -300, 0});
    auto* slot = RecipeStage::Ui("slot", box->transform());
    auto* slotCollider = slot->AddComponent<engine::BoxCollider2D>();
    auto* done = RecipeStage::Ui("Done", box->transform())->AddComponent<engine::Image>();
    done->color({1, 1, 1, 0});

    auto* j = root->AddComponent<JigsawSecondPopController>();
    j->container = dynamic_cast<engine::RectTransform*>(box->transform());
    j->topPartsPoints = targets->transform();
    j->topParts = parts->transform();
    j->bottomPartsPoints = points->transform();
    j->totalText = RecipeStage::Ui("Total", box->transform())->AddComponent<engine::Text>();
    j->currentText = RecipeStage::Ui("Current", box->transform())->AddComponent<engine::Text>();
    j->doneImage = done;
    int finished = 0, jigsawDone = 0;
    j->OnFinished.AddListener([&] { ++finished; });
    j->jigsawFinishedEvent.AddListener([&] { ++jigsawDone; });

    // After 1.2 s the total is already written while the part still moves with its drag off. The
    // next 2.5 s bring it to x = 200 and unlock it.
    s.h.RunFor(1.2f);  // opened, scattering
    EXPECT_EQ(j->totalText->text(), "1");
    EXPECT_FALSE(drag->enabled()) << "locked while scattering";
    s.h.RunFor(2.5f);
    EXPECT_TRUE(s.h.Heard("UI/puzzle"));
    EXPECT_TRUE(drag->enabled());
    EXPECT_NEAR(part->transform()->localPosition().x, 200, 0.5f);

    // The collider is set by hand and the hover handler called directly, so the placement needs
    // neither a drag nor a physics contact.
    tool->m_currentCollider = slotCollider;
    j->OnPartHover(tool);
    s.h.RunFor(2.6f);
    // One part out of one completes the jigsaw. The part has lost its drag and the slot its
    // collider, so neither can take part in a second placement.
    EXPECT_EQ(j->m_Count, 1);
    EXPECT_EQ(j->currentText->text(), "1");
    EXPECT_EQ(part->GetComponent<game::CanvasDrag>(), nullptr);
    EXPECT_EQ(slot->GetComponent<engine::BoxCollider2D>(), nullptr);
    EXPECT_EQ(jigsawDone, 1);
    // The Ref is taken while the popup still exists and tests false once it is destroyed, where
    // the raw root pointer would dangle. By then OnFinished must have fired once.
    engine::Ref<GameObject> popup = root;
    s.h.RunFor(5.0f);
    EXPECT_FALSE(popup);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(rec->heard, (std::vector<std::string>{"OnPuzzleDone"}));
}
