#include "tests/play/HintDriver.h"

#include <gtest/gtest.h>

#include "engine/platform/PlatformOverlay.h"
#include "tests/play/PlayHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/time/Time.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/flow/BlockLayer.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/SlideRoundPopUp.h"
#include "game/tools/BaseTool.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/SpriteDrag.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/tools/TouchComponents.h"
#include "game/services/DisplaySpriteFrames.h"
#include "game/tools/PaintCompleteChecker.h"
#include "game/tools/RenderTexturePainter.h"

namespace playtest {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

game::BaseGameUIController* Ui() {
    game::GamePageManager* page = game::GamePageManager::gamePageInstance();
    return page ? page->baseGameUIController.get() : nullptr;
}

bool Shown(const Transform* t) { return t && t->gameObject()->activeInHierarchy(); }

bool ShownRect(const engine::RectTransform* t) { return t && t->gameObject()->activeInHierarchy(); }

float Distance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

HintDriver::HintDriver(engine::testing::Harness& h) : h_(h) {}

void HintDriver::ShootEachNext(const std::string& dir) {
    std::filesystem::create_directories(dir);
    onAction = [dir, shot = 0](const std::string& a) mutable {
        if (a != "next") return;
        char name[64];
        std::snprintf(name, sizeof name, "/%02d.png", ++shot);
        engine::RenderSystem::SaveScreenshot(dir + name);
    };
}

bool HintDriver::Blocked() { return GameObject::FindObjectOfType<game::BlockLayer>() != nullptr; }

void HintDriver::TapUi(GameObject* go) {
    if (drawnTaps) {
        std::string path;
        for (Transform* t = go->transform(); t; t = t->parent()) path = "/" + t->gameObject()->name() + path;
        if (std::string why = play::WhyNotTappable(h_, path); !why.empty()) unreached_.push_back(why);
    }
    h_.Tap(go);
}

void HintDriver::Did(const std::string& what) {
    actions_.push_back(what);
    if (onAction) onAction(what);
}

bool HintDriver::Step() {
    // A full-screen advert is closed by its button, as a parent would.
    if (engine::platform::PlatformOverlay::Get().fullScreenShowing()) {
        play::CloseAdvertIfShown(h_);
        Did("advert closed");
        return true;
    }
    if (Blocked()) {
        h_.Step();
        return false;
    }
    if (Popup() || TapHint() || ArcHint() || MovingHand() || NextButton() || IconBar() || ToldStep()) return true;
    h_.Step();
    return false;
}

bool HintDriver::PlayUntil(const std::function<bool()>& pred, float maxSeconds) {
    const int maxFrames = static_cast<int>(maxSeconds / h_.frameTime());
    const int start = engine::Time::frameCount();
    while (!pred()) {
        if (engine::Time::frameCount() - start > maxFrames) return false;
        Step();
    }
    return true;
}

void HintDriver::HoldWhile(Vector2 screen, const std::function<bool()>& holding, float maxSeconds) {
    h_.TouchDown(screen);
    h_.Step();
    const int frames = static_cast<int>(maxSeconds / h_.frameTime());
    for (int i = 0; i < frames && holding(); ++i) h_.Step();
    h_.TouchUp(screen);
    h_.Step();
}

// ---- what the screen offers ------------------------------------------------------------------

bool HintDriver::Popup() {
    for (auto* popup : GameObject::FindObjectsOfType<game::SlideRoundPopUp>()) {
        if (!popup->round || !popup->round->gameObject()->activeInHierarchy()) continue;
        if (std::find(badValves_.begin(), badValves_.end(), engine::Ref<game::SlideRoundPopUp>(popup)) != badValves_.end())
            continue;  // reported once already
        engine::Ref<game::SlideRoundPopUp> p = popup;
        // Held until the gauge is full; a gauge that is full at once is a fault of the popup.
        if (std::string why = play::HoldValve(h_, popup, 15); !why.empty()) {
            ADD_FAILURE() << "hint driver, valve popup: " << why;
            if (p) badValves_.push_back(p);
            Did("valve failed");
            return true;
        }
        Did("valve");
        return true;
    }
    return false;
}

bool HintDriver::TapHint() {
    game::BaseGameUIController* ui = Ui();
    if (!ui || !ShownRect(ui->handClickTip.get())) return false;
    Transform* tip = ui->handClickTip.get();
    const Vector2 screen = h_.WorldToScreen(tip->position());
    Transform* ring = tip->Find("Quan");
    if (Shown(ring)) {
        // The hand hides at the press; the ring stays until the hold is complete.
        engine::Ref<Transform> rr = ring;
        HoldWhile(screen, [rr] { return rr && rr->gameObject()->activeSelf(); }, 15);
        Did("hold " + tip->gameObject()->name());
        return true;
    }
    h_.TapScreen(screen);
    Did("tap");
    return true;
}

bool HintDriver::ArcHint() {
    game::BaseGameUIController* ui = Ui();
    if (!ui || !ShownRect(ui->arcClickTip.get())) return false;
    h_.TapScreen(h_.WorldToScreen(ui->arcClickTip->position()));
    Did("press");
    return true;
}

bool HintDriver::MovingHand() {
    game::BaseGameUIController* ui = Ui();
    if (!ui || !ShownRect(ui->handTip.get())) return false;
    engine::Ref<engine::RectTransform> hand = ui->handTip.get();
    // Watch more than one pass: the hand rests at its start while it fades in,
    // moves, rests at its end while it fades out, and jumps back to the start.
    std::vector<Vector3> trace{hand->position()};
    for (int i = 0; i < 90; ++i) {
        h_.Step();
        if (!hand || !hand->gameObject()->activeInHierarchy()) return true;  // the game moved on
        trace.push_back(hand->position());
    }
    std::vector<Vector3> rests;
    for (size_t i = 1; i < trace.size(); ++i) {
        if (Distance(trace[i], trace[i - 1]) > 1e-4f) continue;
        bool known = false;
        for (auto& r : rests) known = known || Distance(r, trace[i]) < 0.05f;
        if (!known) rests.push_back(trace[i]);
    }
    if (rests.size() != 2) return true;  // not a moving hint after all: look again
    const float d = Distance(rests[0], rests[1]);
    Vector3 start = rests[0], end = rests[1];
    for (size_t i = 1; i + 1 < trace.size(); ++i) {
        const bool resting = Distance(trace[i], trace[i - 1]) <= 1e-4f;
        const float step = Distance(trace[i + 1], trace[i]);
        if (!resting || step <= 1e-4f) continue;
        // Leaving a rest: a small step starts the pass, a jump restarts it.
        const bool fromFirst = Distance(trace[i], rests[0]) < 0.05f;
        const bool isStart = step < 0.5f * d;
        start = (fromFirst == isStart) ? rests[0] : rests[1];
        end = (fromFirst == isStart) ? rests[1] : rests[0];
        break;
    }
    // A tool under the hint's start is carried; otherwise the finger slides.
    GameObject* tool = nullptr;
    const Vector2 s = h_.WorldToScreen(start);
    for (game::BaseTool* t : GameObject::FindObjectsOfType<game::BaseTool>()) {
        auto* rt = engine::ComponentCast<engine::RectTransform>(t->transform());
        if (!rt || !t->gameObject()->activeInHierarchy()) continue;
        if (engine::RectTransformUtility::RectangleContainsScreenPoint(rt, s, engine::Camera::main())) {
            tool = t->gameObject();
            break;
        }
    }
    if (tool) {
        DragTool(tool, end);
        Did("drag " + tool->name());
    } else {
        PressDrag(start, end);
        char what[96];
        std::snprintf(what, sizeof what, "slide %.2f,%.2f -> %.2f,%.2f", start.x, start.y, end.x, end.y);
        Did(what);
    }
    return true;
}

void HintDriver::PressDrag(Vector3 from, Vector3 to) {
    const Vector2 a = h_.WorldToScreen(from), b = h_.WorldToScreen(to);
    h_.TouchDown(a);
    h_.Step();
    const int steps = 24;
    for (int i = 1; i <= steps; ++i) {
        h_.TouchMove(a + (b - a) * (float(i) / steps));
        h_.Step();
    }
    // A little past the end and back, as a finger settles.
    h_.TouchMove(b + (b - a) * 0.05f);
    h_.Step();
    h_.TouchMove(b);
    h_.Step(3);
    h_.TouchUp(b);
    h_.Step();
}

void HintDriver::DragTool(GameObject* tool, Vector3 end) {
    engine::Ref<GameObject> rt = tool;
    auto* drag = tool->GetComponent<game::CanvasDrag>();
    engine::Ref<game::CanvasDrag> rd = drag;
    const Vector2 a = h_.ScreenPointOf(tool), b = h_.WorldToScreen(end);
    h_.TouchDown(a);
    h_.Step();
    const int steps = 20;
    for (int i = 1; i <= steps; ++i) {
        h_.TouchMove(a + (b - a) * (float(i) / steps));
        h_.Step();
    }
    // To and fro over the target until the tool is done with it.
    auto working = [rt, rd] {
        return rt && rt->activeInHierarchy() && rd && rd->enabled() && rd->canDrag() && rd->isDragging();
    };
    for (int i = 0; i < 600 && working(); ++i) {
        const float dx = (i % 2 == 0 ? 14.0f : -14.0f);
        h_.TouchMove(b + Vector2(dx, (i % 4 < 2) ? 6.0f : -6.0f));
        h_.Step();
    }
    h_.TouchUp(b);
    h_.Step();
}

bool HintDriver::NextButton() {
    game::BaseGameUIController* ui = Ui();
    if (!ui || !ShownRect(ui->btnNext.get()) || ui->btnNext->localScale().x < 0.5f) return false;
    if (engine::tween::IsTweening(ui->btnNext.get())) return false;  // still popping up
    TapUi(ui->btnNext->gameObject());
    Did("next");
    return true;
}

bool HintDriver::IconBar() {
    game::BaseGameUIController* ui = Ui();
    if (!ui) return false;
    const std::pair<engine::RectTransform*, engine::RectTransform*> bars[] = {
        {ui->bottomSecondBar.get(), ui->m_BottomSecondContent.get()}, {ui->secondBar.get(), ui->m_SecondContent.get()}};
    for (auto [bar, content] : bars) {
        if (!ShownRect(bar) || !ShownRect(content)) continue;
        if (std::fabs(bar->anchoredPosition().x) > 1 || engine::tween::IsTweening(bar)) continue;  // still sliding
        for (int g = 0; g < content->childCount(); ++g) {
            auto* group = engine::ComponentCast<engine::RectTransform>(content->GetChild(g));
            if (!ShownRect(group) || std::fabs(group->anchoredPosition().x) > 1) continue;
            // After a choice, give the game time to offer Next before choosing again.
            if (group->gameObject() == lastGroup_.get() && engine::Time::time() - lastChoice_ < 6) continue;
            for (int i = 0; i < group->childCount(); ++i) {
                GameObject* icon = group->GetChild(i)->gameObject();
                const std::string& n = icon->name();
                if (!icon->activeInHierarchy() || (n.size() > 2 && n.compare(n.size() - 2, 2, "_0") == 0)) continue;
                // A chosen icon is not chosen again (a second tap would switch it off).
                if (auto* toggle = icon->GetComponent<engine::Toggle>(); toggle && toggle->isOn()) continue;
                // Let the bar settle, as a child waits for it to stop.
                if (++barStill_ < 10) {
                    h_.Step();
                    return true;
                }
                barStill_ = 0;
                lastGroup_ = group->gameObject();
                lastChoice_ = engine::Time::time();
                TapUi(icon);
                Did("icon " + n);
                return true;
            }
        }
    }
    return false;
}

bool HintDriver::ToldStep() {
    for (auto& [t, what] : told_)
        if (t && t()) {
            ++toldSteps_;
            Did("told " + what);
            return true;
        }
    return false;
}

std::map<std::string, int> HintDriver::toldByKind() const {
    std::map<std::string, int> kinds;
    for (const std::string& a : actions_)
        if (a.rfind("told ", 0) == 0) ++kinds[a.substr(5)];
    return kinds;
}

void TellFinale(HintDriver& driver) {
    driver.Tell([&driver] {
        GameObject* door = GameObject::Find("/GameView/TransportCar/Car/1");
        if (!door || !door->activeInHierarchy()) return false;
        auto* game = game::GamePageManager::gamePageInstance();
        game::BaseGameViewController* view = game ? game->baseGameViewController.get() : nullptr;
        if (!view || view->boxCount > 3) return false;
        GameObject* box = GameObject::Find("/GameView/TransportCar/Box" + std::to_string(view->boxCount));
        auto* drag = box ? box->GetComponent<game::SpriteDrag>() : nullptr;
        if (!drag || !drag->enabled() || !box->activeInHierarchy() || engine::tween::IsTweening(box->transform()))
            return false;
        driver.PressDrag(box->transform()->position(), door->transform()->position());
        return true;
    }, "truck box");
}

void TellEating(HintDriver& driver) {
    driver.Tell([&driver] {
        GameObject* button = GameObject::Find("/Canvas/EatUI/TapToEat");
        if (!button || !button->activeInHierarchy() || HintDriver::Blocked()) return false;
        auto* frames = button->GetComponent<game::DisplaySpriteFrames>();
        if ((frames && frames->displayIndex != 0) || button->transform()->localScale().x < 50) return false;
        // Its decoration goes at the tap, while the button shrinks away.
        Transform* shine = button->transform()->childCount() > 0 ? button->transform()->GetChild(0) : nullptr;
        if (shine && !shine->gameObject()->activeSelf()) return false;
        driver.harness().Tap(button);
        return true;
    }, "tap to eat");
    driver.Tell([&driver] {
        GameObject* pic = GameObject::Find("/GameView/EatPic");
        Transform* tool = pic && pic->activeInHierarchy() ? pic->transform()->Find("EatTool") : nullptr;
        if (!tool || !tool->gameObject()->activeInHierarchy() || HintDriver::Blocked()) return false;
        engine::Ref<Transform> rt = tool;
        auto bite = [&driver](Vector3 at) {
            driver.harness().Tap(at);
            driver.harness().Step(2);
        };
        // Where its checker counts the bites, when it has points; else all over the picture's quad (its
        // canvas at 100 pixels a unit, centred on the object), row by row.
        auto* checker = pic->GetComponent<game::PaintCompleteChecker>();
        if (auto* data = checker ? checker->checkData.get() : nullptr; data && !data->checkPoints.empty()) {
            for (const engine::Vector2& p : data->checkPoints)
                if (rt && rt->gameObject()->activeInHierarchy())
                    bite(pic->transform()->TransformPoint(Vector3(p.x, p.y, 0)));
            return true;
        }
        auto* painter = pic->GetComponent<game::RenderTexturePainter>();
        const Vector3 scale = pic->transform()->lossyScale();
        const float w = (painter ? painter->canvasWidth() : 300) / 100.0f * scale.x;
        const float hgt = (painter ? painter->canvasHeight() : 300) / 100.0f * scale.y;
        const Vector3 c = pic->transform()->position();
        for (int k = 0; k < 49 && rt && rt->gameObject()->activeInHierarchy(); ++k)
            bite(c + Vector3(w * ((k % 7) / 6.0f - 0.5f) * 0.9f, hgt * ((k / 7) / 6.0f - 0.5f) * 0.9f, 0));
        return true;
    }, "bites");
}

}  // namespace playtest
