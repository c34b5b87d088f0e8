// The level-3 cup ice cream from the map and back: icon 6 opens "Level6", a child
// plays every step, the truck takes the cups, the cup is eaten, and Next returns to
// the map. A picture of the screen after each step goes to the build folder
// (screenshots/Level6/), to be looked at as a child would.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "tests/play/level3/cupicecream/Level6FromTheMap.h"

namespace {

using Level6PlayTest = level6::FromTheMap;

TEST_F(Level6PlayTest, FromTheMapThroughTheCupRecipeAndBackToTheMap) {
    // Beside the test program, in the build folder.
    const std::string dir =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "screenshots" / "Level6").string();
    std::filesystem::create_directories(dir);
    // A decoration bar: Next from the bar before (unless first), its first real icon,
    // then the machine's work until Next is offered again.
    auto bar = [this](const std::string& group, bool afterNext) {
        return (!afterNext || child.Next()) && child.TapBarIcon(group + "_1") &&
               child.h.RunUntil([] { return level6::CupPlayer::NextOffered(); }, 20);
    };
    // How bright the screen is at a point (pixels, origin bottom left) in the frame as it stands.
    auto Brightness = [this](engine::Vector2 at) {
        engine::Color c = play::ScreenPixel(h, at);
        return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    };
    // The packed box's dark backdrop dims the whole screen, down to its bottom edge.
    const engine::Vector2 edges[] = {{20, 150}, {748, 150}, {20, 600}};
    float lit[3] = {};
    child.onPacked = [&] {
        for (int i = 0; i < 3; ++i)
            EXPECT_LT(Brightness(edges[i]), 0.8f * lit[i]) << "not dimmed at " << edges[i].x << ", " << edges[i].y;
    };
    const std::vector<std::pair<const char*, std::function<bool()>>> steps = {
        {"01_mixing_machine", [&] { return child.PlayMix(); }},
        {"02_bowls_syrup", [&] { return child.PlayBowlPass1(); }},
        {"03_cup_colour", [&] { return child.PlaySelect("cup_1"); }},
        {"04_bowls_blend", [&] { return child.PlayBowlPass2(); }},
        {"05_straw", [&] { return child.PlayStraw(); }},
        {"06_water_and_ice", [&] {
             child.cubeShot = dir + "/06a_ice_cubes.png";
             if (!child.PlayWater()) return false;
             EXPECT_EQ(child.cubesOutsideTheBox, 0) << "the lever's ice cubes land in the ice box";
             return true;
         }},
        {"07_mat", [&] { return child.PlayPutMat(); }},
        {"08_freezing", [&] { return child.PlayFreezing(); }},
        {"09_topping", [&] { return child.PlayFruit("strawberry"); }},
        {"10_stirring", [&] { return child.PlayStirring(); }},
        {"11_scoops", [&] { return child.PlayScoops(); }},
        {"12_volume_cup", [&] { return child.PlayVolume(); }},
        // One picture per decoration bar, with its machine's work on the cup.
        {"13a_cream", [&] { return bar("cream", false); }},
        {"13b_sprinkles", [&] { return bar("sprinkle", true); }},
        {"13c_candy", [&] { return bar("candy", true); }},
        {"13d_cookies", [&] { return bar("cookies", true); }},
        {"13e_lid", [&] { return bar("lid", true); }},
        {"13f_box", [&] { return bar("box", true); }},
        {"13g_stickers", [&] { return bar("stickers", true); }},
        {"14_package", [&] {
             if (!child.Next()) return false;
             for (int i = 0; i < 3; ++i) lit[i] = Brightness(edges[i]);
             return child.PlayPackage();
         }},
        {"15_truck_and_eating", [&] { return child.PlayFinale(); }},
    };
    for (auto& [name, play] : steps) {
        ASSERT_TRUE(play()) << name << "\n" << play::Errors(h);
        play::CloseAdvertIfShown(h);  // as a child closes an advert the step's end showed
        EXPECT_TRUE(play::Screenshot(h, dir + "/" + name + ".png")) << name;
    }
    ExpectBackOnTheMap();
}

}  // namespace
