// The page framework: preloading into page and cache tables, the input-block
// stack, the page manager's start-up order and level completion, praise voices.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Scene.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/time/Time.h"
#include "game/flow/BasePageManager.h"
#include "game/flow/BaseView.h"
#include "game/flow/BlockLayer.h"
#include "game/flow/GamePageManager.h"
#include "game/flow/Loading.h"
#include "game/services/UnlockManager.h"
#include "tests/game/TempContent.h"

using engine::GameObject;
using game::BasePageManager;
using game::PreloadAsset;
using game::PreloadFolder;
using game::PreloadType;

namespace {

std::string Png(int w, int h) {
    engine::Texture2D t(w, h);
    t.SetPixels(std::vector<engine::Color>(size_t(w * h), engine::Color{1, 0, 0, 1}));
    t.Apply();
    return t.EncodeToPNG();
}

PreloadAsset Entry(const std::string& path, PreloadFolder folder, PreloadType type, bool cache = false) {
    PreloadAsset a;
    a.path = path;
    a.folder = folder;
    a.type = type;
    a.cache = cache;
    return a;
}

// A page that records its start-up hooks.
class ProbePage : public game::GamePageManager {
public:
    std::vector<std::string>* log = nullptr;
    int level = -1;
    void Init() override {
        if (log) log->push_back("Init");
    }
    void OnLoadingRemoved() override {
        if (log) log->push_back("OnLoadingRemoved");
    }
    int GetLevelIndex() override { return level; }
    void PreLoadComplete() override {
        // Logged before the base call, so that the Init which the base goes on to trigger comes
        // after it in the log.
        if (log) log->push_back("PreLoadComplete");
        GamePageManager::PreLoadComplete();
    }
};

class PageFlowTest : public ::testing::Test {
protected:
    PageFlowTest() : h(Content().Options()) {}
    static gametest::TempContent& Content() {
        // Built once and shared by the tests. It holds what the page code loads by name: pictures
        // in both folders, the overlay and block templates, and a MapPage for the level completion
        // to open.
        static gametest::TempContent* c = [] {
            auto* t = new gametest::TempContent();
            t->Write("Resources/pics/a.pic.json", R"({"size": [8, 8], "color": "#FF0000"})");
            t->Write("Resources/pics/sheet.pic.json",
                     R"({"size": [20, 10], "sprites": [{"name": "x", "rect": [0, 0, 10, 10]}, {"name": "y", "rect": [10, 0, 10, 10]}]})");
            t->Write("StreamingAssets/pics/s.png", Png(4, 2));
            t->Write("Resources/BlockLayer2.template.json",
                     R"({"objects": [{"name": "BlockLayer2", "components": [{"type": "BlockLayer"}]}]})");
            t->Write("Resources/Loading.template.json",
                     R"({"objects": [{"name": "Loading", "rect": {},
                          "components": [{"type": "Loading", "block": {"ref": "./block", "component": "Image"}}],
                          "children": [{"name": "block", "rect": {}, "components": [{"type": "Image"}]}]}]})");
            t->Write("scenes/MapPage.scene.json", R"({"objects": []})");
            t->Write("project.json", R"({"tags": ["Canvas"], "scenes": ["Empty", "MapPage", "LoadingPage"]})");
            t->Write("scenes/LoadingPage.scene.json", R"({"objects": []})");
            return t;
        }();
        return *c;
    }
    ProbePage* MakePage(std::vector<PreloadAsset> list, int level = -1) {
        auto* go = GameObject::Create("page");
        // The page stays inactive until its log, level and list are set, because its start-up
        // reads the list. The hooks are therefore recorded from the first one on.
        go->SetActive(false);
        auto* p = go->AddComponent<ProbePage>();
        p->log = &log;
        p->level = level;
        p->preLoadTextures = std::move(list);
        go->SetActive(true);
        return p;
    }
    engine::testing::Harness h;
    std::vector<std::string> log;
};

