#include "tests/play/HintDriver.h"

#include <gtest/gtest.h>

#include "engine/platform/PlatformOverlay.h"
#include "tests/play/ExpectedRefusals.h"
#include "tests/play/PlayHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Placeholder.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/time/Time.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/flow/BlockLayer.h"
#include "game/flow/GamePageManager.h"
#include "game/flow/Loading.h"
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
// The scenes draw the hint hand 96 px high (a little less while it presses); one
// drawn smaller than this is a hand shrunk by what it was left at or put under.
constexpr float kMinHintHandPixels = 72;

game::BaseGameUIController* Ui() {
    game::GamePageManager* page = game::GamePageManager::gamePageInstance();
    return page ? page->baseGameUIController.get() : nullptr;
}

bool Shown(const Transform* t) { return t && t->gameObject()->activeInHierarchy(); }

bool ShownRect(const engine::RectTransform* t) { return t && t->gameObject()->activeInHierarchy(); }

float Distance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

HintDriver::HintDriver(engine::testing::Harness& h) : h_(h) { scene_ = play::ActiveScene(); }

HintDriver::~HintDriver() {
    for (const std::string& e : expected_)
        if (std::find(expectedMet_.begin(), expectedMet_.end(), e) == expectedMet_.end())
            std::cout << "hint driver: the expected refusal \"" << e << "\" was not met (mended?)\n";
    for (const ExpectedRefusal& e : ExpectedRefusals())
        if (scene_ == e.scene && std::find(expectedMet_.begin(), expectedMet_.end(), e.part) == expectedMet_.end())
            std::cout << "hint driver: the expected refusal \"" << e.scene << ": " << e.part
                      << "\" was not met in this run (mended, or not reached)\n";
    if (checkPresses && (reachedMap_ || play::ActiveScene() == "MapPage")) WriteContactSheet();
}

// ---- the drawn check ----------------------------------------------------------------------

namespace {

std::string PathOf(const GameObject* go) {
    std::string path;
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) path = "/" + t->gameObject()->name() + path;
    return path;
}

// Beside the test program, in the build folder.
std::filesystem::path ShotFolder(const std::string& sub) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::filesystem::path dir = (ec ? std::filesystem::current_path() : exe.parent_path()) / "screenshots" / sub;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

// The eat scene's bite picture while its bite tool is out, else null. It takes a
// bite at any press where it is drawn (no collider of its own), so a tapping hand
// shown then points at the food.
GameObject* BitePicture() {
    GameObject* pic = GameObject::Find("/GameView/EatPic");
    Transform* tool = pic && pic->activeInHierarchy() ? pic->transform()->Find("EatTool") : nullptr;
    return tool && tool->gameObject()->activeInHierarchy() ? pic : nullptr;
}

}  // namespace

std::string HintDriver::Refuse(const std::string& why, const std::string& what) {
    const std::string scene = play::ActiveScene();
    const std::string line = scene + ": " + what + ": " + why;
    refused_.push_back(line);
    for (const std::string& e : expected_)
        if (why.find(e) != std::string::npos) {
            if (std::find(expectedMet_.begin(), expectedMet_.end(), e) == expectedMet_.end()) expectedMet_.push_back(e);
            std::cout << "hint driver: expected refusal: " << line << "\n";
            return why;
        }
    for (const ExpectedRefusal& e : ExpectedRefusals())
        if (scene == e.scene && why.find(e.part) != std::string::npos) {
            if (std::find(expectedMet_.begin(), expectedMet_.end(), e.part) == expectedMet_.end()) expectedMet_.push_back(e.part);
            std::cout << "hint driver: expected refusal (" << e.why << "): " << line << "\n";
            return why;
        }
    ++unexpected_;
    char name[96];
    std::snprintf(name, sizeof name, "%s_%02d.png", scene.c_str(), unexpected_);
    const std::string shot = (ShotFolder("refused") / name).string();
    const bool saved = engine::RenderSystem::SaveScreenshot(shot);
    if (failOnRefusal)
        ADD_FAILURE() << "hint driver: a child could not do this: " << line << "\n  screenshot: " << (saved ? shot : "(not written)");
    else
        std::cout << "hint driver: refused: " << line << " (screenshot " << shot << ")\n";
    return why;
}

