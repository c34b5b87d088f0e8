// The runner's command line: every number is read strictly, and what is not one
// (or names a folder that cannot be used) is refused with a reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Options.h"
#include "icepop_paths.h"

namespace {

// Builds the argument array a main function would get, program name first. The pointers lead into
// this function's own copy of the strings, so that copy must not change once they are taken, and
// they end with the call.
bool Parse(std::vector<std::string> args, icepop::Options& o, std::string& error) {
    args.insert(args.begin(), "icepop");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return icepop::ParseOptions(static_cast<int>(argv.size()), argv.data(), o, error);
}

// The seed is the largest 32-bit unsigned value, which must still be accepted; the refusal test
// tries the number just above it.
TEST(OptionsTest, ReadsWellFormedValues) {
    icepop::Options o;
    std::string error;
    ASSERT_TRUE(Parse({"--headless", "--frames", "120", "--seed", "4294967295", "--size", "640x960", "--platform",
                       "desktop", "--content", ICEPOP_CONTENT_DIR},
                      o, error))
        << error;
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 960);
    EXPECT_EQ(o.platform, "desktop");
    icepop::Options s;
    ASSERT_TRUE(Parse({"--seconds", "2.5", "--screenshot", "shot.png"}, s, error)) << error;
    EXPECT_FLOAT_EQ(s.seconds, 2.5f);
}

TEST(OptionsTest, RefusesWhatIsNotAUsableValue) {
    const std::string missing = (std::filesystem::temp_directory_path() / "icepop-no-such-folder/a/shot.png").string();
    // One command line and a part of the message it must produce; matching a part leaves the rest
    // of the wording free. The numbers include values just or far out of range: 4294967296 is one
    // past 32 bits, and 1e40 exceeds the largest float, about 3.4e38.
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"--frames", "abc"}, "--frames takes"},
        {{"--frames", "5x"}, "--frames takes"},
        {{"--frames", "-3"}, "--frames takes"},
        {{"--frames", "99999999999"}, "--frames takes"},
        {{"--frames", ""}, "--frames takes"},
        {{"--seconds", "nan"}, "--seconds takes"},
        {{"--seconds", "inf"}, "--seconds takes"},
        {{"--seconds", "abc"}, "--seconds takes"},
        {{"--seconds", "1e40"}, "--seconds takes"},
        {{"--seconds", "-1"}, "--seconds takes"},
        {{"--seed", "abc"}, "--seed takes"},
        {{"--seed", "-1"}, "--seed takes"},
        {{"--seed", "4294967296"}, "--seed takes"},
        {{"--size", "10x10x"}, "--size takes"},
        {{"--size", "0x10"}, "--size takes"},
        {{"--platform", "ios"}, "--platform takes android or desktop"},
        {{"--content", std::filesystem::temp_directory_path().string()}, "holds no project"},
        {{"--screenshot", missing}, "does not exist"},
        {{"--frames"}, "missing value"},
        {{"--bogus"}, "unknown option"},
    };
    for (auto& c : cases) {
        // Fresh for each case, so neither a value nor a message can carry over from the case
        // before.
        icepop::Options o;
        std::string error;
        EXPECT_FALSE(Parse(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.args[0] << ": " << error;
    }
    // Checking the screenshot path must not create its folder as a side effect.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(missing).parent_path()));
}

TEST(OptionsTest, UsageNamesThePlatformsTheParserTakes) {
    std::string usage = icepop::Usage();
    EXPECT_NE(usage.find("--platform android|desktop"), std::string::npos);
}

}  // namespace
