// The level-1 fruit cup played from the map to the map, once per fruit: the map's
// icon 2 opens "Level2", and a child who does what the stage offers plays the
// recipe (the chosen fruit, armed taps, holds, drags onto their targets, the
// valve popups, the first real icon of each bar, Next) through the delivery
// truck and the eat scene, whose Next returns to the map.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/flow/BlockLayer.h"
#include "game/gameview/SlideRoundPopUp.h"
#include "game/levels/level1/GameViewController1.h"
#include "game/tools/SpriteDrag.h"
#include "game/tools/TouchComponents.h"
#include "tests/play/PlayHelpers.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

GameObject* Find(const std::string& path) {
    const auto slash = path.find('/');
    GameObject* root = GameObject::Find(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    Transform* t = root->transform()->Find(path.substr(slash + 1));
    return t ? t->gameObject() : nullptr;
}

bool On(GameObject* go) { return go && go->activeInHierarchy(); }

// An input block that is up (the list may keep a handle to one already gone).
bool Blocked() {
    for (auto& b : game::BlockLayer::blocks())
        if (b && b->gameObject()->activeInHierarchy()) return true;
    return false;
}

bool ColliderOn(GameObject* go) {
    auto* c = go ? go->GetComponent<engine::Collider2D>() : nullptr;
    return On(go) && c && c->enabled();
}

class CupPlayer {
public:
    CupPlayer(engine::testing::Harness& h, std::string fruit) : h_(h), fruit_(std::move(fruit)) {}

    // One action of the child, or a short wait when nothing is offered.
    void Act() {
        if (play::CloseAdvertIfShown(h_, 0)) return;
        if (Blocked()) return Wait();
        if (play::WhyNotTappable(h_, "Canvas/NextBtn").empty() && NextTouchable()) {
            h_.Step(3);
            play::TapDrawn(h_, "Canvas/NextBtn");
            decorated_.clear();
            return Wait(20);
        }
        if (auto* popup = GameObject::FindObjectOfType<game::SlideRoundPopUp>()) {
            if (popup->round) h_.HoldScreen(h_.ScreenPointOf(popup->round->gameObject()), 3);
            return Wait(20);
        }
        for (const char* g : {"sprinkle", "sugar", "lid", "box", "stickers"}) {
            const std::string icon =
                std::string("Canvas/Bottom_Anchor/SecondBar/ScrollBar/Viewport/Content/") + g + "/" + g + "_1";
            if (On(Find(icon))) {
                if (decorated_ == g) return Wait();  // this bar is done: its Next is on the way
                h_.RunFor(1);
                h_.Tap(Find(icon));
                decorated_ = g;
                return Wait(30);
            }
        }
        if (On(Find("Canvas/EatUI/TapToEat")) && Find("Canvas/EatUI/TapToEat")->transform()->localScale().x > 50) {
            play::TapDrawn(h_, "Canvas/EatUI/TapToEat");
            return Wait(30);
        }
        if (On(Find("GameView/EatPic/EatTool"))) return Bite();
        if (KnifeReady()) return Peel();
        if (DragOnto("GameView/Make/FruitCar/Basket", "GameView/Make/Car")) return;
        if (DragOnto("GameView/Dec/", "GameView/Dec/Package")) return;
        if (DragOnto("GameView/TransportCar/Box", "GameView/TransportCar/Car/1")) return;
        for (const char* hold : {"GameView/Make/Stir/Juice/On", "GameView/Make/Stir/Blender/On"}) {
            if (ColliderOn(Find(hold))) {
                h_.Hold(Find(hold), 6);
                return Wait(10);
            }
        }
        if (LayFallenOranges()) return;
        if (GameObject* tap = ArmedTap()) {
            h_.Step(30);  // the tap hint has settled
            if (ColliderOn(tap)) h_.Tap(tap);
            return Wait(10);
        }
        Wait();
    }

    int actions = 0;
    int told = 0;  // steps the child was told (no hint on the screen showed them)

private:
    void Wait(int frames = 6) { h_.Step(frames); }

    bool NextTouchable() const {
        GameObject* next = Find("Canvas/NextBtn");
        auto* touch = next ? next->GetComponent<game::UITouchScale>() : nullptr;
        return On(next) && touch && touch->enabled();
    }

    // A world sprite whose tap is armed: an enabled touch component and collider.
    GameObject* ArmedTap() const {
        for (auto* st : GameObject::FindObjectsOfType<game::SpriteTouch>(false)) {
            GameObject* go = st->gameObject();
            if (!st->enabled() || !ColliderOn(go)) continue;
            Transform* parent = go->transform()->parent();
            if (parent && parent->gameObject()->name() == "SelectBG" && go->name() != fruit_) continue;
            return go;
        }
        return nullptr;
    }

    // Drags the first draggable object whose path starts with `prefix` onto `target`.
    bool DragOnto(const std::string& prefix, const std::string& target) {
        GameObject* to = Find(target);
        if (!On(to)) return false;
        const auto slash = prefix.rfind('/');
        GameObject* parent = Find(prefix.substr(0, slash));
        if (!parent) return false;
        const std::string stem = prefix.substr(slash + 1);
        for (int i = 0; i < parent->transform()->childCount(); ++i) {
            GameObject* go = parent->transform()->GetChild(i)->gameObject();
            if (go->name().rfind(stem, 0) != 0 || go == to) continue;
            auto* drag = go->GetComponent<game::SpriteDrag>();
            if (!drag || !drag->enabled() || !ColliderOn(go)) continue;
            if (stem.empty() && (go->name().size() != 1 || !std::isdigit(static_cast<unsigned char>(go->name()[0]))))
                continue;
            h_.Step(20);
            h_.Drag(go, to->transform()->position(), 0.8f);
            Wait(30);
            ++actions;
            return true;
        }
        return false;
    }

    bool KnifeReady() const {
        GameObject* knife = Find("Canvas/Tools/KnefeTool");
        auto* view = GameObject::Find("GameView")->GetComponent<Level1::GameViewController1>();
        return On(knife) && view && view->chip && view->chip->Find("Fruit/Orange" + std::to_string(view->FruitCount)) &&
               view->chip->Find("Fruit/Orange" + std::to_string(view->FruitCount))->localPosition().y > 1.9f &&
               !engine::tween::IsTweening(knife);
    }

    // The knife, dragged over the lifted orange and rubbed to and fro.
    void Peel() {
        GameObject* knife = Find("Canvas/Tools/KnefeTool");
        const Vector2 from = h_.ScreenPointOf(knife);
        const Vector2 to = h_.ScreenPointOf(Find("GameView/Make/Chip/KnifeTarget"));
        h_.TouchDown(from);
        h_.Step();
        for (int i = 1; i <= 20; ++i) {
            h_.TouchMove(from + (to - from) * (i / 20.0f));
            h_.Step();
        }
        for (int i = 0; i < 140 && On(knife); ++i) {
            h_.TouchMove(to + Vector2((i % 2) ? 12.0f : -12.0f, 0));
            h_.Step();
        }
        h_.TouchUp(to);
        Wait(30);
    }

    // A told step: cut oranges that fell through the ground (a known fault of the
    // physics in this scene) are laid on the ground line, apart, where a child sees them.
    bool LayFallenOranges() {
        auto* view = GameObject::Find("GameView")->GetComponent<Level1::GameViewController1>();
        if (!view || view->pluckTrans.size() != 5) return false;
        bool laid = false;
        float x = -3.0f;
        for (auto& o : view->pluckTrans) {
            x += 1.2f;
            auto* st = o ? o->gameObject()->GetComponent<game::SpriteTouch>() : nullptr;
            if (!st || !st->enabled() || o->position().y > -4) continue;
            o->position({x, -3.0f, -0.1f});
            if (auto* rb = o->gameObject()->GetComponent<engine::Rigidbody2D>())
                rb->bodyType(engine::RigidbodyType2D::Kinematic);
            laid = true;
        }
        if (laid) {
            ++told;
            std::printf("told step: the fallen oranges laid on the ground\n");
            Wait(10);
        }
        return laid;
    }

    // Bites: presses over the eat picture, here and there.
    void Bite() {
        GameObject* pic = Find("GameView/EatPic");
        const Vector2 c = h_.ScreenPointOf(pic);
        const int k = bites_++;
        h_.TapScreen(c + Vector2(static_cast<float>((k * 37) % 160 - 80), static_cast<float>((k * 53) % 160 - 80)));
        Wait(4);
    }

    engine::testing::Harness& h_;
    std::string fruit_;
    int bites_ = 0;
    std::string decorated_;  // the bar whose icon was chosen last
};

class Level2PlayTest : public ::testing::TestWithParam<const char*> {};

TEST_P(Level2PlayTest, FromTheMapThroughTheCupRecipeBackToTheMap) {
    const std::string fruit = GetParam();
    engine::testing::Harness h(play::GameOptions());
    play::Launch(h);
    ASSERT_TRUE(play::LaunchToHome(h)) << play::Errors(h);
    ASSERT_TRUE(play::HomeToMap(h)) << play::Errors(h);
    ASSERT_TRUE(play::MapToLevel(h, 2)) << play::Errors(h);
    const int played = engine::PlayerPrefs::GetInt("myplaytime", 0);
    const int completed = engine::PlayerPrefs::GetInt("lv_complete_count", 0);

    CupPlayer child(h, fruit);
    // A screenshot a little after each stage first shows, into the build folder.
    std::filesystem::create_directories("screens");
    std::vector<std::string> stages = {"GameView/Make/SelectFruit", "GameView/Make/Car", "GameView/Make/Pick",
                                       "GameView/Make/Wash", "GameView/Make/Chip", "GameView/Make/Cut",
                                       "GameView/Make/Stir", "GameView/Make/Ice", "GameView/Make/Cream",
                                       "GameView/Make/Sort", "GameView/Dec", "GameView/Dec/Package",
                                       "GameView/TransportCar", "GameView/EatPic", "Canvas/NextBtn"};
    size_t shot = 0;
    float seenAt = -1;
    for (int i = 0; i < 6000 && play::ActiveScene() == "Level2"; ++i) {
        child.Act();
        if (shot < stages.size() && seenAt < 0 && On(Find(stages[shot]))) seenAt = engine::Time::time();
        if (seenAt >= 0 && engine::Time::time() - seenAt > 2.5f) {
            const std::string name = stages[shot].substr(stages[shot].rfind('/') + 1);
            play::Screenshot(h, "screens/Level2_" + fruit + "_" + std::to_string(shot) + "_" + name + ".png");
            ++shot;
            seenAt = -1;
            if (stages[shot - 1] == "GameView/EatPic") stages.resize(shot);  // the eat scene is the last stage shot
        }
    }
    ASSERT_TRUE(play::WaitForPage(h, "MapPage", 30)) << play::ActiveScene() << "\n" << play::Errors(h);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("myplaytime", 0), played + 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("lv_complete_count", 0), completed + 1);
    EXPECT_EQ(play::Errors(h), "");
    std::printf("%s: %d told step(s)\n", fruit.c_str(), child.told);
    EXPECT_LE(child.told, fruit == "Orange" ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Fruits, Level2PlayTest, ::testing::Values("Orange", "Banana", "StrawBerry"));

}  // namespace
