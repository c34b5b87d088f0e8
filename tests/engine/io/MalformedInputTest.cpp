// Mistyped values in authored and stored files: each is read with a warning and a
// safe value, the file is set aside where it is the store's own, and nothing aborts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/SceneFile.h"
#include "engine/particles/ParticleTemplate.h"
#include "engine/render/Camera.h"
#include "engine/render/Placeholder.h"
#include "engine/ui/Canvas.h"
#include "engine/testing/Harness.h"

namespace {

using engine::testing::Harness;

// Parses the text, builds its objects outside any scene and returns the first root, or null if
// none was built. Problems are collected in the report, which the caller owns and may inspect.
engine::GameObject* BuildFirst(const std::string& json, engine::SceneFileReport& report) {
    auto roots = engine::BuildObjects(engine::Json::parse(json), nullptr, nullptr, "inline", &report);
    return roots.empty() ? nullptr : roots[0];
}

// One row of the table: an input with its value checks, and the text its warning has to contain.
// The name doubles as the test's name, so it must be unique and made of letters, digits or
// underscores.
struct MalformedCase {
    const char* name;
    // Reads the input and checks the value it settled on; the warning is checked by the test.
    std::function<void(Harness&)> run;
    const char* warning;
};

// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

const MalformedCase kCases[] = {
    {"ParticleBoolGivenANumber",
     [](Harness&) {
         // A number is read by whether it is zero: 0 gives false here, and 4 gives true below.
         auto* t = engine::ParticleTemplate::FromJson(R"({"main": {"loop": 0}})", "t");
         ASSERT_NE(t, nullptr);
         EXPECT_FALSE(t->settings.main.loop);
         t = engine::ParticleTemplate::FromJson(R"({"main": {"loop": 4}})", "t");
         ASSERT_NE(t, nullptr);
         EXPECT_TRUE(t->settings.main.loop);
     },
     "main.loop: a number where true or false is expected"},
    {"SceneBoolGivenANumber",
     [](Harness&) {
         engine::SceneFileReport r;
         auto* go = BuildFirst(R"({"objects":[{"components":[{"type":"Camera","orthographic":0}]}]})", r);
         ASSERT_NE(go, nullptr);
         ASSERT_NE(go->GetComponent<engine::Camera>(), nullptr);
         EXPECT_FALSE(go->GetComponent<engine::Camera>()->orthographic);
     },
     "Camera.orthographic: a number where true or false is expected"},
    {"ParticleIntOutOfRange",
     [](Harness&) {
         auto* t = engine::ParticleTemplate::FromJson(R"({"main": {"maxParticles": 1e10}})", "t");
         ASSERT_NE(t, nullptr);
         // The limit is the particle cap of 100000, far below what an int could hold.
         EXPECT_EQ(t->settings.main.maxParticles, 100000);
     },
     "main.maxParticles: number out of range; clamped"},
    {"CanvasIntOutOfRange",
     [](Harness&) {
         engine::SceneFileReport r;
         auto* go = BuildFirst(R"({"objects":[{"rect":{},"components":[{"type":"Canvas","sortingOrder":-1e10}]}]})", r);
         ASSERT_NE(go, nullptr);
         // Here the limit is the int range itself: -1e10 lies below -2147483648 and settles there.
         EXPECT_EQ(go->GetComponent<engine::Canvas>()->sortingOrder(), std::numeric_limits<int>::min());
     },
     "Canvas.sortingOrder: number out of range; clamped"},
    {"PlaceholderSizeOutOfRange",
     [](Harness&) {
         engine::PictureInfo p = engine::ReadPictureInfo(engine::Json::parse(R"({"size": 1e10})"), "p");
         // The single size number sets both width and height, so both are clamped to 4096.
         EXPECT_EQ(p.width, 4096);
         EXPECT_EQ(p.height, 4096);
     },
     "size out of range; clamped"},
    {"ObjectNameNotAString",
     [](Harness&) {
         engine::SceneFileReport r;
         auto* go = BuildFirst(R"({"objects":[{"name":1,"children":[{"name":[2]}]}]})", r);
         ASSERT_NE(go, nullptr);
         EXPECT_EQ(go->name(), "GameObject");
         ASSERT_EQ(go->transform()->childCount(), 1);
         // The root and its child each have a bad name, one a number and one an array. Each adds
         // its own problem, and the child is still built.
         EXPECT_EQ(r.problems.size(), 2u);
     },
     "\"name\" must be a string"},
    {"TemplateNameNotAString",
     [](Harness&) {
         engine::SceneFileReport r;
         auto* go = BuildFirst(R"({"objects":[{"template":"Sticker","name":{"x":1}}]})", r);
         ASSERT_NE(go, nullptr);
         // With a bad name the object keeps the one from its template, not the general
         // "GameObject".
         EXPECT_EQ(go->name(), "Sticker");
     },
     "\"name\" must be a string"},
    {"ReferenceNameNotAString",
     [](Harness&) {
         engine::SceneFileReport r;
         auto* go = BuildFirst(R"({"objects":[{"components":[{"type":"Camera","targetTexture":{"asset":7}}]}]})", r);
         // Only the reference is dropped; the object that holds the camera is still built.
         ASSERT_NE(go, nullptr);
     },
     "\"asset\" must be a string"},
};

class MalformedInputTest : public ::testing::TestWithParam<MalformedCase> {};

// Runs each row in a fresh Harness, so a warning logged by one case cannot satisfy another. An
// ASSERT inside run only leaves that lambda, and the log checks below still execute.
TEST_P(MalformedInputTest, IsReadWithAWarningAndASafeValue) {
    engine::testing::HarnessOptions o;
    o.contentRoot = Harness::FixturePath("content");
    Harness h(o);
    GetParam().run(h);
    EXPECT_TRUE(h.HasLog(GetParam().warning)) << "expected a warning containing: " << GetParam().warning;
    // Bad values count as warnings, so the error count has to stay at zero.
    EXPECT_EQ(h.ErrorCount(), 0);
}

// Uses the row's name as the test suffix, so a failing case can be picked out by name.
INSTANTIATE_TEST_SUITE_P(Readers, MalformedInputTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MalformedSettingsTest, AStoredNumberBeyondItsKindSetsTheFileAside) {
    // The three texts are a number too large for an int, one too large for a float, and a boolean
    // in an int slot. The float case has no key "a" at all, so 7 is the default there too.
    for (const char* text : {R"({"int": {"a": 1e10}})", R"({"float": {"v": 1e300}})", R"({"int": {"a": true}})"}) {
        // A new Harness per text gives a store that has not read its file yet; the file is written
        // before the first GetInt, which triggers the read.
        Harness h;
        const std::string path = engine::PlayerPrefs::FilePath();
        std::ofstream(path) << text;
        EXPECT_EQ(engine::PlayerPrefs::GetInt("a", 7), 7) << text;
        EXPECT_TRUE(h.HasLog("is corrupt")) << text;
        EXPECT_TRUE(std::filesystem::exists(path + ".corrupt")) << text;
    }
    // A fraction in an int slot is still read (truncated), as before.
    Harness h;
    std::ofstream(engine::PlayerPrefs::FilePath()) << R"({"int": {"a": 2.5}})";
    EXPECT_EQ(engine::PlayerPrefs::GetInt("a", 7), 2);
}

}  // namespace
