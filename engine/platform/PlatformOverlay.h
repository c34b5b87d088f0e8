// What the simulated device shows above the game: host toasts and alert dialogs,
// the placeholder full-screen advert with its close button and the banner strip.
// It is drawn above everything in every rendered frame; a press on the dialog or on the
// advert's close button is handled at the start of the frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class DrawList;
struct CameraView;
}  // namespace engine

namespace engine::platform {

class PlatformOverlay {
public:
    static PlatformOverlay& Get();  // the current engine's overlay
    PlatformOverlay();
    ~PlatformOverlay();

    // A toast for `seconds` of real time; several stack upwards.
    void ShowToast(const std::string& text, float seconds);
    std::vector<std::string> visibleToasts() const;

    // An alert dialog that stays until pressed (or dismissed by a test).
    void ShowDialog(const std::string& text);
    bool dialogShowing() const { return !dialogs_.empty(); }
    std::string dialogText() const { return dialogs_.empty() ? std::string() : dialogs_.front(); }
    void DismissDialog();

    // The full-screen advert placeholder; `onClose` runs when its close button is
    // pressed (or CloseFullScreen is called).
    void ShowFullScreen(const std::string& label, std::function<void()> onClose);
    bool fullScreenShowing() const { return fullScreen_; }
    const std::string& fullScreenLabel() const { return fullLabel_; }
    void CloseFullScreen();
    // Hides the placeholder without running its close action.
    void DropFullScreen();

    void SetBanner(bool visible, const std::string& label);
    bool bannerVisible() const { return banner_; }

    // Screen rectangles (pixels, origin bottom left) of the advert's close button,
    // the dialog and the banner strip, for the given screen size.
    static Rect CloseButtonRect(int screenW, int screenH);
    static Rect DialogRect(int screenW, int screenH);
    static Rect BannerRect(int screenW, int screenH);

    void HandleInput();
    void Submit(const CameraView& screen, DrawList& out);

private:
    struct Toast {
        std::string text;
        double until;
    };
    std::vector<Toast> toasts_;
    std::vector<std::string> dialogs_;
    bool fullScreen_ = false;
    std::string fullLabel_;
    std::function<void()> onClose_;
    bool banner_ = false;
    std::string bannerLabel_;
    std::vector<int> hooks_;
    int overlaySource_ = 0;
};

}  // namespace engine::platform
