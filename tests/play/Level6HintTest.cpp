// The level-3 cup ice cream played by the hint driver: from the map's icon 6, the
// child does only what the screen shows, and the recipe test tells it the few
// steps the game gives no hint for (counted and printed). Back on the map, the
// play is counted.
#include <gtest/gtest.h>

#include <iostream>

#include "engine/core/GameObject.h"
#include "tests/play/HintDriver.h"
#include "tests/play/Level6FromTheMap.h"

namespace {

using level6::CupPlayer;

bool Still(engine::GameObject* go) { return CupPlayer::Shown(go) && !engine::tween::IsTweening(go->transform()); }

// The steps of the cup that the game shows no hint for.
void TellCup(playtest::HintDriver& driver, CupPlayer& child) {
    // The lid jumps in without a drag hint.
    driver.Tell([&driver] {
        auto* lid = CupPlayer::Tool("LidTool");
        if (!Still(lid) || CupPlayer::Shown(CupPlayer::Make("Select/Blender/Bowl/Lid"))) return false;
        driver.DragTool(lid, CupPlayer::Make("Select/Blender/Bowl")->transform()->position());
        return true;
    });
    // The fruit bar only shows which way it scrolls: the child taps the first fruit.
    driver.Tell([&child] {
        auto* bar = CupPlayer::Tool("FruitBar");
        auto* icon = CupPlayer::FruitIcon("banana");
        if (!Still(bar) || !CupPlayer::Shown(icon) || playtest::HintDriver::Blocked()) return false;
        child.h.Tap(icon);
        return true;
    });
    // Only the first scoop of the volume cup has a hint.
    driver.Tell([&driver] {
        auto* tools = CupPlayer::Tool("VolumeTool");
        auto* cup = CupPlayer::Make("Shovel/Cup");
        if (!CupPlayer::Shown(tools) || !Still(cup)) return false;
        for (int k = 0; k < tools->transform()->childCount(); ++k)
            if (auto* scoop = tools->transform()->GetChild(k)->gameObject(); Still(scoop)) {
                driver.DragTool(scoop, cup->transform()->position());
                return true;
            }
        return false;
    });
    // The eat scene: the tap-to-eat button, then bites over the picture.
    driver.Tell([&child] {
        auto* button = CupPlayer::Obj("Canvas/EatUI/TapToEat");
        if (!CupPlayer::Shown(button) || playtest::HintDriver::Blocked()) return false;
        child.h.Tap(button);
        child.h.RunFor(0.5f);
        return true;
    });
    driver.Tell([&child] {
        auto* tool = CupPlayer::Obj("GameView/EatPic/EatTool");
        if (!CupPlayer::Shown(tool)) return false;
        engine::Vector3 at = CupPlayer::Obj("GameView/EatPic")->transform()->position();
        const float s = CupPlayer::Obj("GameView/EatPic")->transform()->lossyScale().x;
        for (float x : {-0.9f * s, 0.0f, 0.9f * s})
            for (float y : {-0.9f * s, 0.0f, 0.9f * s})
                if (tool->activeSelf()) {
                    child.h.Tap(at + engine::Vector3(x, y, 0));
                    child.h.Step();
                }
        return true;
    });
}

using Level6PlayTest = level6::FromTheMap;

TEST_F(Level6PlayTest, TheHintDriverPlaysTheCupFromTheMapBackToTheMap) {
    playtest::HintDriver driver(h);
    TellCup(driver, child);
    playtest::TellFinale(driver);
    // The scoop bars' hint runs along each bar, not from the scoop tool, so a child
    // who only follows hints slides a finger along the bar; the recipe test plays
    // the three bars itself (three told steps) and the driver goes on.
    bool done = driver.PlayUntil([] { return CupPlayer::Shown(CupPlayer::Make("Shovel")); }, 900);
    ASSERT_TRUE(done) << "the scoop stage never came";
    ASSERT_TRUE(child.PlayScoops());
    const int toldScoops = 3;
    done = driver.PlayUntil([] { return play::ActiveScene() == "MapPage"; }, 900);
    std::cout << "told steps: " << driver.toldSteps() + toldScoops << ", actions: " << driver.actions().size() << "\n";
    if (!done)
        for (size_t i = driver.actions().size() > 15 ? driver.actions().size() - 15 : 0; i < driver.actions().size(); ++i)
            std::cout << "  " << driver.actions()[i] << "\n";
    ASSERT_TRUE(done) << play::Errors(h);
    ExpectBackOnTheMap();
}

}  // namespace
