// The fruit-cup scene "Level2" for the hint driver: the steps the game shows no
// hint for, told (the fallen oranges after the first, the baskets after the
// first), and the scene loaded and started at a chosen step.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tween.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/levels/level1/fruitcup/GameViewController1.h"
#include "game/tools/TouchComponents.h"
#include "tests/play/HintDriver.h"

namespace cuptest {

using engine::GameObject;
using Step = Level1::GameViewController1::MakeStep;

inline Level1::GameViewController1* Recipe() {
    GameObject* gv = GameObject::Find("GameView");
    return gv ? gv->GetComponent<Level1::GameViewController1>() : nullptr;
}

inline GameObject* Stage(const std::string& path) {
    GameObject* gv = GameObject::Find("GameView");
    engine::Transform* t = gv ? gv->transform()->Find(path) : nullptr;
    return t && t->gameObject()->activeInHierarchy() ? t->gameObject() : nullptr;
}

inline bool Still(GameObject* go) { return go && !engine::tween::IsTweening(go->transform()); }

inline bool HandShown() {
    GameObject* hand = GameObject::Find("/Canvas/HandUITip");
    return hand && hand->activeInHierarchy();
}

// Taps the fallen oranges where they lie, for a driver that does not follow the
// hand to the basket.
inline void TellTheOranges(playtest::HintDriver& driver) {
    driver.Tell([&driver] {
        Level1::GameViewController1* r = Recipe();
        GameObject* basket = Stage("Make/SelectFruit/BasketOrange");
        if (!r || r->useFruit != "Orange" || r->pluckTrans.size() != 5 || !Still(basket) || HandShown() ||
            playtest::HintDriver::Blocked())
            return false;
        for (auto& o : r->pluckTrans) {
            auto* touch = o ? o->gameObject()->GetComponent<game::SpriteTouch>() : nullptr;
            if (!touch || !touch->enabled() || !Still(o->gameObject())) continue;
            driver.harness().Tap(o->gameObject());
            return true;
        }
        return false;
    }, "fallen orange");
}

// The hand points at the first basket only: the second and third are carried
// onto the truck where the first went.
inline void TellTheBaskets(playtest::HintDriver& driver) {
    driver.Tell([&driver] {
        Level1::GameViewController1* r = Recipe();
        GameObject* car = Stage("Make/Car");
        if (!r || !Still(car) || r->CarryBasketCount < 2 || r->CarryBasketCount > 3 || HandShown()) return false;
        GameObject* basket = Stage("Make/FruitCar/Basket" + std::to_string(r->CarryBasketCount));
        auto* c = basket ? basket->GetComponent<engine::Collider2D>() : nullptr;
        if (!c || !c->enabled() || !Still(basket)) return false;
        driver.PressDrag(basket->transform()->position(), car->transform()->position());
        return true;
    }, "basket");
}

// The scene loaded in a harness and started at `start`, with the driver told
// what the cup and the shared finale show no hint for.
struct CupStage {
    engine::testing::Harness h;
    Level1::GameViewController1* view = nullptr;
    playtest::HintDriver driver{h};

    explicit CupStage(Step start) {
        h.LoadScene("Level2");
        view = GameObject::Find("GameView")->GetComponent<Level1::GameViewController1>();
        view->currentStep = start;
        TellTheBaskets(driver);
        playtest::TellFinale(driver);
    }
    bool NextShown() const {
        GameObject* canvas = GameObject::Find("Canvas");
        auto* ui = canvas ? canvas->GetComponent<game::BaseGameUIController>() : nullptr;
        auto* next = ui ? ui->btnNext.get() : nullptr;
        return next && next->gameObject()->activeInHierarchy() && next->localScale().x > 0.5f;
    }
};

}  // namespace cuptest
