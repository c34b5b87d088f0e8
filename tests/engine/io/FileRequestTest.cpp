/*
 * Checks that file requests finish on a later frame with either bytes or an error, and that a data
 * asset is one shared object per path. Both tests read the fixture content folder through a
 * Harness built from Fixture().
 */
#include <gtest/gtest.h>

#include "engine/io/DataAsset.h"
#include "engine/io/FileRequest.h"
#include "engine/io/Resources.h"
#include "engine/testing/Harness.h"

namespace {

engine::testing::HarnessOptions Fixture() {
    engine::testing::HarnessOptions o;
    o.contentRoot = engine::testing::Harness::FixturePath("content");
    return o;
}

TEST(FileRequestTest, CompletesOnALaterFrameWithBytesOrAnError) {
    engine::testing::Harness h(Fixture());
    auto ok = engine::FileRequest::Get(engine::Resources::StreamingAssetsPath() + "/table.csv");
    auto missing = engine::FileRequest::Get("file://" + engine::Resources::StreamingAssetsPath() + "/nope.csv");
    auto remote = engine::FileRequest::Get("https://example.invalid/x");
    // Even a local file is not ready in the frame that asked for it.
    EXPECT_FALSE(ok->isDone());
    h.Step(1);
    ASSERT_TRUE(ok->isDone());
    EXPECT_TRUE(ok->error().empty());
    EXPECT_EQ(ok->text(), "a,b\n1,2\n");
    EXPECT_TRUE(missing->isDone());
    EXPECT_FALSE(missing->error().empty());
    EXPECT_FALSE(remote->succeeded());
}

struct Checks : engine::Object {
    int total = 0;
    std::vector<engine::Vector2> points;
    // Binds the JSON keys to members, which is how total and points get filled.
    static void Describe(engine::TypeInfo<Checks>& t) { t.Field("total", &Checks::total).Field("points", &Checks::points); }
};
engine::DataAssetRegistrar<Checks> g_checks(".asset.json");

TEST(DataAssetTest, OneSharedMutableInstancePerPath) {
    engine::testing::Harness h(Fixture());
    auto* a = engine::Resources::Load<Checks>("Checks");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->total, 3);
    ASSERT_EQ(a->points.size(), 3u);
    EXPECT_FLOAT_EQ(a->points[2].y, 2);
    // Changes the shared instance itself; the later load must show two points, not the three in
    // the file.
    a->points.pop_back();
    engine::Resources::UnloadUnusedAssets();
    // The lower-case path must reach the same cached object, which also survived the release
    // above.
    auto* b = engine::Resources::Load<Checks>("checks");
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->points.size(), 2u);
}

}  // namespace