TEST_F(PageFlowTest, EmptyListCompletesInTheFirstFrameWithoutOverlay) {
    auto* p = MakePage({});
    // The page registers itself as the current one as soon as it is activated, but its hooks wait
    // for the first frame. With no overlay to fade out, all three run in that frame.
    EXPECT_EQ(game::GamePageManager::gamePageInstance(), p);
    EXPECT_TRUE(log.empty());
    h.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"PreLoadComplete", "Init", "OnLoadingRemoved"}));
    EXPECT_TRUE(p->preLoaded());
}

TEST_F(PageFlowTest, PreloadFillsPageAndCacheTablesAndPageDestructionEmptiesOnlyThePageTables) {
    // A sprite is filed under its path and the sprites of a sheet under path/name, with the
    // sheet's texture under the bare path. The file s.png is listed twice because page and cache
    // tables are separate: an entry for one does not stand in for the other.
    auto* p = MakePage({Entry("pics/a", PreloadFolder::Resources, PreloadType::Sprite),
                        Entry("pics/sheet", PreloadFolder::Resources, PreloadType::Sprites),
                        Entry("pics/s.png", PreloadFolder::StreamingAssets, PreloadType::Sprite),
                        Entry("pics/s.png", PreloadFolder::StreamingAssets, PreloadType::Texture2D, true)});
    h.RunUntil([&] { return p->preLoaded(); }, 2);
    ASSERT_TRUE(p->preLoaded());
    auto& sprites = BasePageManager::loadedSprite();
    auto& textures = BasePageManager::loadedTexture2D();
    EXPECT_TRUE(sprites["pics/a"]);
    EXPECT_TRUE(sprites["pics/sheet/x"]);
    EXPECT_TRUE(sprites["pics/sheet/y"]);
    EXPECT_EQ(textures["pics/sheet"].get(), sprites["pics/sheet/x"]->texture());
    ASSERT_TRUE(sprites["pics/s.png"]);
    EXPECT_EQ(sprites["pics/s.png"]->texture()->width(), 4);
    ASSERT_TRUE(BasePageManager::cachedTexture2D()["pics/s.png"]);
    // The Refs are taken before the page goes, as an emptied table says nothing about the objects
    // it held; each Ref tells afterwards whether its object was freed or kept.
    engine::Ref<engine::Texture2D> cached = BasePageManager::cachedTexture2D()["pics/s.png"];
    engine::Ref<engine::Texture2D> streamed = textures["pics/s.png"];
    engine::Ref<engine::Sprite> fromResources = sprites["pics/a"];

    engine::Object::Destroy(p->gameObject());
    h.Step();
    EXPECT_TRUE(BasePageManager::loadedSprite().empty());
    EXPECT_TRUE(BasePageManager::loadedTexture2D().empty());
    EXPECT_FALSE(streamed);        // made at run time: freed
    EXPECT_TRUE(fromResources);    // the resource folders' own: kept
    EXPECT_TRUE(cached);           // the cache outlives the page
}

TEST_F(PageFlowTest, EntriesAlreadyInTheirTableAreSkippedAndComplete100msLater) {
    // A null value is enough to count as present, since the key decides. It also works as a probe:
    // a real load would have replaced the null.
    BasePageManager::loadedSprite()["pics/a"] = nullptr;
    auto* p = MakePage({Entry("pics/a", PreloadFolder::Resources, PreloadType::Sprite)});
    h.Step();
    EXPECT_FALSE(p->preLoaded());
    h.RunFor(0.09f);
    EXPECT_FALSE(p->preLoaded());
    h.RunFor(0.05f);
    EXPECT_TRUE(p->preLoaded());
    EXPECT_FALSE(BasePageManager::loadedSprite()["pics/a"]);  // skipped: not loaded again
}

