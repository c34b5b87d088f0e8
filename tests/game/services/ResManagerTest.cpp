/*
 * Drives the resource manager with real files: the fixture's tests write pictures into a temporary
 * content folder, ask for them by relative url and step the harness until the callback answers.
 * The manager is a singleton reached through Instance(), and its queue, load count and stored
 * assets are what the tests look into. Answers come through a callback, with null for a failed
 * load, so frames have to run before a result is read. The last test uses no temporary folder and
 * loads the shipped assets instead.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/io/Scene.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "game/services/ResManager.h"
#include "tests/game/TempContent.h"

using game::ResManager;
using AssetRef = ResManager::AssetRef;

namespace {

class ResManagerTest : public ::testing::Test {
protected:
    ResManagerTest() : h(content.Options()) {}

    // A PNG of one colour; reversed for the ".txt" form.
    void WritePicture(const std::string& rel, engine::Color c, bool reversed, int w = 4, int hgt = 4) {
        engine::Texture2D t(w, hgt);
        std::vector<engine::Color> px(size_t(w * hgt), c);
        t.SetPixels(px);
        t.Apply();
        std::string png = t.EncodeToPNG();
        if (reversed) png = ResManager::ReverseBytes(png);
        content.Write("StreamingAssets/" + rel, png);
    }
    // Runs one load to its answer. Null comes back both when the load fails and when no answer
    // arrives within 2 s, so a test that expects a picture has to assert on the result first.
    AssetRef Load(const std::string& url, ResManager::AssetType type = ResManager::AssetType::Sprite,
                  bool cached = false) {
        auto a = std::make_shared<ResManager::Asset>(url, type, ResManager::AssetPath::StreamingAssets, cached);
        // The pixel checks read the texture back with GetPixel, so it is not asked for as
        // read-only.
        a->textureReadonly = false;
        AssetRef got;
        bool called = false;
        ResManager::Instance()->LoadAsset(a, [&](AssetRef r) { got = r, called = true; });
        h.RunUntil([&] { return called; }, 2.0f);
        return got;
    }

    // The order of these two matters: h is built from content.Options(), so content has to be
    // constructed first, and it is then destroyed last.
    gametest::TempContent content;
    engine::testing::Harness h;
};

TEST_F(ResManagerTest, SingleManagerWithStreamingPath) {
    // This holds only while neither the fixture nor the harness touches Instance(), which creates
    // the manager on the next line.
    EXPECT_FALSE(ResManager::IsInited());
    auto* m = ResManager::Instance();
    EXPECT_TRUE(ResManager::IsInited());
    EXPECT_EQ(m->gameObject()->name(), "[ResManager]");
    const std::string& p = ResManager::streamingAssetPath();
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.back(), '/');
    EXPECT_NE(p.find("StreamingAssets"), std::string::npos);
}

TEST_F(ResManagerTest, ReversedCopyWinsOverPlainFile) {
    // The two files differ in colour, red reversed and blue plain, so one pixel tells which of
    // them was read. The names checked below come from the requested url, without its folder and
    // without ".txt".
    WritePicture("pics/both.png.txt", {1, 0, 0, 1}, true);
    WritePicture("pics/both.png", {0, 0, 1, 1}, false);
    AssetRef a = Load("pics/both.png");
    ASSERT_TRUE(a && a->sprite && a->texture);
    EXPECT_EQ(a->texture->GetPixel(1, 1), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(a->texture->name(), "both.png");
    EXPECT_EQ(a->sprite->name(), "both.png");
    EXPECT_EQ(a->sprite->pixelsPerUnit(), 100.0f);
}

TEST_F(ResManagerTest, PlainFileWhenNoReversedCopyAndErrorWhenNeither) {
    WritePicture("pics/plain.png", {0, 1, 0, 1}, false);
    AssetRef a = Load("pics/plain.png");
    ASSERT_TRUE(a && a->texture);
    EXPECT_EQ(a->texture->GetPixel(0, 0), (engine::Color{0, 1, 0, 1}));

    // A failed load gives null, logs at least one error and leaves nothing behind for GetAsset to
    // find.
    AssetRef none = Load("pics/none.png");
    EXPECT_EQ(none, nullptr);
    EXPECT_GE(h.ErrorCount(), 1);
    EXPECT_EQ(ResManager::Instance()->GetAsset("pics/none.png", ResManager::AssetPath::StreamingAssets), nullptr);
}

TEST_F(ResManagerTest, AtMostFiveLoadsAtOnce) {
    for (int i = 0; i < 6; ++i) WritePicture("pics/p" + std::to_string(i) + ".png", {1, 1, 1, 1}, false);
    auto* m = ResManager::Instance();
    // Counts successful loads only, so reaching 6 also shows that none of them failed.
    int done = 0;
    for (int i = 0; i < 6; ++i)
        m->LoadAsset(std::make_shared<ResManager::Asset>("pics/p" + std::to_string(i) + ".png", ResManager::AssetType::Sprite,
                                                         ResManager::AssetPath::StreamingAssets, false),
                     [&](AssetRef r) { done += r ? 1 : 0; });
    // No frame has run since the six requests, so five are under way and the sixth still waits its
    // turn. The keys below are the path name and the url joined without a separator.
    EXPECT_EQ(m->m_CurrentCount, 5);
    EXPECT_FALSE(m->IsLoading("StreamingAssetspics/p5.png"));
    EXPECT_TRUE(m->IsLoading("StreamingAssetspics/p0.png"));
    h.RunUntil([&] { return done == 6; }, 2.0f);
    EXPECT_EQ(done, 6);
    // Each finished load has to give its place back, or later requests would have fewer than five
    // to share.
    EXPECT_EQ(m->m_CurrentCount, 0);
}

TEST_F(ResManagerTest, SameKeyLoadsOnceAndSharesTheAsset) {
    WritePicture("pics/one.png", {1, 1, 0, 1}, false);
    auto* m = ResManager::Instance();
    // Each call makes a separate Asset, so equal pointers at the end mean that the second request
    // was handed the first one's object.
    auto mk = [] { return std::make_shared<ResManager::Asset>("pics/one.png", ResManager::AssetType::Texture2D, ResManager::AssetPath::StreamingAssets, false); };
    AssetRef first, second;
    m->LoadAsset(mk(), [&](AssetRef r) { first = r; });
    m->LoadAsset(mk(), [&](AssetRef r) { second = r; });
    h.RunUntil([&] { return first && second; }, 2.0f);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
}

TEST_F(ResManagerTest, WaiterOnFailedKeyIsReleased) {
    auto* m = ResManager::Instance();
    auto mk = [] { return std::make_shared<ResManager::Asset>("pics/missing.png", ResManager::AssetType::Sprite, ResManager::AssetPath::StreamingAssets, false); };
    int calls = 0;
    // Starts as a real asset, so that null at the end proves the second callback ran and wrote it.
    AssetRef second = std::make_shared<ResManager::Asset>();
    m->LoadAsset(mk(), [&](AssetRef) { ++calls; });
    m->LoadAsset(mk(), [&](AssetRef r) { ++calls, second = r; });
    h.RunFor(0.5f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(second, nullptr);
}

TEST_F(ResManagerTest, XmlSheetFramesCountYFromTheTop) {
    // The picture is 100 high because the frames are turned over within it: the xml counts y from
    // the top, rect() from the bottom. So "a/b" gets 100 - 0 - 20 = 80 and "c" gets 100 - 10 - 5 =
    // 85. The slash in a name becomes an underscore.
    WritePicture("pics/sheet.png", {1, 1, 1, 1}, false, 100, 100);
    content.Write("StreamingAssets/pics/sheet.xml", R"(<TextureAtlas imagePath="sheet.png"><SubTexture name="a/b" x="0" y="0" width="10" height="20"/>)"
           R"(<SubTexture name="c" x="50" y="10" width="5" height="5"/></TextureAtlas>)");
    AssetRef a = Load("pics/sheet.xml", ResManager::AssetType::Sprites);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->sprites.count("a_b"), 1u);
    engine::Rect r = a->sprites["a_b"]->rect();
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 80);
    EXPECT_EQ(r.width, 10);
    EXPECT_EQ(r.height, 20);
    EXPECT_EQ(a->sprites["c"]->rect().y, 85);
    // Sheet sprites share one picture: marked packed, so that freeing one shown sprite
    // never frees the picture under all the others.
    EXPECT_TRUE(a->sprites["a_b"]->packed());
    EXPECT_TRUE(a->sprites["c"]->packed());
}

TEST_F(ResManagerTest, GroupReportsProgressAndCompletesWithAFailedAsset) {
    for (int i = 0; i < 3; ++i) WritePicture("pics/g" + std::to_string(i) + ".png", {1, 1, 1, 1}, false);
    std::vector<AssetRef> group;
    for (const char* u : {"pics/g0.png", "pics/g1.png", "pics/g2.png", "pics/gone.png"})
        group.push_back(std::make_shared<ResManager::Asset>(u, ResManager::AssetType::Sprite, ResManager::AssetPath::StreamingAssets, false));
    // Each of the four answers adds a quarter, the failed one included. If a failure did not
    // count, progress would stop at 0.75 and the group would never complete.
    std::vector<float> progress;
    bool done = false;
    ResManager::Instance()->LoadGroup(
        group, [&](std::vector<AssetRef>& g) { done = g.size() == 4; },
        [&](std::vector<AssetRef>&, float p) { progress.push_back(p); });
    h.RunUntil([&] { return done; }, 2.0f);
    EXPECT_TRUE(done);
    EXPECT_EQ(progress, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
}

TEST_F(ResManagerTest, SceneLoadKeepsCachedPicturesButForgetsTheirKeys) {
    WritePicture("pics/keep.png", {1, 1, 1, 1}, false);
    WritePicture("pics/drop.png", {1, 1, 1, 1}, false);
    AssetRef keep = Load("pics/keep.png", ResManager::AssetType::Sprite, true);
    AssetRef drop = Load("pics/drop.png");
    ASSERT_TRUE(keep && drop);
    // Watches the texture itself. The drop asset is still held here, so a false Ref after the
    // scene load means the texture was destroyed, not merely released along with its asset.
    engine::Ref<engine::Texture2D> dropTex = drop->texture;
    engine::SceneManager::LoadSceneNow("Empty");
    h.Step();
    auto* m = ResManager::Instance();
    // The cached asset is no longer found by its key either, so a new request would have to load
    // it again; its picture lives on for those who still hold the asset.
    EXPECT_EQ(m->GetAsset("pics/keep.png", ResManager::AssetPath::StreamingAssets), nullptr);
    EXPECT_TRUE(keep->texture);
    EXPECT_FALSE(dropTex);
}

TEST(ResManagerBytesTest, ReverseBytes) {
    EXPECT_EQ(ResManager::ReverseBytes(std::string("\x01\x02\x03", 3)), std::string("\x03\x02\x01", 3));
    EXPECT_EQ(ResManager::ReverseBytes(""), "");
}

}  // namespace

namespace {

// The shipped streaming assets: byte-reversed pictures and a sheet description.
TEST(ResManagerContentTest, ShippedReversedPictureAndSheet) {
    // Built without the temporary folder's options, so the urls below are looked up in the regular
    // content.
    engine::testing::Harness h;
    auto* m = ResManager::Instance();
    AssetRef star, sheet;
    m->LoadAsset(std::make_shared<ResManager::Asset>("common/star.png", ResManager::AssetType::Sprite,
                                                     ResManager::AssetPath::StreamingAssets, false),
                 [&](AssetRef a) { star = a; });
    m->LoadAsset(std::make_shared<ResManager::Asset>("common/stickers.xml", ResManager::AssetType::Sprites,
                                                     ResManager::AssetPath::StreamingAssets, false),
                 [&](AssetRef a) { sheet = a; });
    // If either load fails its variable stays null, the wait ends after 2 s and the asserts below
    // report which one is absent.
    h.RunUntil([&] { return star && sheet; }, 2);
    ASSERT_TRUE(star && star->texture);
    EXPECT_EQ(star->texture->width(), 64);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->sprites.size(), 2u);
    EXPECT_TRUE(sheet->sprites.count("sticker_heart"));
    EXPECT_EQ(sheet->sprites["sticker_drop"]->rect().x, 32);
}

}  // namespace
