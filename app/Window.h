// The desktop window: shows the software renderer's frames, feeds mouse, wheel,
// keys and focus changes into Input (the mouse acts as touch 0), and reports
// when it is closed.
#pragma once

#include <string>

struct SDL_Window;

namespace icepop {

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens a window of w x h pixels, scaled down to fit the display with the
    // same shape. False (with `error`) when no display can be used.
    bool Open(int w, int h, const std::string& title, std::string& error);
    // The size the game draws at (the window's drawable size).
    int width() const { return drawW_; }
    int height() const { return drawH_; }
    // Feeds pending events into Input; false once the window was closed.
    bool Pump();
    // Shows the rows of the framebuffer drawn since the last call (all of them when
    // the window was exposed or resized). True when anything was shown.
    bool Present();

private:
    void UpdateSize();
    SDL_Window* window_ = nullptr;
    bool repaint_ = true;  // the window needs its whole picture again (exposed, resized)
    int drawW_ = 0, drawH_ = 0;
    int winW_ = 0, winH_ = 0;
    bool mouseDown_ = false;
    bool sdlInit_ = false;
};

}  // namespace icepop