std::string HintDriver::Seen(const std::function<std::string()>& check) {
    if (!checkPresses) return "";
    // As a child waits for a passing wave or a sliding tray: looked at again for up
    // to a second before the press counts as refused.
    // What is off the screen or outside its picture stays so: only what is covered is waited for.
    auto passing = [](const std::string& w) {
        return w.find("covered") != std::string::npos || w.find("loading overlay") != std::string::npos;
    };
    std::string why = check();
    for (int i = 0; i < 10 && !why.empty() && passing(why); ++i) {
        h_.Step(6);
        why = check();
    }
    Snapshot();
    return why;
}

std::string HintDriver::CheckPressOn(GameObject* target, Vector2 screen, const std::string& what) {
    engine::Ref<GameObject> t = target;
    const std::string why = Seen([&] { return play::WhyNotDrawnAt(h_, t.get(), screen); });
    return why.empty() ? why : Refuse(why, what);
}

std::string HintDriver::CheckPress(Vector2 screen, const std::string& what) {
    const std::string why = Seen([&] {
        GameObject* target = play::PressedAt(h_, screen);
        if (target) return play::WhyNotDrawnAt(h_, target, screen);
        std::string off = play::WhyNotOnScreen(h_, screen);
        if (!off.empty()) return off;
        char at[64];
        std::snprintf(at, sizeof at, "(%.0f, %.0f)", screen.x, screen.y);
        return std::string("nothing at ") + at + " takes the press";
    });
    return why.empty() ? why : Refuse(why, what);
}

std::string HintDriver::CheckSlide(Vector2 a, Vector2 b, const std::string& what) {
    if (!checkPresses) return "";
    if (std::string why = play::WhyNotOnScreen(h_, a); !why.empty()) {
        Snapshot();
        return Refuse(why, what);
    }
    // A finger slid across a mark may start beside it: the slide is seen when, at
    // its start or at some point along it, the press reaches an object seen there.
    const std::string why = Seen([&] {
        std::string first;
        constexpr int kSamples = 32;  // a thin mark across the path lies between few of them
        for (int i = 0; i <= kSamples; ++i) {
            const Vector2 p = a + (b - a) * (float(i) / kSamples);
            GameObject* target = play::PressedAt(h_, p);
            if (!target) continue;
            const std::string w = play::WhyNotDrawnAt(h_, target, p);
            if (w.empty()) return w;
            if (first.empty()) first = w;
        }
        return first.empty() ? std::string("nothing along the slide takes the press") : first;
    });
    if (!why.empty()) return Refuse(why, what);
    return CheckEnd(b, what);
}

void HintDriver::CheckHand(GameObject* hand) {
    if (!checkPresses || !hand) return;
    // A cover passing over the hand (a wave, a card sliding by) is waited for a moment.
    engine::Ref<GameObject> rh = hand;
    std::string why = play::WhyHintHandHidden(h_, hand);
    for (int i = 0; i < 5 && !why.empty() && rh && rh->activeInHierarchy(); ++i) {
        h_.Step(6);
        why = rh && rh->activeInHierarchy() ? play::WhyHintHandHidden(h_, rh.get()) : "";
    }
    if (!why.empty()) Refuse(why, "see the hint");
    if (rh && rh->activeInHierarchy())
        if (std::string small = play::WhyHintHandTooSmall(rh.get(), kMinHintHandPixels); !small.empty())
            Refuse(small, "see the hint");
}

void HintDriver::CheckHandBeside(GameObject* hand, Vector2 point) {
    if (!checkPresses || !hand) return;
    GameObject* target = play::PressedAt(h_, point);
    if (std::string why = play::WhyHandCoversTarget(h_, hand, target); !why.empty()) Refuse(why, "see what the hint points at");
}

