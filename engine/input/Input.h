// Input as game code reads it: touches, the mouse (which the desktop window and
// the harness feed as touch 0), keys, the accelerometer and focus changes.
// Events fed between frames are applied at the start of the next frame.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 rawPosition;
    Vector2 deltaPosition;
    float deltaTime = 0;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode {
    None = 0,
    Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    UpArrow = 273, DownArrow, RightArrow, LeftArrow,
    Mouse0 = 323, Mouse1, Mouse2,
};

class Input {
public:
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool multiTouchEnabled();
    static void multiTouchEnabled(bool on);
    static bool touchSupported();

    // In screen pixels, origin at the bottom left.
    static Vector3 mousePosition();
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);

    static bool GetKeyDown(KeyCode k);
    static bool GetKey(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    static bool anyKeyDown();

    static Vector3 acceleration();

    // The wheel's movement this frame (y: positive away from the user).
    static Vector2 mouseScrollDelta();
    // "Mouse ScrollWheel" (the wheel's y this frame, one notch = 0.1); 0 for other names.
    static float GetAxis(const std::string& name);

    // The device keeps a finger that went down on what it shows above the game
    // (an advert, its banner): from now until the finger lifts, the game sees
    // neither the touch nor, when it drives the mouse, the mouse button.
    static void Capture(int fingerId);

    // ---- feeding (window and test harness) ----
    enum class PointerEvent { Down, Move, Up, Cancel };
    static void FeedPointer(int id, PointerEvent ev, Vector2 screenPos);
    static void FeedKey(KeyCode k, bool down);
    static void FeedAcceleration(Vector3 a);
    // Wheel notches (y positive away from the user).
    static void FeedScroll(Vector2 notches);
    // Application focus: delivered to every active Behaviour's OnApplicationFocus.
    static void FeedFocus(bool focused);
};

// The screen (the window's drawable size, or 768 x 1136 headless unless set).
class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static void SetSize(int w, int h);
};

}  // namespace engine