TEST_F(PageFlowTest, MissingPicturesStillComplete) {
    auto* p = MakePage({Entry("pics/none", PreloadFolder::Resources, PreloadType::Sprite),
                        Entry("pics/none.png", PreloadFolder::StreamingAssets, PreloadType::Sprite)});
    h.RunUntil([&] { return p->preLoaded(); }, 2);
    EXPECT_TRUE(p->preLoaded());
    // A failed Resources load still leaves its key in the table, while a failed streamed file
    // leaves none. A key therefore does not prove that there is a picture; check the value before
    // using it.
    EXPECT_EQ(BasePageManager::loadedSprite().count("pics/none"), 1u);
    EXPECT_EQ(BasePageManager::loadedSprite().count("pics/none.png"), 0u);
    EXPECT_GE(h.ErrorCount(), 1);
}

TEST_F(PageFlowTest, OverlayIsRemovedBeforeThePageStarts) {
    game::Loading* overlay = game::Loading::Create("", 0);
    ASSERT_NE(overlay, nullptr);
    MakePage({});
    h.Step();
    // With an overlay up, Init still runs in the first frame, but OnLoadingRemoved waits for the
    // fades, 0.2 s in all.
    EXPECT_EQ(log, (std::vector<std::string>{"PreLoadComplete", "Init"}));
    h.RunFor(0.3f);  // two fades of 0.1 s
    EXPECT_EQ(log.back(), "OnLoadingRemoved");
    EXPECT_EQ(game::Loading::current(), nullptr);
}

TEST_F(PageFlowTest, BlockStackPushesAndPopsTheNewestLayer) {
    using game::BlockLayer;
    BlockLayer::Show("BlockLayer2");
    BlockLayer::Show("BlockLayer2");
    ASSERT_EQ(BlockLayer::blocks().size(), 2u);
    // Index 0 is the oldest layer. Refs are needed because Remove takes an entry off the list
    // while its object may live on for the delay.
    engine::Ref<BlockLayer> first = BlockLayer::blocks()[0];
    engine::Ref<BlockLayer> second = BlockLayer::blocks()[1];
    BlockLayer::Remove(0);
    h.Step();
    EXPECT_FALSE(second);
    EXPECT_TRUE(first);
    BlockLayer::Remove(0.5f);
    EXPECT_TRUE(BlockLayer::blocks().empty());  // the entry leaves at once
    h.RunFor(0.4f);
    EXPECT_TRUE(first);  // the layer keeps blocking for the delay
    h.RunFor(0.2f);
    EXPECT_FALSE(first);
    BlockLayer::Remove(0);  // empty stack: nothing happens
}

TEST_F(PageFlowTest, BlockLayersGoneWithTheirSceneAreSkipped) {
    using game::BlockLayer;
    // This layer dies with its scene and two more are pushed afterwards, so three pushes meet
    // three removals. The list must end up empty, and a dead layer must not trip a removal.
    BlockLayer::Show("BlockLayer2");
    engine::SceneManager::LoadSceneNow("Empty");
    h.Step();
    BlockLayer::Show("BlockLayer2");
    BlockLayer::Show("BlockLayer2");
    BlockLayer::Remove(0);
    BlockLayer::Remove(0);
    BlockLayer::Remove(0);
    EXPECT_TRUE(BlockLayer::blocks().empty());
}

