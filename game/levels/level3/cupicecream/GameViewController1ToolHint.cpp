// The drag hints of the cup recipe's UI tools (the mat, the stirring spoon): the
// hint hand carries a picture of the tool from where the tool lies to where it
// goes, so that the way of the drag reads from the thing moved to its place, and
// the hand is seen holding the tool it asks for.
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/levels/level3/cupicecream/GameViewController1.h"
#include "game/levels/level3/cupicecream/GameViewController1Helpers.h"

namespace game::Level3 {

using namespace cup;

namespace {
// The stirring spoon's hint: carried onto the ice cream, then stirred to and fro
// across the cup, slowly enough to be followed.
const Vector3 kStirStroke{0.45f, 0, 0};
constexpr int kStirStrokes = 4;
constexpr float kStirStrokeSeconds = 0.37f;

engine::RectTransform* HandOf(game::BaseGameUIController* ui) { return ui ? ui->handTip.get() : nullptr; }
}  // namespace

void GameViewController1::ShowToolHint(Transform* tool, Vector3 place, Vector3 stroke, int strokes) {
    engine::RectTransform* hand = HandOf(UI());
    if (!tool || !hand || hand->gameObject()->activeSelf()) return;  // a hint already shows
    // The picture lies beneath the tool in its bar, so that a press on the tool
    // reaches the tool, and so beneath the hand.
    engine::RectTransform* pic = UI()->ToolPicture(toolHint_, tool);
    if (strokes > 0) ShowRubHand(tool, place, 0.5f, stroke, strokes, kStirStrokeSeconds, pic);
    else ShowMoveHand(tool->position(), place, 0.5f, pic);
}

// The spoon: onto the ice cream in the cup, stirred to and fro there.
void GameViewController1::ShowStirHint() {
    if (shovelTool && iceCream2 && shovelNum < 500)
        ShowToolHint(shovelTool.get(), iceCream2->position(), kStirStroke, kStirStrokes);
}

}  // namespace game::Level3
