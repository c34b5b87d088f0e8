// The ice-pop recipe in its real scene, played by the hint driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tween.h"
#include "game/levels/level1/GameViewController.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/SpriteDrag.h"
#include "tests/play/HintDriver.h"
#include "tests/play/PlayHelpers.h"

namespace {

// Looks the controller up afresh on each call and gives null when the scene has no GameView or it
// lacks this component, so callers test the result before use.
Level1::GameViewController* Recipe() {
    auto* gv = engine::GameObject::Find("GameView");
    return gv ? gv->GetComponent<Level1::GameViewController>() : nullptr;
}

}  // namespace

TEST(Level1PlayTest, DriverPlaysTheRecipeByItsHints) {
    engine::testing::Harness h;
    h.LoadScene("Level1");
    playtest::HintDriver driver(h);
    const std::string dir = "screenshots/Level1";
    std::filesystem::create_directories(dir);
    int shot = 0;
    // The knife shows no hint: the cut line on the fruit is the only sign.
    driver.Tell([&] {
        // Every condition must hold before the drag: a knife still tweening into place would be
        // grabbed where it no longer is, and one whose drag is disabled would not follow.
        Level1::GameViewController* r = Recipe();
        auto* knife = engine::GameObject::Find("/Canvas/Tools/KnifeTool");
        if (!r || !r->cutFruit || !knife || !knife->activeInHierarchy() || engine::tween::IsTweening(knife->transform()))
            return false;
        auto* drag = knife->GetComponent<game::CanvasDrag>();
        if (!drag || !drag->enabled() || !drag->canDrag()) return false;
        driver.DragTool(knife, r->cutFruit->position());
        return true;
    });
    playtest::TellFinale(driver);
    driver.onAction = [&](const std::string& a) {
        // Other actions leave the counter alone, so the pictures number the Next presses without
        // gaps: the first gives "/01.png", appended to the folder's path.
        if (a != "next") return;
        char name[64];
        std::snprintf(name, sizeof name, "/%02d.png", ++shot);
        engine::RenderSystem::SaveScreenshot(dir + name);
    };
    // The callbacks above hold references to locals of this test, so those must outlive this call.
    const bool reached = driver.PlayUntil([&] { return play::ActiveScene() == "MapPage"; }, 400);
    if (!reached) {
        for (auto& a : driver.actions()) std::cerr << a << "\n";
    }
    // A failed expectation does not end the test, so the error count and told steps are still
    // reported after a stuck run.
    EXPECT_TRUE(reached);
    EXPECT_EQ(h.ErrorCount(), 0) << play::Errors(h);
    std::cout << "told steps: " << driver.toldSteps() << "\n";
}

