#include "tests/play/RecipeTells.h"

#include <iostream>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tween.h"
#include "game/services/DisplaySpriteFrames.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/SpriteDrag.h"
#include "tests/play/level3/cupicecream/Level6Player.h"
#include "tests/play/PlayHelpers.h"

namespace playtest {

namespace {

engine::Transform* FarmStage(const std::string& path) {
    engine::GameObject* gv = engine::GameObject::Find("GameView");
    engine::Transform* t = gv ? gv->transform()->Find(path) : nullptr;
    return t && t->gameObject()->activeInHierarchy() ? t : nullptr;
}

bool Armed(engine::Transform* t) {
    auto* c = t ? t->gameObject()->GetComponent<engine::Collider2D>() : nullptr;
    return c && c->enabled() && !engine::tween::IsTweening(t);
}

void TellTheRest(HintDriver& driver, const std::string& parent, const std::string& first, const std::string& target,
                 std::map<std::string, int>* told) {
    driver.Tell([&driver, parent, first, target, told] {
        engine::GameObject* hand = engine::GameObject::Find("/Canvas/HandUITip");
        engine::Transform* p = FarmStage(parent);
        engine::Transform* to = FarmStage(target);
        if (!p || !to || p->Find(first) || (hand && hand->activeInHierarchy()) || engine::tween::IsTweening(to))
            return false;
        for (int i = 0; i < p->childCount(); ++i)
            if (Armed(p->GetChild(i))) {
                if (told) ++(*told)[parent];
                driver.PressDrag(p->GetChild(i)->position(), to->position());
                return true;
            }
        return false;
    }, parent, "the moving hand points from the first only; the others go where it went");
}


bool Still(engine::GameObject* go) {
    return level6::CupPlayer::Shown(go) && !engine::tween::IsTweening(go->transform());
}

}  // namespace

void TellFarmCup(HintDriver& driver, std::map<std::string, int>* told, CueFollower* cues) {
    const std::string pipes = "Make/CowWork/Pipe/PipeSmall", udder = "Make/CowWork/Cow/Hover";
    if (cues)
        // The moving hand points from the first cup only; a glow round the next one
        // shows which goes onto the cow next, and its teat is drawn faintly.
        cues->Add([&driver, pipes, udder] {
            engine::Transform* p = FarmStage(pipes);
            engine::Transform* to = FarmStage(udder);
            if (!p || !to || !HintDriver::Idle()) return false;
            for (int i = 0; i < p->childCount(); ++i) {
                engine::Transform* cup = p->GetChild(i);
                engine::Transform* glow = cup->Find("Glow");
                if (glow && glow->gameObject()->activeInHierarchy() && Armed(cup)) {
                    driver.PressDrag(cup->position(), to->position());
                    return true;
                }
            }
            return false;
        }, "milking cup", "the glow round the next cup");
    else
        TellTheRest(driver, pipes, "1", udder, told);
    TellTheRest(driver, "Make/Egg/HenHouse/Eggs", "1", "Make/Egg/BoxEgg", told);
    TellTheRest(driver, "Make/ArticleCar", "BoxEgg", "Make/Car", told);
    TellFinale(driver);
    // The eat scene's tapping hand points at the button, then comes back to the food
    // still drawn whenever the biting stops: the driver follows it.
}

int CueFollower::count() const {
    int n = 0;
    for (auto& [what, k] : followed_) n += k;
    return n;
}

bool CueFollower::PlayUntil(HintDriver& driver, const std::function<bool()>& pred, float maxSeconds) {
    const int maxFrames = static_cast<int>(maxSeconds / driver.harness().frameTime());
    const int start = engine::Time::frameCount();
    while (!pred()) {
        if (engine::Time::frameCount() - start > maxFrames) return false;
        // The Next button, once offered, is what the child presses: the driver takes it.
        bool acted = false;
        for (auto& c : cues_)
            if (HintDriver::Idle() && !level6::CupPlayer::NextOffered() && c.act()) {
                ++followed_[c.what];
                std::cout << "cue followed \"" << c.what << "\": " << c.cue << "\n";
                acted = true;
                break;
            }
        if (!acted) driver.Step();
    }
    return true;
}

void TellCup(HintDriver& driver, level6::CupPlayer& /*child*/, CueFollower* cues) {
    using level6::CupPlayer;
    auto add = [&driver, cues](CueFollower::Act act, std::string what, std::string cue) {
        if (cues) cues->Add(std::move(act), std::move(what), std::move(cue));
        else driver.Tell(std::move(act), std::move(what), std::move(cue));
    };
    // The lid jumps in with no hint hand; its place on the bowl is drawn plainly,
    // and the lid is carried onto that drawn place.
    add([&driver] {
        auto* lid = CupPlayer::Tool("LidTool");
        auto* place = CupPlayer::Make("Select/Blender/Bowl/LidPlace");
        // A place drawn fainter than this is no cue a child sees.
        auto* drawn = place ? place->GetComponent<engine::SpriteRenderer>() : nullptr;
        if (!Still(lid) || !CupPlayer::Shown(place) || !drawn || drawn->color().a < 0.3f) return false;
        driver.DragTool(lid, place->transform()->position());
        return true;
    }, "lid", "the lid's place on the bowl is drawn plainly");
    // The fruit bar shows its icons and which way it scrolls: the first icon drawn is tapped.
    add([&driver] {
        auto* bar = CupPlayer::Tool("FruitBar");
        auto* fruits = CupPlayer::Tool("FruitBar/Viewport/Content/Fruits");
        if (!Still(bar) || !fruits || HintDriver::Blocked()) return false;
        for (int k = 0; k < fruits->transform()->childCount(); ++k)
            if (auto* icon = fruits->transform()->GetChild(k)->gameObject(); CupPlayer::Shown(icon)) {
                driver.TapObject(icon);
                return true;
            }
        return false;
    }, "fruit", "the fruit bar's icons are drawn");
    // Only the first scoop of the volume cup has a hint hand; the others are drawn
    // beside it and go where it went, into the drawn cup.
    add([&driver] {
        auto* tools = CupPlayer::Tool("VolumeTool");
        auto* cup = CupPlayer::Make("Shovel/Cup");
        auto* hand = engine::GameObject::Find("/Canvas/HandUITip");
        if (!CupPlayer::Shown(tools) || !Still(cup) || (hand && hand->activeInHierarchy())) return false;
        for (int k = 0; k < tools->transform()->childCount(); ++k)
            if (auto* scoop = tools->transform()->GetChild(k)->gameObject(); Still(scoop)) {
                driver.DragTool(scoop, cup->transform()->position());
                return true;
            }
        return false;
    }, "scoop", "the later scoops are drawn beside the cup the first went into");
    // The eat scene: the tap-to-eat button has the tapping hand (the driver follows
    // it), then bites over the drawn food.
    add([&driver] {
        auto* tool = CupPlayer::Obj("GameView/EatPic/EatTool");
        if (!CupPlayer::Shown(tool)) return false;
        engine::Vector3 at = CupPlayer::Obj("GameView/EatPic")->transform()->position();
        const float s = CupPlayer::Obj("GameView/EatPic")->transform()->lossyScale().x;
        std::vector<engine::Vector3> points;
        for (float x : {-0.9f * s, 0.0f, 0.9f * s})
            for (float y : {-0.9f * s, 0.0f, 0.9f * s}) points.push_back(at + engine::Vector3(x, y, 0));
        engine::Ref<engine::GameObject> t = tool;
        driver.Bites(points, CupPlayer::Obj("GameView/EatPic"), 1, [t] { return t && t->activeSelf(); });
        return true;
    }, "bites", "the food to bite is drawn");
}

void TellFromDecoration(HintDriver& driver, level6::CupPlayer& child, const std::string& scene) {
    if (scene == "Level4") {
        TellFarmCup(driver);
        return;
    }
    if (scene == "Level6") TellCup(driver, child);
    TellFinale(driver);
}

}  // namespace playtest
