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

void CopyImage(engine::Image* from, engine::Image* to) {
    if (!from || !to) return;
    to->sprite(from->sprite());
    to->color(from->color());
    to->preserveAspect(from->preserveAspect());
}

// A drawn part and its own parts take `alpha`.
void FadeWith(Transform* t, float alpha) {
    if (auto* image = t->gameObject()->GetComponent<engine::Image>()) {
        engine::Color c = image->color();
        c.a = alpha;
        image->color(c);
    }
    for (int i = 0; i < t->childCount(); ++i) FadeWith(t->GetChild(i), alpha);
}
}  // namespace

void GameViewController1::ShowToolHint(Transform* tool, Vector3 place, Vector3 stroke, int strokes) {
    engine::RectTransform* hand = HandOf(UI());
    if (!tool || !hand || hand->gameObject()->activeSelf()) return;  // a hint already shows
    engine::RectTransform* pic = ToolHintPicture(tool);
    if (strokes > 0) ShowRubHand(tool, place, 0.5f, stroke, strokes, kStirStrokeSeconds, pic);
    else ShowMoveHand(tool->position(), place, 0.5f, pic);
    FadeToolHintParts();
}

// One picture, made once, beneath the tool it shows in the tool bar (so that a
// press on the tool reaches the tool) and so beneath the hand; or, for a tool one
// of a row of alike tools, in `layer` (the hand's), so that the row keeps only its
// tools.
engine::RectTransform* GameViewController1::ToolHintPicture(Transform* tool, Transform* layer) {
    auto* toolRect = engine::ComponentCast<engine::RectTransform>(tool);
    auto* toolImage = tool->gameObject()->GetComponent<engine::Image>();
    if (!toolRect || !toolImage) return nullptr;
    if (!toolHint_) {
        engine::GameObject* go = engine::GameObject::CreateWithTransform("ToolHint", "RectTransform");
        auto* image = go->AddComponent<engine::Image>();
        image->raycastTarget(false);
        toolHint_ = engine::ComponentCast<engine::RectTransform>(go->transform());
    }
    engine::RectTransform* pic = toolHint_.get();
    pic->gameObject()->layer(tool->gameObject()->layer());
    if (layer) {
        if (pic->parent() != layer) pic->SetParent(layer, false);
    } else {
        if (pic->parent() != tool->parent()) pic->SetParent(tool->parent(), false);
        pic->SetSiblingIndex(tool->GetSiblingIndex());
    }
    pic->anchorMin({0.5f, 0.5f});
    pic->anchorMax({0.5f, 0.5f});
    pic->sizeDelta(toolRect->rect().size());
    pic->localScale(tool->localScale());
    pic->localEulerAngles(tool->localEulerAngles());
    CopyImage(toolImage, pic->gameObject()->GetComponent<engine::Image>());
    // The tool's drawn parts (the mat's stripes) ride with it.
    while (pic->childCount() > 0) engine::Object::DestroyImmediate(pic->GetChild(0)->gameObject());
    for (int i = 0; i < tool->childCount(); ++i) {
        Transform* part = tool->GetChild(i);
        auto* partRect = engine::ComponentCast<engine::RectTransform>(part);
        auto* partImage = part->gameObject()->GetComponent<engine::Image>();
        if (!partRect || !partImage || !part->gameObject()->activeSelf()) continue;
        engine::GameObject* go = engine::GameObject::CreateWithTransform(part->gameObject()->name(), "RectTransform");
        go->layer(pic->gameObject()->layer());
        go->transform()->SetParent(pic, false);
        auto* r = engine::ComponentCast<engine::RectTransform>(go->transform());
        r->anchorMin(partRect->anchorMin());
        r->anchorMax(partRect->anchorMax());
        r->sizeDelta(partRect->sizeDelta());
        r->anchoredPosition(partRect->anchoredPosition());
        r->localScale(part->localScale());
        r->localEulerAngles(part->localEulerAngles());
        auto* image = go->AddComponent<engine::Image>();
        image->raycastTarget(false);
        CopyImage(partImage, image);
    }
    return pic;
}

// The hand carries the picture and fades it with itself; its drawn parts (the
// mat's stripes) fade with it each frame.
void GameViewController1::FadeToolHintParts() {
    engine::RectTransform* pic = toolHint_.get();
    if (!pic || !pic->gameObject()->activeInHierarchy()) return;
    auto* image = pic->gameObject()->GetComponent<engine::Image>();
    if (!image) return;
    for (int i = 0; i < pic->childCount(); ++i) FadeWith(pic->GetChild(i), image->color().a);
}

// The spoon: onto the ice cream in the cup, stirred to and fro there.
void GameViewController1::ShowStirHint() {
    if (shovelTool && iceCream2 && shovelNum < 500)
        ShowToolHint(shovelTool.get(), iceCream2->position(), kStirStroke, kStirStrokes);
}

}  // namespace game::Level3
