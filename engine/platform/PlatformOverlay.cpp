#include "engine/platform/PlatformOverlay.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/PerEngine.h"
#include "engine/input/Input.h"
#include "engine/platform/OverlayDraw.h"
#include "engine/render/Renderable.h"
#include "engine/time/Time.h"

namespace engine::platform {

PlatformOverlay& PlatformOverlay::Get() { return PerEngine<PlatformOverlay>(); }

PlatformOverlay::PlatformOverlay() {
    if (Engine* e = Engine::Current()) {
        hooks_.push_back(e->AddHook(Phase::FrameStart, 40, [this] { HandleInput(); }));
        // Asked last, after every camera and canvas.
        overlaySource_ = RenderHooks::AddOverlaySource(1 << 20, [this](const CameraView& screen, DrawList& out) {
            Submit(screen, out);
        });
    }
}

PlatformOverlay::~PlatformOverlay() = default;  // hooks die with the engine

void PlatformOverlay::ShowToast(const std::string& text, float seconds) {
    toasts_.push_back({text, Time::realtimeSinceStartup() + static_cast<double>(seconds)});
}

std::vector<std::string> PlatformOverlay::visibleToasts() const {
    std::vector<std::string> out;
    double now = Time::realtimeSinceStartup();
    for (auto& t : toasts_)
        if (t.until > now) out.push_back(t.text);
    return out;
}

void PlatformOverlay::ShowDialog(const std::string& text) { dialogs_.push_back(text); }

void PlatformOverlay::DismissDialog() {
    if (!dialogs_.empty()) dialogs_.erase(dialogs_.begin());
}

void PlatformOverlay::ShowFullScreen(const std::string& label, std::function<void()> onClose) {
    fullScreen_ = true;
    fullLabel_ = label;
    onClose_ = std::move(onClose);
}

void PlatformOverlay::CloseFullScreen() {
    if (!fullScreen_) return;
    auto f = std::move(onClose_);
    DropFullScreen();
    if (f) f();
}

void PlatformOverlay::DropFullScreen() {
    fullScreen_ = false;
    fullLabel_.clear();
    onClose_ = nullptr;
}

void PlatformOverlay::SetBanner(bool visible, const std::string& label) {
    banner_ = visible;
    bannerLabel_ = label;
}

Rect PlatformOverlay::CloseButtonRect(int w, int h) {
    float s = std::max(48.0f, std::min(w, h) * 0.09f);
    return {w - s * 1.25f, h - s * 1.25f, s, s};
}

Rect PlatformOverlay::DialogRect(int w, int h) {
    float dw = w * 0.8f, dh = std::max(160.0f, h * 0.18f);
    return {(w - dw) * 0.5f, (h - dh) * 0.5f, dw, dh};
}

Rect PlatformOverlay::BannerRect(int w, int h) {
    (void)h;
    float bh = std::max(50.0f, w * 0.08f);
    return {0, 0, static_cast<float>(w), bh};
}

void PlatformOverlay::HandleInput() {
    double now = Time::realtimeSinceStartup();
    toasts_.erase(std::remove_if(toasts_.begin(), toasts_.end(), [&](const Toast& t) { return t.until <= now; }),
                  toasts_.end());
    if (!fullScreen_ && dialogs_.empty() && !banner_) return;
    int w = Screen::width(), h = Screen::height();
    const std::vector<Touch> began = [] {
        std::vector<Touch> out;
        for (const Touch& t : Input::touches())
            if (t.phase == TouchPhase::Began) out.push_back(t);
        return out;
    }();
    // The alert is modal: every press that begins while it shows is its own,
    // and the first of them dismisses it, as its only button would.
    const bool alert = !fullScreen_ && !dialogs_.empty();
    for (const Touch& t : began) {
        // The advert covers the whole screen and the banner its strip: a press
        // there is the advert's, never the game's.
        if (fullScreen_) {
            Input::Capture(t.fingerId);
            if (CloseButtonRect(w, h).Contains(t.position)) CloseFullScreen();
        } else if (alert) {
            // Captured, so that neither this press, its moves nor its release
            // reach what lies under the alert.
            Input::Capture(t.fingerId);
        } else if (banner_ && BannerRect(w, h).Contains(t.position)) {
            Input::Capture(t.fingerId);
        }
    }
    if (alert && !began.empty()) DismissDialog();
}

void PlatformOverlay::Submit(const CameraView& screen, DrawList& out) {
    OverlayFrame f;
    f.toasts = visibleToasts();
    f.dialog = dialogText();
    f.hasDialog = dialogShowing();
    f.fullScreen = fullScreen_;
    f.fullScreenLabel = fullLabel_;
    f.banner = banner_;
    f.bannerLabel = bannerLabel_;
    SubmitOverlay(f, screen, out);
}

}  // namespace engine::platform