TEST_F(PageFlowTest, LevelCompletionRaisesTheStoryIndexAndOpensTheMap) {
    // Completing level 2 unlocks index 3, the level plus one. A stored 1 is below that, so 3 is
    // saved and shared under UnlockedMap; a stored 5 is higher, so it stays and nothing is shared.
    struct Case {
        int stored;
        int expectStored;
        bool expectShared;
    } cases[] = {{1, 3, true}, {5, 5, false}};
    for (const Case& c : cases) {
        engine::PlayerPrefs::SetInt("UnlockRoleIndex", c.stored);
        // The shared data is static and would carry the first round's entry into the second, where
        // none is expected. Presence is checked with count below because operator[] would insert
        // the key.
        BasePageManager::sharedData().clear();
        h.AddClip("UI/all_done", 0.5f);
        int countBefore = game::UnlockManager::instance()->GetLvCompleteCount();
        auto* p = MakePage({}, 2);
        h.Step();
        p->SetLevelComplete();
        EXPECT_EQ(engine::PlayerPrefs::GetInt("UnlockRoleIndex", 0), c.expectStored);
        EXPECT_EQ(BasePageManager::sharedData().count("UnlockedMap") == 1, c.expectShared);
        if (c.expectShared) {
            EXPECT_EQ(std::any_cast<int>(BasePageManager::sharedData()["UnlockedMap"]), 3);
        }
        EXPECT_EQ(game::UnlockManager::instance()->GetLvCompleteCount(), countBefore + 1);
        EXPECT_TRUE(h.Heard("UI/all_done"));
        // SetLevelComplete puts up one block layer at once; by 2.1 s it is gone and the loading
        // overlay for the map has taken over.
        EXPECT_EQ(game::BlockLayer::blocks().size(), 1u);
        h.RunFor(2.1f);
        EXPECT_TRUE(game::BlockLayer::blocks().empty());
        ASSERT_NE(game::Loading::current(), nullptr);
        EXPECT_EQ(game::Loading::current()->nextScene, "MapPage");
        EXPECT_FLOAT_EQ(game::Loading::current()->delay, 0.5f);
        // The overlay is removed before it can switch scenes. Left in place, it would still be
        // current in the next round, and the new page would wait for it.
        engine::Object::DestroyImmediate(game::Loading::current()->gameObject());
        engine::Object::Destroy(p->gameObject());
        h.Step();
    }
}

TEST_F(PageFlowTest, PraiseVoicesPlayEveryThirdCallAndNeverRepeat) {
    for (const char* s : {"Vo/makeanother", "Vo/surprise", "Vo/itisamazing"}) h.AddClip(s, 0.5f);
    auto* p = MakePage({});
    h.Step();
    auto played = [&] { return h.sounds().size(); };
    std::vector<int> playedOn;
    for (int call = 1; call <= 7; ++call) {
        size_t before = played();
        p->PlayRandomSound();
        if (played() > before) playedOn.push_back(call);
    }
    // One call in three plays: 1 does, 2 and 3 are silent, 4 does again. After 7 the next would be
    // 10, so a sound on the eighth call shows that the reset took effect.
    EXPECT_EQ(playedOn, (std::vector<int>{1, 4, 7}));
    p->ResetSoundRandCount();
    size_t before = played();
    p->PlayRandomSound();
    EXPECT_EQ(played(), before + 1);
    // Even draws from three clips with repeats allowed would almost surely show one in 30 calls:
    // the chance of none is (2/3)^30, about 1 in 190,000. The comparison also covers the sounds
    // played before this loop.
    for (int i = 0; i < 30; ++i) p->PlayRandomSoundImmediately();
    const auto& s = h.sounds();
    for (size_t i = 1; i < s.size(); ++i) EXPECT_NE(s[i].name, s[i - 1].name) << i;

    // One clip: it plays each time, without drawing for ever.
    p->SetSounds({"Vo/surprise"});
    before = played();
    p->PlayRandomSoundImmediately();
    p->PlayRandomSoundImmediately();
    EXPECT_EQ(played(), before + 2);
    p->SetSounds({});
    p->PlayRandomSoundImmediately();
    EXPECT_EQ(played(), before + 2);
}

TEST_F(PageFlowTest, ViewPreloadRaisesItsEventOnceIntoItsOwnTables) {
    auto* go = GameObject::Create("view");
    auto* v = go->AddComponent<game::BaseView>();
    v->preLoadTextures = {Entry("pics/a", PreloadFolder::Resources, PreloadType::Sprite, true)};
    int raised = 0;
    v->OnPreloaded.AddListener([&] { ++raised; });
    // The view preloads when told to, and its table is a member read through v, whereas the page
    // tables are static and shared.
    v->StartPreLoad();
    h.RunFor(0.3f);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(v->isPreloaded());
    EXPECT_TRUE(v->loadedSprite["pics/a"]);
    EXPECT_TRUE(BasePageManager::cachedSprite().empty());  // the cache flag means nothing to a view
}

}  // namespace
