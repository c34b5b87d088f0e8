// The eat scene of the three cup recipes, each started at its decoration step in
// its real scene and played by the hints to the eat scene: the bite picture is
// the photo of the product's eaten parts, drawn where they stood (the same
// colours at the checker's points as the parts themselves, not a white square),
// and the bites take it away there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tween.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/levels/level1/GameViewController1.h"
#include "game/levels/level2/GameViewController1.h"
#include "game/levels/level3/GameViewController1.h"
#include "game/services/DisplaySpriteFrames.h"
#include "game/tools/PaintCompleteChecker.h"
#include "tests/play/HintDriver.h"
#include "tests/play/PlayHelpers.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;

struct EatCase {
    const char* scene;
    std::function<void(GameObject* view)> startAtDecoration;
};

void PrintTo(const EatCase& c, std::ostream* os) { *os << c.scene; }

template <class View>
std::function<void(GameObject*)> StartAt(typename View::MakeStep step) {
    return [step](GameObject* gv) {
        if (auto* v = gv->GetComponent<View>()) v->currentStep = step;
    };
}

float Diff(Color a, Color b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

// The pictures HideNonCupParts switched off: the parts the photo stands in for.
std::vector<engine::SpriteRenderer*> HiddenParts(Transform* cup) {
    std::vector<engine::SpriteRenderer*> parts;
    for (int i = 0; cup && i < cup->childCount(); ++i)
        if (auto* sr = cup->GetChild(i)->gameObject()->GetComponent<engine::SpriteRenderer>(); sr && !sr->enabled())
            parts.push_back(sr);
    return parts;
}

class EatPictureTest : public ::testing::TestWithParam<EatCase> {};

TEST_P(EatPictureTest, ShowsTheEatenPartsWhereTheyStoodAndTheBitesTakeThemAway) {
    engine::testing::Harness h(play::GameOptions());
    h.LoadScene(GetParam().scene);
    GameObject* gv = GameObject::Find("GameView");
    ASSERT_NE(gv, nullptr);
    GetParam().startAtDecoration(gv);
    playtest::HintDriver driver(h);
    playtest::TellFinale(driver);

    GameObject* canvas = GameObject::Find("Canvas");
    Transform* buttonT = canvas ? canvas->transform()->Find("EatUI/TapToEat") : nullptr;
    Transform* picT = gv->transform()->Find("EatPic");
    ASSERT_TRUE(buttonT && picT);
    GameObject* button = buttonT->gameObject();
    GameObject* pic = picT->gameObject();
    auto ready = [&] {
        auto* frames = button->GetComponent<game::DisplaySpriteFrames>();
        return button->activeInHierarchy() && pic->activeInHierarchy() && (!frames || frames->displayIndex == 0) &&
               button->transform()->localScale().x > 100 && !playtest::HintDriver::Blocked() &&
               !engine::tween::IsTweening(pic->transform());
    };
    ASSERT_TRUE(driver.PlayUntil(ready, 150)) << play::Errors(h);

    Transform* cup = gv->transform()->Find("Dec/Cup");
    ASSERT_NE(cup, nullptr);
    const std::vector<engine::SpriteRenderer*> parts = HiddenParts(cup);
    ASSERT_FALSE(parts.empty()) << "the eat scene hid none of the product's parts";
    auto* checker = pic->GetComponent<game::PaintCompleteChecker>();
    ASSERT_TRUE(checker && checker->checkData && !checker->checkData->checkPoints.empty());
    engine::Camera* cam = engine::Camera::main();
    std::vector<Vector3> points;
    for (const engine::Vector2& p : checker->checkData->checkPoints)
        points.push_back(pic->transform()->TransformPoint(Vector3(p.x, p.y, 0)));
    auto sample = [&] {
        std::vector<Color> c;
        for (const Vector3& w : points) {
            Vector3 s = cam->WorldToScreenPoint(w);
            c.push_back(play::ScreenPixel(h, {s.x, s.y}));
        }
        return c;
    };

    // Tapped to eat: the button goes and the bite tool comes.
    h.Tap(button);
    Transform* tool = pic->transform()->Find("EatTool");
    ASSERT_TRUE(tool);
    ASSERT_TRUE(h.RunUntil([&] { return tool->gameObject()->activeInHierarchy(); }, 5));
    h.RunFor(0.3f);
    const std::string dir = std::string("screenshots/EatPicture/") + GetParam().scene;
    std::filesystem::create_directories(dir);
    play::Screenshot(h, dir + "/1_picture.png");
    const std::vector<Color> shown = sample();
    pic->SetActive(false);
    const std::vector<Color> bare = sample();
    for (auto* sr : parts) sr->enabled(true);
    const std::vector<Color> real = sample();
    for (auto* sr : parts) sr->enabled(false);
    pic->SetActive(true);

    int onProduct = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        // The picture is the product's own colour wherever a check point lies.
        EXPECT_LT(Diff(shown[i], real[i]), 0.1f) << "point " << i << " at (" << points[i].x << ", " << points[i].y
                                                 << "): the picture differs from the product";
        if (Diff(real[i], bare[i]) > 0.1f) ++onProduct;
    }
    // The checker counts bites on the eaten parts, not on the empty picture around them.
    EXPECT_GE(onProduct * 3, int(points.size()) * 2) << onProduct << " of " << points.size() << " points on the product";

    for (const Vector3& w : points) {
        if (!tool->gameObject()->activeInHierarchy()) break;
        h.Tap(w);
        h.Step(2);
    }
    // Eaten where the checker counts: the picture shows nothing there any more.
    play::Screenshot(h, dir + "/2_eaten.png");
    const std::vector<Color> eaten = sample();
    pic->SetActive(false);
    const std::vector<Color> gone = sample();
    pic->SetActive(true);
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_LT(Diff(eaten[i], gone[i]), 0.1f) << "point " << i << " is not eaten";
        if (Diff(real[i], bare[i]) > 0.1f) {
            EXPECT_GT(Diff(eaten[i], shown[i]), 0.1f) << "the product still shows at " << i;
        }
    }
    EXPECT_EQ(h.ErrorCount(), 0) << play::Errors(h);
}

INSTANTIATE_TEST_SUITE_P(
    CupScenes, EatPictureTest,
    ::testing::Values(EatCase{"Level2", StartAt<Level1::GameViewController1>(Level1::GameViewController1::MakeStep::Step8Dec)},
                      EatCase{"Level4", StartAt<game::Level2::GameViewController1>(
                                            game::Level2::GameViewController1::MakeStep::Step11Dec)},
                      EatCase{"Level6", StartAt<game::Level3::GameViewController1>(
                                            game::Level3::GameViewController1::MakeStep::Step11Dec)}),
    [](const ::testing::TestParamInfo<EatCase>& i) { return std::string(i.param.scene); });

}  // namespace
