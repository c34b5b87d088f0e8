/*
 * Sends one tap position through two parallel stamps: a visible bite on the painter canvas and a
 * counting one on the PaintCompleteChecker of the same object, whose progress decides when that
 * canvas is finished. Start hands the painters their brush before any tap is handled, because the
 * checker measures with it. Update filters the taps, lets Bite do the stamping, then adds the
 * effects that depend on the running tap count and moves the particles to the tap.
 */
#include "game/tools/EatCotton.h"

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/services/AudioManager.h"
#include "game/tools/InputUtil.h"
#include "game/tools/PaintCompleteChecker.h"
#include "game/tools/RenderTexturePainter.h"

namespace game {

using engine::Vector3;

void EatCotton::Start() {
    for (auto& ref : painterCanvas) {
        auto* p = ref.get();
        if (!p) continue;
        p->brushScale = penScale;
        // Without a texture here the painter keeps its own; the scale is replaced either way.
        if (penTex) p->penTex = penTex;
        // The measure follows the bite size, whichever of the two started first.
        if (auto* c = p->gameObject()->GetComponent<PaintCompleteChecker>()) c->RefreshBrush();
    }
}

void EatCotton::Update() {
    if (!engine::Input::GetMouseButtonDown(0) || InputUtil::CheckMouseOnUI()) return;
    const Vector3 screen = engine::Input::mousePosition();
    Bite(screen);
    // Counts accepted taps, whether or not they hit a canvas: click3 plays on taps 3, 6, 9 and a
    // voice line comes on 6, 12, 18.
    ++nums;
    if (nums % 3 == 0 && click3) click3->Play();
    if (nums % 6 == 0 && !decorationSoundName.empty()) {
        const int i = engine::Random::Range(0, static_cast<int>(decorationSoundName.size()));
        AudioManager::Instance()->PlaySoundEffect("vocal/" + decorationSoundName[i], 1, 0);
    }
    auto* cam = engine::Camera::main();
    if (!cam) return;
    Vector3 world = cam->ScreenToWorldPoint(screen);
    for (auto* ps : {click.get(), click2.get()}) {
        if (!ps) continue;
        Vector3 at = world;
        at.z = ps->transform()->position().z;  // keep the crumbs' own depth
        ps->transform()->position(at);
        ps->Play();
    }
}

void EatCotton::Bite(Vector3 screenPos) {
    // Copied: Eating may change the game view's canvases while this tap is handled.
    const auto canvases = painterCanvas;
    // The loop goes on after a canvas is finished, so the remaining canvases still get this tap's
    // bite.
    for (auto& ref : canvases) {
        auto* canvas = ref.get();
        if (!canvas) continue;
        AudioManager::Instance()->PlaySoundEffect("Vo/eat", 1, 0);
        canvas->ClickDraw(screenPos, engine::Camera::main());
        auto* checker = canvas->gameObject()->GetComponent<PaintCompleteChecker>();
        if (!checker) continue;
        checker->ClickDraw(screenPos, engine::Camera::main(), false);
        if (checker->Progress() >= completeRate) {
            if (lizi) lizi->SetActive(false);
            if (auto* pt = parent.get())
                for (int i = 0; i < pt->childCount(); ++i) pt->GetChild(i)->gameObject()->SetActive(false);
            // The game view gets the canvas before this object goes inactive.
            if (basegameCon) basegameCon->Eating(canvas);
            gameObject()->SetActive(false);
        }
    }
}

void EatCotton::Describe(engine::TypeInfo<EatCotton>& t) {
    t.Field("painterCanvas", &EatCotton::painterCanvas)
        .Field("penTex", &EatCotton::penTex)
        .Field("penScale", &EatCotton::penScale)
        .Field("click", &EatCotton::click)
        .Field("click2", &EatCotton::click2)
        .Field("click3", &EatCotton::click3)
        .Field("completeRate", &EatCotton::completeRate)
        .Field("basegameCon", &EatCotton::basegameCon)
        .Field("nums", &EatCotton::nums)
        .Field("decorationSoundName", &EatCotton::decorationSoundName)
        .Field("parent", &EatCotton::parent)
        .Field("lizi", &EatCotton::lizi);
}

}  // namespace game

REGISTER_COMPONENT(game::EatCotton, Behaviour);
