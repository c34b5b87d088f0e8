// A small stage for the drag and tool tests: a main camera (1 world unit =
// 100 screen pixels), a camera canvas named "Canvas" with the event system, UI
// elements placed at world points, world boxes with colliders, and a probe
// component that records the messages by name it receives.
#pragma once

#include "tests/TestCamera.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/tools/DragTypes.h"

namespace tooltest {

// Records "Name" for messages without argument, "Name(object)" for a scene
// object and "Name[n]" for a collider array of n entries.
class MessageProbe : public engine::Behaviour {
public:
    std::vector<std::string> got;
    void OnHover(game::ColliderArray a) { got.push_back("OnHover[" + std::to_string(a.size()) + "]"); }
    void OnHoverObj(engine::GameObject* o) { got.push_back("OnHover(" + (o ? o->name() : "null") + ")"); }
    void OnHoverOut() { got.push_back("OnHoverOut"); }
    void OnDrop(game::ColliderArray a) { got.push_back("OnDrop[" + std::to_string(a.size()) + "]"); }
    void OnDropObj(engine::GameObject* o) { got.push_back("OnDrop(" + (o ? o->name() : "null") + ")"); }
    static void Describe(engine::TypeInfo<MessageProbe>& t) {
        t.Message("OnHover", &MessageProbe::OnHover).Message("OnHover", &MessageProbe::OnHoverObj);
        t.Message("OnHoverOut", &MessageProbe::OnHoverOut);
        t.Message("OnDrop", &MessageProbe::OnDrop).Message("OnDrop", &MessageProbe::OnDropObj);
    }
};

struct Stage {
    std::vector<std::pair<engine::Transform*, engine::Vector2>> centres_;
    engine::Camera* cam = nullptr;
    engine::Canvas* canvas = nullptr;

    Stage() {
        cam = testkit::MainCamera(5.68f);
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        auto* cgo = engine::GameObject::CreateWithTransform("Canvas", "RectTransform");
        canvas = cgo->AddComponent<engine::Canvas>();
        canvas->renderMode(engine::RenderMode::ScreenSpaceCamera);
        canvas->worldCamera(cam);
        cgo->AddComponent<engine::CanvasScaler>();
        cgo->AddComponent<engine::GraphicRaycaster>();
    }

    // A UI image of `size` canvas units centred at the world point (x, y).
    engine::GameObject* UI(const std::string& name, engine::Vector2 world, engine::Vector2 size = {100, 100},
                           engine::Transform* parent = nullptr) {
        auto* go = engine::GameObject::CreateWithTransform(name, "RectTransform");
        go->transform()->SetParent(parent ? parent : canvas->transform(), false);
        auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
        rt->sizeDelta(size);
        rt->localScale({1, 1, 1});
        // The canvas maps 100 canvas units onto one world unit, centred on the camera.
        engine::Vector2 origin{0, 0};
        for (auto& [t, w] : centres_)
            if (t == go->transform()->parent()) origin = w;
        rt->anchoredPosition({(world.x - origin.x) * 100, (world.y - origin.y) * 100});
        centres_.emplace_back(go->transform(), world);
        go->AddComponent<engine::Image>();
        return go;
    }

    // A world box with a collider of `size` at (x, y, z).
    static engine::GameObject* Box(const std::string& name, engine::Vector3 pos, engine::Vector2 size = {1, 1}) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->position(pos);
        go->AddComponent<engine::BoxCollider2D>()->size(size);
        return go;
    }
};

}  // namespace tooltest
