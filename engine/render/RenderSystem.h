// The frame: the screen framebuffer, the render step at Phase::Render, frame
// requests when headless, worker bands, screenshots.
//
// Windowed, every frame is drawn whose picture differs from the one the
// framebuffer holds (any change of a drawn thing, texture, camera, overlay or the
// screen's size draws it; a still page costs little). Headless, a frame is drawn only when asked:
// RequestFrame(), a screen ReadPixels after the render step (it draws the frame
// then, with the same result), a screenshot, or a manual Camera::Render.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture2D;

class RenderSystem {
public:
    // Draws the current frame at this frame's render step even when headless.
    static void RequestFrame();
    // Draws every camera and overlay to the screen framebuffer now.
    static void RenderFrameNow();
    // The same, but only the rows whose picture would differ from the
    // framebuffer's (none when nothing drawn changed); true when any were drawn.
    static bool RenderFrameIfChanged();
    // The rows [y0, y1) of the framebuffer drawn since the last call (the window
    // uploads and shows only those); false, and y0 >= y1, when none were.
    static bool TakeChangedRows(int& y0, int& y1);
    // Draws the frame unless this frame's picture exists already.
    static void EnsureFrameRendered();
    // Frames drawn so far (for tests and the window).
    static int framesRendered();

    // The screen framebuffer: Screen::width() x Screen::height() RGBA8, bottom-up rows.
    static const uint32_t* framebuffer();
    static int framebufferWidth();
    static int framebufferHeight();
    // Whether frames are drawn every frame, when changed (a window is open).
    static void presentEveryFrame(bool on);
    static bool presentEveryFrame();

    // Worker bands: total threads that draw a frame (1 = the main thread alone).
    // Process-wide; default min(4, hardware threads).
    static void threadCount(int n);
    static int threadCount();

    // Writes the current framebuffer (drawing it first when this frame has none) as PNG.
    static bool SaveScreenshot(const std::string& path);
};

// Screen captures at the end of the frame.
class ScreenCapture {
public:
    // The current frame as a new texture (drawn when needed).
    static Texture2D* CaptureScreenshotAsTexture();
    static bool CaptureScreenshot(const std::string& path) { return RenderSystem::SaveScreenshot(path); }
};

}  // namespace engine
