// Drawing of the simulated device's overlay: the banner strip, the placeholder
// full-screen advert with its close button, the alert dialog and the toasts, as
// screen-pixel draw items above everything else. Text uses the renderer's
// built-in 5 x 7 pixel font (letters outside it show as boxes).
#pragma once

#include <string>
#include <vector>

namespace engine {
class DrawList;
struct CameraView;
}  // namespace engine

namespace engine::platform {

struct OverlayFrame {
    std::vector<std::string> toasts;
    bool hasDialog = false;
    std::string dialog;
    bool fullScreen = false;
    std::string fullScreenLabel;
    bool banner = false;
    std::string bannerLabel;
};

// Adds the overlay's items for a screen of screen.pixelWidth x pixelHeight.
void SubmitOverlay(const OverlayFrame& frame, const CameraView& screen, DrawList& out);

}  // namespace engine::platform
