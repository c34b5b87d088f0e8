// Whether the pointer is over the UI, with the global flag the loading overlay
// sets while a scene transition runs (every touch then counts as on the UI).
#pragma once

namespace game {

class InputUtil {
public:
    static bool& isOnUI();
    // True while isOnUI is set, else IsPointerOverUIElement.
    static bool CheckMouseOnUI();
    // The pointer or any touch is over a UI element.
    static bool IsPointerOverUIElement();
    // The same test without the ray fallback.
    static bool CheckMouseOnCanvas();
};

}  // namespace game
