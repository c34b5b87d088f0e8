// The drag hints of the cup recipe's UI tools (the mat, the stirring spoon): the
// hint hand carries a picture of the tool from where the tool lies to where it
// goes, so that the way of the drag reads from the thing moved to its place, and
// the hand is seen holding the tool it asks for.
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/levels/level3/cupicecream/GameViewController1.h"
#include "game/levels/level3/cupicecream/GameViewController1Helpers.h"
#include "game/tools/TouchComponents.h"

namespace game::Level3 {

using namespace cup;

namespace {
// The stirring spoon's hint: carried onto the ice cream, then stirred to and fro
// across the cup, slowly enough to be followed. Each way the hand goes this share
// of the drawn ice cream's width from its middle, so that it is seen sweeping over
// the whole cup, the stroke that fills the bar.
constexpr float kStirStrokeShare = 0.3f;
const Vector3 kStirStroke{0.45f, 0, 0};  // where the ice cream has no picture
constexpr int kStirStrokes = 4;
constexpr float kStirStrokeSeconds = 0.37f;

engine::RectTransform* HandOf(game::BaseGameUIController* ui) { return ui ? ui->handTip.get() : nullptr; }

// Whether the pointer is over the tap's own collider, the first one there.
bool PointerOver(const game::SpriteTouch* st) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam || !st->m_col || !st->m_col->enabled()) return false;
    Vector3 w = cam->ScreenToWorldPoint(engine::Input::mousePosition());
    auto hits = engine::Physics2D::OverlapPointAll({w.x, w.y}, st->layerMask);
    return !hits.empty() && hits.front() == st->m_col.get();
}
}  // namespace

// The tap itself counts a release within a moment of the press; a child who
// presses the button and holds it a while before letting go means the same tap,
// so a release over the button after a longer press is taken as the tap too.
void GameViewController1::TapMethod(Transform* on, Action action, bool IsPlayParticle) {
    SpriteClickMethod(on, std::move(action), IsPlayParticle);
    auto* st = on ? on->gameObject()->GetComponent<game::SpriteTouch>() : nullptr;
    if (!st) return;
    engine::Ref<game::SpriteTouch> rst = st;
    st->onUp().RemoveAllListeners();
    st->onUp().AddListener(engine::Bound(this, [rst] {
        if (!rst) return;
        const float held = engine::Time::realtimeSinceStartup() - rst->m_touchTimeDelta;
        // A shorter press was a tap already (and switched the collider off).
        if (held >= game::SpriteTapBase::kTapSeconds && PointerOver(rst.get())) rst->onClick().Invoke();
    }));
}

void GameViewController1::ShowToolHint(Transform* tool, Vector3 place, Vector3 stroke, int strokes) {
    engine::RectTransform* hand = HandOf(UI());
    if (!tool || !hand || hand->gameObject()->activeSelf()) return;  // a hint already shows
    // The picture lies beneath the tool in its bar, so that a press on the tool
    // reaches the tool, and so beneath the hand.
    engine::RectTransform* pic = UI()->ToolPicture(toolHint_, tool);
    if (strokes > 0) ShowRubHand(tool, place, 0.5f, stroke, strokes, kStirStrokeSeconds, pic);
    else ShowMoveHand(tool->position(), place, kCarrySeconds, pic);
}

// The spoon: onto the ice cream in the cup, stirred to and fro there.
void GameViewController1::ShowStirHint() {
    if (!shovelTool || !iceCream2 || shovelNum >= 500) return;
    Vector3 stroke = kStirStroke;
    if (auto* drawn = iceCream2->gameObject()->GetComponent<engine::SpriteRenderer>())
        stroke = Vector3(kStirStrokeShare * drawn->bounds().size().x, 0, 0);
    ShowToolHint(shovelTool.get(), iceCream2->position(), stroke, kStirStrokes);
}

}  // namespace game::Level3
