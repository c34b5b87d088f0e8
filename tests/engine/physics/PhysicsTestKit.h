// Small builders and a recording behaviour shared by the physics tests.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace physics_kit {

using namespace engine;

// Adds a collider but no body, so the box is static until a caller adds a Rigidbody2D. The size is
// the full extent: {20, 1} at the origin has its top at y 0.5.
inline GameObject* Box(const std::string& name, Vector3 pos, Vector2 size = {1, 1}, int layer = 0) {
    GameObject* go = GameObject::Create(name);
    go->layer(layer);
    go->transform()->position(pos);
    go->AddComponent<BoxCollider2D>()->size(size);
    return go;
}

inline GameObject* Circle(const std::string& name, Vector3 pos, float radius = 0.5f) {
    GameObject* go = GameObject::Create(name);
    go->transform()->position(pos);
    go->AddComponent<CircleCollider2D>()->radius(radius);
    return go;
}

// Keeps the order and any duplicates of the input, so a test can compare the result with an
// ordered list. Each pointer must be non-null.
inline std::vector<std::string> Names(const std::vector<Collider2D*>& cs) {
    std::vector<std::string> out;
    for (Collider2D* c : cs) out.push_back(c->gameObject()->name());
    return out;
}

inline std::vector<std::string> Names(const std::vector<RaycastHit2D>& hs) {
    std::vector<std::string> out;
    for (const auto& h : hs) out.push_back(h.collider->gameObject()->name());
    return out;
}

// Writes "<object> <event> <other object>" for every contact and press call.
class Recorder : public Behaviour {
public:
    // Borrowed, not owned: the vector must outlive the callbacks that write to it. While it is
    // null, Put writes nothing.
    std::vector<std::string>* log = nullptr;
    void Put(const std::string& what, Collider2D* other) {
        // Press callbacks pass null for the other object, so their lines have two words, as in
        // "zone down" against "zone enter piece".
        if (log) log->push_back(gameObject()->name() + " " + what + (other ? " " + other->gameObject()->name() : ""));
    }
    void OnTriggerEnter2D(Collider2D* o) override { Put("enter", o); }
    void OnTriggerStay2D(Collider2D* o) override { Put("stay", o); }
    void OnTriggerExit2D(Collider2D* o) override { Put("exit", o); }
    void OnMouseDown() override { Put("down", nullptr); }
    void OnMouseDrag() override { Put("drag", nullptr); }
    void OnMouseUp() override { Put("up", nullptr); }
    void OnMouseUpAsButton() override { Put("click", nullptr); }
};

// Several recorders can share one log, which then also shows the order in which the objects were
// called.
inline Recorder* Record(GameObject* go, std::vector<std::string>& log) {
    auto* r = go->AddComponent<Recorder>();
    r->log = &log;
    return r;
}

// Compares whole lines, so "zone enter" does not count "zone enter piece".
inline int Count(const std::vector<std::string>& log, const std::string& line) {
    int n = 0;
    for (const auto& l : log) n += l == line ? 1 : 0;
    return n;
}

}  // namespace physics_kit
