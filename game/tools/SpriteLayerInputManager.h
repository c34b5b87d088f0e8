// A one-finger dispatcher for world sprites: follows the primary pointer and
// sends "OnDown", "OnMove", "OnUp", "OnClick" and "OnClickNone" (each with the
// press's TouchEvent record) to one receiver object, or to the objects under
// the pointer and under the press.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {
class Camera;
class Collider2D;
class GameObject;
}  // namespace engine

namespace game {

class SpriteLayerInputManager : public engine::Behaviour {
public:
    // One record per press, handed to the receivers by pointer (valid during the message).
    struct TouchEvent {
        engine::Vector3 pressPosition;
        engine::Vector3 position;
        engine::Vector3 detal;  // movement since the previous press or move, world units
        engine::Ref<engine::GameObject> pressObject;
        engine::Ref<engine::GameObject> pointerOnObject;
    };

    std::shared_ptr<TouchEvent> m_event;
    bool m_isTouchDown = false;
    float m_touchTimeDelta = 0;
    engine::Ref<engine::Collider2D> m_touchTarget;
    bool isCheckOnCanvas = true;
    bool isCheckMoveOnCanvas = true;
    int layerMask = ~0;
    engine::Ref<engine::Camera> raycastCamera;
    engine::Ref<engine::GameObject> messageReceiver;
    float clickDelta = 0.5f;
    float clickMoveValid = 10000;
    float clickNoneMoveValid = 10000;

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo<SpriteLayerInputManager>& t);

private:
    engine::Vector3 PointerWorld() const;
    engine::Collider2D* QueryAt(engine::Vector3 p);
    void Press();
    void Move();
    void Release();
    void Send(const char* message);
};

}  // namespace game