void HintDriver::CheckRingsAt(Transform* tip, Vector2 point) {
    if (!checkPresses || !tip) return;
    // A ring the tapping hand shows says "press here": it is drawn centred where
    // the press goes, or a child presses the ring and nothing happens.
    for (const char* name : {"Arrows", "SpriteArrows", "Quan"}) {
        auto* ring = engine::ComponentCast<engine::RectTransform>(tip->Find(name));
        if (!ring || !ring->gameObject()->activeInHierarchy()) continue;
        Vector3 corners[4];
        ring->GetWorldCorners(corners);
        Vector2 c{0, 0};
        for (const Vector3& k : corners) c = c + h_.WorldToScreen(k) * 0.25f;
        if (std::hypot(c.x - point.x, c.y - point.y) > 4)
            Refuse("its ring " + std::string(name) + " is drawn at (" + std::to_string(int(c.x)) + ", " +
                       std::to_string(int(c.y)) + "), away from the point pressed",
                   "see where to press");
    }
}

std::string HintDriver::CheckEnd(Vector2 screen, const std::string& what) {
    if (!checkPresses) return "";
    const std::string why = play::WhyNotOnScreen(h_, screen);
    return why.empty() ? why : Refuse("its end: " + why, what);
}

void HintDriver::TapObject(GameObject* go) {
    const Vector2 at = h_.ScreenPointOf(go);
    CheckPressOn(go, at, "tap " + PathOf(go));
    h_.TapScreen(at);
}

void HintDriver::Bites(const std::vector<Vector3>& points, GameObject* on, int stepsAfter,
                       const std::function<bool()>& going) {
    engine::Ref<GameObject> food = on;
    std::string first;
    int seen = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector3& p = points[i];
        if (!going()) return;
        const Vector2 at = h_.WorldToScreen(p);
        // The first bite waits, as a child does, for what passes over the food.
        const std::string why = !checkPresses ? std::string()
                                : i == 0      ? Seen([&] { return play::WhyNotDrawnAt(h_, food.get(), at); })
                                              : play::WhyNotDrawnAt(h_, food.get(), at);
        if (!why.empty()) {
            if (first.empty()) first = why;
            continue;
        }
        ++seen;
        Snapshot();
        h_.TapScreen(at);
        h_.Step(stepsAfter);
    }
    if (seen > 0 || !going()) return;
    // The food is seen at none of the points: bitten all the same, and reported.
    Refuse(first.empty() ? "no point to bite" : first, "bite");
    for (const Vector3& p : points) {
        if (!going()) return;
        h_.TapScreen(h_.WorldToScreen(p));
        h_.Step(stepsAfter);
    }
}

bool HintDriver::Idle() { return !Blocked() && !game::Loading::current(); }

void HintDriver::TapAt(Vector3 world, GameObject* on) {
    const Vector2 at = h_.WorldToScreen(world);
    if (on) CheckPressOn(on, at, "tap " + PathOf(on));
    else CheckPress(at, "tap");
    h_.TapScreen(at);
}

// ---- the contact sheet ---------------------------------------------------------------------

namespace {
constexpr int kThumbW = 128, kThumbH = 189, kLabelH = 22, kColumns = 10;
}

void HintDriver::Snapshot() {
    if (!checkPresses) return;
    // The frame on the screen now (the check leaves the whole frame drawn).
    const uint32_t* fb = engine::RenderSystem::framebuffer();
    const int w = engine::RenderSystem::framebufferWidth(), hgt = engine::RenderSystem::framebufferHeight();
    if (!fb || w <= 0 || hgt <= 0) return;
    pending_.assign(size_t(kThumbW) * kThumbH, 0);
    for (int y = 0; y < kThumbH; ++y)
        for (int x = 0; x < kThumbW; ++x) pending_[size_t(y) * kThumbW + x] = fb[size_t(y * hgt / kThumbH) * w + x * w / kThumbW];
}

