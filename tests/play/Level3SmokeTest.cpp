/*
 * Loads the Level3 scene, lets it run for a while without input, then prints the collected log and
 * saves a screenshot to look at.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "game/levels/level2/GameViewController.h"

TEST(Level3Smoke, Starts) {
    engine::testing::Harness h;
    h.LoadScene("Level3");
    h.RunFor(12);
    for (auto& l : h.logs()) printf("LOG %d %s\n", (int)l.type, l.text.c_str());
    engine::RenderSystem::SaveScreenshot("/tmp/lv2gen/shot1.png");
}
