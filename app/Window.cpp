/*
 * Puts the software renderer's picture on an SDL window and turns SDL's events into engine input.
 * After Open succeeds, the run loop calls Pump before each engine frame and Present after it. Two
 * sizes are kept, the window's in points and its surface's in pixels, and UpdateSize refreshes
 * both so that pointer positions can be scaled between them. The repaint_ flag links the event
 * side to the drawing side: a resize or exposure sets it, and the next Present that succeeds
 * copies every row and clears it.
 */
#include "app/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"

namespace icepop {

namespace {

engine::KeyCode MapKey(SDL_Keycode k) {
    using engine::KeyCode;
    // SDL's letter and digit codes are consecutive, so an offset is enough: c becomes KeyCode::A +
    // 2. This needs the engine's A to Z and Alpha0 to Alpha9 to be consecutive too.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;  // the device's back key
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        default: return KeyCode::None;
    }
}

}  // namespace

Window::~Window() {
    // The window goes before the video subsystem it belongs to. The two tests are separate because
    // Open can fail after SDL started but before a window existed.
    if (window_) SDL_DestroyWindow(window_);
    if (sdlInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::Open(int w, int h, const std::string& title, std::string& error) {
    // The frames are ready pixels: the window's own surface (shared memory on X11)
    // takes them as they are, without a GL texture upload and draw per frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    sdlInit_ = true;
    // Scale to fit the usable part of the display, keeping the shape.
    SDL_Rect usable{0, 0, w, h};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // The 1.0 keeps the window from growing beyond the size asked for. For 768x1136 on a
        // usable area of 1920x1040 the factors are 2.375 and about 0.842, so the window becomes
        // 647x957.
        double s = std::min({1.0, usable.w * 0.95 / w, usable.h * 0.92 / h});
        w = std::max(1, static_cast<int>(std::lround(w * s)));
        h = std::max(1, static_cast<int>(std::lround(h * s)));
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_RESIZABLE);
    // Asking for the surface here makes a display that cannot supply one fail in Open, not in the
    // first Present. The destructor cleans up what was made so far.
    if (!window_ || !SDL_GetWindowSurface(window_)) {
        error = SDL_GetError();
        return false;
    }
    UpdateSize();
    return true;
}

void Window::UpdateSize() {
    SDL_GetWindowSize(window_, &winW_, &winH_);
    SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after a resize
    drawW_ = surface ? surface->w : winW_;
    drawH_ = surface ? surface->h : winH_;
    // Run opens the window before it creates the engine, so the first call may find none; Run then
    // sets the screen size itself from width() and height().
    if (engine::Engine::Current()) engine::Screen::SetSize(drawW_, drawH_);
    repaint_ = true;
}

bool Window::Pump() {
    using engine::Input;
    bool open = true;
    // Window points -> screen pixels (origin bottom left).
    auto toScreen = [this](int x, int y) {
        float sx = winW_ > 0 ? float(drawW_) / winW_ : 1.0f, sy = winH_ > 0 ? float(drawH_) / winH_ : 1.0f;
        // The half aims at the middle of the point, and y is flipped because SDL counts from the
        // top. With a 400x300 window on an 800x600 surface, the point (0, 0) becomes (1, 599).
        return engine::Vector2((x + 0.5f) * sx, drawH_ - (y + 0.5f) * sy);
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            // Closing only clears the flag; the loop still drains the queue, so events behind it
            // reach Input before Pump returns false.
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
                else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                           e.window.event == SDL_WINDOWEVENT_RESTORED)
                    repaint_ = true;
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::FeedFocus(false);
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Input::FeedFocus(true);
                break;
            case SDL_MOUSEBUTTONDOWN:
                // mouseDown_ keeps touch 0 in strict pairs: one Down, then one Up, with moves
                // passed on only in between, since a touch has no hovering.
                if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                    mouseDown_ = true;
                    Input::FeedPointer(0, Input::PointerEvent::Down, toScreen(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    mouseDown_ = false;
                    Input::FeedPointer(0, Input::PointerEvent::Up, toScreen(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown_) Input::FeedPointer(0, Input::PointerEvent::Move, toScreen(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEWHEEL: {
                float dy = static_cast<float>(e.wheel.y), dx = static_cast<float>(e.wheel.x);
                // A flipped wheel reports both axes negated, so they are turned back before Input
                // sees them.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                    dx = -dx;
                    dy = -dy;
                }
                Input::FeedScroll({dx, dy});
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Repeats of a held key are dropped, so Input gets one press and one release.
                if (e.key.repeat) break;
                engine::KeyCode k = MapKey(e.key.keysym.sym);
                if (k != engine::KeyCode::None) Input::FeedKey(k, e.type == SDL_KEYDOWN);
                break;
            }
            default: break;
        }
    }
    return open;
}

bool Window::Present() {
    const uint32_t* fb = engine::RenderSystem::framebuffer();
    const int w = engine::RenderSystem::framebufferWidth(), h = engine::RenderSystem::framebufferHeight();
    int y0 = 0, y1 = 0;
    // The range is asked for before the early returns below. If the sizes then disagree, repaint_
    // stands in for the rows received here but not shown.
    const bool changed = engine::RenderSystem::TakeChangedRows(y0, y1);
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!fb || !surface || surface->w != w || surface->h != h) {  // a resize not yet drawn
        repaint_ = true;
        return false;
    }
    if (repaint_) {
        y0 = 0;
        y1 = h;
    } else if (!changed) {
        return false;  // the window shows this picture already
    }
    repaint_ = false;
    // The framebuffer's rows run bottom-up, the window's top-down; bytes R, G, B, A
    // become the surface's own format.
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    // Rows are converted one at a time because their order reverses: with h = 100, row 0 lands on
    // surface row 99. The source advances in pixels, while the destination uses the surface's
    // pitch in bytes, which may be wider than the row.
    for (int y = y0; y < y1; ++y)
        SDL_ConvertPixels(w, 1, SDL_PIXELFORMAT_RGBA32, fb + size_t(y) * w, w * 4, surface->format->format,
                          static_cast<uint8_t*>(surface->pixels) + size_t(h - 1 - y) * surface->pitch, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    const SDL_Rect rows{0, h - y1, w, y1 - y0};
    SDL_UpdateWindowSurfaceRects(window_, &rows, 1);
    return true;
}

}  // namespace icepop