void HintDriver::WriteContactSheet() {
    if (thumbs_.empty() || scene_.empty()) return;
    // Only a recipe's own play test writes its sheet (other tests start the
    // recipe part-way and would leave a sheet of part of it).
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test || std::string(test->test_suite_name()).find(scene_) == std::string::npos) return;
    const int rows = (static_cast<int>(thumbs_.size()) + kColumns - 1) / kColumns;
    const int cellW = kThumbW + 4, cellH = kThumbH + kLabelH + 4;
    const int w = kColumns * cellW, hgt = std::min(8192, rows * cellH);
    auto* sheet = new engine::Texture2D(w, hgt);
    std::vector<engine::Color> bg(size_t(w) * hgt, engine::Color(0.93f, 0.93f, 0.93f, 1));
    sheet->SetPixels(bg);
    for (size_t i = 0; i < thumbs_.size(); ++i) {
        const int cx = int(i % kColumns) * cellW + 2;
        const int top = hgt - int(i / kColumns) * cellH - 2;  // rows bottom-up: the first row at the top
        const int y0 = top - kThumbH;
        if (y0 - kLabelH < 0) break;
        const Thumb& t = thumbs_[i];
        for (int y = 0; y < kThumbH; ++y)
            for (int x = 0; x < kThumbW; ++x)
                sheet->SetPixel(cx + x, y0 + y, engine::UnpackRGBA(t.pixels[size_t(y) * kThumbW + x]));
        // Two lines of 21 characters under the picture.
        const std::string a = t.label.substr(0, 21), b = t.label.size() > 21 ? t.label.substr(21, 21) : "";
        engine::DrawLabel(sheet, a, cx + 1, y0 - 10, 1, engine::Color(0, 0, 0, 1));
        if (!b.empty()) engine::DrawLabel(sheet, b, cx + 1, y0 - 20, 1, engine::Color(0, 0, 0, 1));
    }
    sheet->Apply();
    const std::string path = (ShotFolder("contact") / (scene_ + ".png")).string();
    std::ofstream out(path, std::ios::binary);
    const std::string png = sheet->EncodeToPNG();
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    engine::Object::DestroyImmediate(sheet);
    std::cout << "hint driver: contact sheet of " << thumbs_.size() << " steps: " << path << "\n";
}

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
        const std::string path = PathOf(go);
        std::string why = Seen([&] { return play::WhyNotTappable(h_, path); });
        if (!why.empty()) {
            unreached_.push_back(why);
            Refuse(why, "tap " + path);
        }
    }
    h_.Tap(go);
}

