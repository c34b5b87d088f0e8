// The dark veils a recipe lays over the screen while a panel or a reward shows
// (the packing box, the freezer's door, a valve's window): each covers the whole
// screen, to its bottom edge, at the runner's 768 x 1136 and on the other shapes
// of screen a phone or a tablet has. A veil that stops short leaves a bright band
// that reads as part of the game. (The hint driver checks the veils shown as it
// plays; this looks at every veil of the scene, shown or not.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/Harness.h"
#include "tests/play/PlayHelpers.h"

namespace {

class DimCoverTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DimCoverTest, EveryVeilCoversTheWholeScreen) {
    struct Shape {
        int w, h;
        const char* what;
    };
    const Shape shapes[] = {{768, 1136, "the runner's window"},
                            {640, 1136, "a 16:9 phone"},
                            {720, 1560, "a tall phone"},
                            {768, 1024, "a 4:3 tablet"}};
    for (const Shape& shape : shapes) {
        engine::testing::Harness h;
        engine::Screen::SetSize(shape.w, shape.h);
        h.LoadScene(GetParam());
        h.Step(2);
        int veils = 0;
        for (const std::string& why : play::VeilsShortOfTheScreen(h, true, &veils))
            ADD_FAILURE() << GetParam() << " on " << shape.what << ": " << why;
        EXPECT_GT(veils, 0) << GetParam() << " has no veil to look at";
    }
}

// Level1 lays no veil over its screen.
INSTANTIATE_TEST_SUITE_P(RecipeScenes, DimCoverTest, ::testing::Values("Level2", "Level3", "Level4", "Level5", "Level6"));

}  // namespace
