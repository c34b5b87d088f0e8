/*
 * Three independent behaviours run by engine callbacks, with no shared state. Blow acts on a
 * trigger contact. EyeFollowMouse records its rest position in Start and eases around it in
 * Update. ZoomTool rearranges its place in the hierarchy once in Start, after which Update only
 * copies its position to the text.
 */
#include "game/tools/SmallGadgets.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"

namespace game {

using engine::Vector3;

// ---------------------------------------------------------------- Blow

void Blow::OnTriggerEnter2D(engine::Collider2D* other) {
    engine::Debug::Log("desrtoy");
    engine::Debug::Log(TargetName);
    // Once matched the name is cleared: later contacts change nothing.
    if (!other || TargetName.empty() || other->gameObject()->name() != TargetName) return;
    // The name is cleared below even when either object lacks a SpriteRenderer, so the first match
    // uses up the component without a change of order.
    auto* mine = gameObject()->GetComponent<engine::SpriteRenderer>();
    auto* theirs = other->gameObject()->GetComponent<engine::SpriteRenderer>();
    if (mine && theirs) mine->sortingOrder(theirs->sortingOrder());
    TargetName.clear();
}

void Blow::Describe(engine::TypeInfo<Blow>& t) { t.Field("TargetName", &Blow::TargetName); }

// ---------------------------------------------------------------- EyeFollowMouse

void EyeFollowMouse::Start() {
    m_Pos = transform()->localPosition();
    UpdateData();
}

void EyeFollowMouse::UpdateData() {
    m_MinX = m_Pos.x - radiusX;
    m_MaxX = m_Pos.x + radiusX;
    m_MinY = m_Pos.y - radiusY;
    m_MaxY = m_Pos.y + radiusY;
}

void EyeFollowMouse::Update() {
    // Recomputed each frame so that radii changed at run time take effect at once; the centre is
    // m_Pos, stored by Start.
    UpdateData();
    engine::Transform* t = transform();
    Vector3 local = t->localPosition();
    float dt = engine::Time::deltaTime();
    engine::Camera* cam = engine::Camera::main();
    if (engine::Input::GetMouseButton(0) && cam) {
        Vector3 world = cam->ScreenToWorldPoint(engine::Input::mousePosition());
        // The direction in the picture's plane.
        Vector3 d = Vector3{world.x - local.x, world.y - local.y, 0}.normalized();
        // The goal lies one unit from the present position, clamped to the box. With rest x 0,
        // radiusX 0.3, x 0.2 and d.x 1, the goal 1.2 is cut to 0.3; followDamp 2 and a frame of
        // 0.02 s cover 0.04 of the gap, so x becomes 0.204.
        Vector3 goal{engine::Mathf::Clamp(local.x + d.x, m_MinX, m_MaxX),
                     engine::Mathf::Clamp(local.y + d.y, m_MinY, m_MaxY), local.z};
        t->localPosition(Vector3::Lerp(local, goal, followDamp * dt));
    } else {
        // Also taken while the button is held but there is no main camera.
        t->localPosition(Vector3::Lerp(local, m_Pos, backDamp * dt));
    }
}

void EyeFollowMouse::Describe(engine::TypeInfo<EyeFollowMouse>& t) {
    t.Field("radiusX", &EyeFollowMouse::radiusX)
        .Field("radiusY", &EyeFollowMouse::radiusY)
        .Field("followDamp", &EyeFollowMouse::followDamp)
        .Field("backDamp", &EyeFollowMouse::backDamp);
    t.Message("UpdateData", &EyeFollowMouse::UpdateData);
}

// ---------------------------------------------------------------- ZoomTool

void ZoomTool::Start() {
    engine::Transform* t = transform();
    engine::GameObject* holder = engine::GameObject::Create("ParentObject");
    holder->transform()->SetParent(t->parent(), false);
    Vector3 p = t->position();
    // The holder is positioned before the object goes under it; moved afterwards, it would carry
    // the object along. An object at (2, 1) gets a holder at (-2, -1).
    holder->transform()->position(Vector3{-p.x, -p.y, p.z});
    t->SetParent(holder->transform(), true);
    parentObject = holder;
    if (engine::Camera* cam = engine::Camera::main()) {
        Vector3 corner = cam->ScreenToWorldPoint(
            Vector3{static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()), 0});
        // World coordinates of the screen's far corner, not pixels; without a main camera the
        // field keeps its earlier value.
        ScreenSize = engine::Vector2{corner.x, corner.y};
    }
    originalPos = t->position();
    isMousePressed = false;
}

void ZoomTool::Update() {
    auto* box = gameObject()->GetComponent<engine::BoxCollider2D>();
    // Switching the box collider off leaves the text where it last was.
    if (box && box->enabled() && textmanager) textmanager->position(transform()->position());
}

void ZoomTool::Describe(engine::TypeInfo<ZoomTool>& t) {
    t.Field("textmanager", &ZoomTool::textmanager)
        .Field("scale_factor", &ZoomTool::scale_factor)
        .Field("MAXSCALE", &ZoomTool::MAXSCALE)
        .Field("MIN_SCALE", &ZoomTool::MIN_SCALE)
        .Field("parentObject", &ZoomTool::parentObject);
}

}  // namespace game

REGISTER_COMPONENT(game::Blow, Behaviour);
REGISTER_COMPONENT(game::EyeFollowMouse, Behaviour);
REGISTER_COMPONENT(game::ZoomTool, Behaviour);