void HintDriver::Did(const std::string& what) {
    actions_.push_back(what);
    if (pending_.empty() && checkPresses) {
        engine::RenderSystem::RenderFrameNow();
        Snapshot();
    }
    char n[16];
    std::snprintf(n, sizeof n, "%zu ", actions_.size());
    thumbs_.push_back({std::move(pending_), n + what});
    pending_.clear();
    // A veil shown over the screen must reach all its edges (each veil reported once).
    if (checkPresses)
        for (const std::string& why : play::VeilsShortOfTheScreen(h_, false)) {
            const std::string veil = why.substr(0, why.find(" stops short"));
            if (std::find(veilsReported_.begin(), veilsReported_.end(), veil) != veilsReported_.end()) continue;
            veilsReported_.push_back(veil);
            Refuse(why, "see the screen");
        }
    if (play::ActiveScene() == "MapPage") reachedMap_ = true;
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
        // The popup as the press meets it, its hint hand on the wheel, is kept for a look.
        bool shot = !checkPresses;
        auto check = [this, &shot](GameObject* valve, Vector2 at) {
            if (!shot) {
                shot = true;
                char name[96];
                std::snprintf(name, sizeof name, "%s_%02d.png", play::ActiveScene().c_str(), ++valveShots_);
                engine::RenderSystem::RenderFrameNow();
                engine::RenderSystem::SaveScreenshot((ShotFolder("valve") / name).string());
            }
            CheckPressOn(valve, at, "hold the valve");
        };
        if (std::string why = play::HoldValve(h_, popup, 15, check); !why.empty()) {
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
    engine::Ref<engine::RectTransform> shown = ui->handClickTip.get();
    CheckHand(shown->gameObject());
    if (!ShownRect(shown.get())) return true;  // the game moved on
    Transform* tip = shown.get();
    const Vector2 screen = h_.WorldToScreen(tip->position());
    if (GameObject* food = BitePicture()) {
        if (checkPresses)
            if (std::string why = play::WhyHandCoversTarget(h_, tip->gameObject(), food); !why.empty())
                Refuse(why, "see what the hint points at");
        CheckPressOn(food, screen, "bite");
        h_.TapScreen(screen);
        Did("bite");
        return true;
    }
    CheckHandBeside(tip->gameObject(), screen);
    CheckRingsAt(tip, screen);
    Transform* ring = tip->Find("Quan");
    if (Shown(ring)) {
        // The hand hides at the press; the ring stays until the hold is complete.
        engine::Ref<Transform> rr = ring;
        CheckPress(screen, "hold " + tip->gameObject()->name());
        HoldWhile(screen, [rr] { return rr && rr->gameObject()->activeSelf(); }, 15);
        Did("hold " + tip->gameObject()->name());
        return true;
    }
    CheckPress(screen, "tap");
    h_.TapScreen(screen);
    Did("tap");
    return true;
}

bool HintDriver::ArcHint() {
    game::BaseGameUIController* ui = Ui();
    if (!ui || !ShownRect(ui->arcClickTip.get())) return false;
    engine::Ref<engine::RectTransform> shown = ui->arcClickTip.get();
    CheckHand(shown->gameObject());
    if (!ShownRect(shown.get())) return true;  // the game moved on
    const Vector2 at = h_.WorldToScreen(ui->arcClickTip->position());
    CheckHandBeside(shown->gameObject(), at);
    CheckPress(at, "press");
    h_.TapScreen(at);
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
    bool looked = false;  // at the hand, once it has faded in
    for (int i = 0; i < 90; ++i) {
        h_.Step();
        if (!hand || !hand->gameObject()->activeInHierarchy()) return true;  // the game moved on
        trace.push_back(hand->position());
        auto* image = hand->gameObject()->GetComponent<engine::Image>();
        if (!looked && image && image->color().a >= 0.9f) {
            looked = true;
            const Vector3 at = hand->position();
            CheckHand(hand->gameObject());
            if (!hand || !hand->gameObject()->activeInHierarchy()) return true;
            if (Distance(at, hand->position()) > 1e-4f) {  // the look took frames: trace anew
                trace.assign(1, hand->position());
                i = 0;
            }
        }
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
    // A child starts where the hand starts, once it is there again (its body then
    // lies beside the start, not on it).
    for (int i = 0; i < 180 && hand && hand->gameObject()->activeInHierarchy() && Distance(hand->position(), start) > 0.05f; ++i)
        h_.Step();
    if (!hand || !hand->gameObject()->activeInHierarchy()) return true;  // the game moved on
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
    CheckSlide(a, b, "slide");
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
    CheckPressOn(tool, a, "drag " + tool->name());
    CheckEnd(b, "drag " + tool->name());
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
    for (auto& t : told_)
        if (t.act && t.act()) {
            ++toldSteps_;
            std::cout << "hint driver: told step \"" << t.what << "\" in " << play::ActiveScene() << ": "
                      << (t.why.empty() ? std::string("the game shows no cue for it") : t.why) << "\n";
            Did("told " + t.what);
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
    // Every truck box has the moving hand (it comes back for each box left), and
    // packing, the door, the ride and the shop have their hints: nothing to tell.
    (void)driver;
}


}  // namespace playtest
