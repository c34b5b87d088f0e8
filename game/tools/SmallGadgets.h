// Small scene gadgets: Blow takes over the sorting order of the first object of
// a given name that it touches; EyeFollowMouse is a pupil that looks toward the
// finger inside a small box and returns to rest; ZoomTool moves its object under
// a new parent object and keeps a text object on its position.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class Blow : public engine::Behaviour {
public:
    std::string TargetName;

    void OnTriggerEnter2D(engine::Collider2D* other) override;

    static void Describe(engine::TypeInfo<Blow>& t);
};

class EyeFollowMouse : public engine::Behaviour {
public:
    float radiusX = 1;
    float radiusY = 1;
    float followDamp = 2;
    float backDamp = 10;
    engine::Vector3 m_Pos;
    float m_MinX = 0, m_MinY = 0, m_MaxX = 0, m_MaxY = 0;

    void Start() override;
    void Update() override;
    // The box around the rest position, from the radii.
    void UpdateData();

    static void Describe(engine::TypeInfo<EyeFollowMouse>& t);
};

class ZoomTool : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> textmanager;
    float scale_factor = 0.1f;
    float MAXSCALE = 6;
    float MIN_SCALE = 0.6f;
    bool isMousePressed = false;
    engine::Vector2 prevDist, curDist, midPoint;
    engine::Vector2 ScreenSize;
    engine::Vector3 originalPos;
    engine::Ref<engine::GameObject> parentObject;

    void Start() override;
    void Update() override;

    static void Describe(engine::TypeInfo<ZoomTool>& t);
};

}  // namespace game
