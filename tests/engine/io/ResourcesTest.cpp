// The release of unused assets when freeing one asset frees another that is
// also up for release.
#include <gtest/gtest.h>

#include <functional>

#include "../core/Probe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "engine/testing/Harness.h"

using engine::GameObject;
using engine::Ref;
using engine::Resources;

namespace {

// A second asset type whose loader hands back the text asset of the same path,
// as the loader of textures hands back the cached picture.
struct TextAlias {};
engine::ResourceLoaderRegistrar g_alias(typeid(TextAlias), {".txt"},
                                        [](const std::string&, const std::string& path, const std::string&) {
                                            return static_cast<engine::Object*>(Resources::Load<engine::TextAsset>(path));
                                        });

TEST(ResourcesTest, UnusedAssetsThatFreeEachOtherAreReleasedOnce) {
    struct Case {
        const char* what;
        std::function<std::vector<Ref<engine::Object>>()> load;
    } cases[] = {
        {"one asset loaded under two types",
         [] {
             auto* text = Resources::Load<engine::TextAsset>("UI/Btn_Play");
             EXPECT_EQ(Resources::Load("UI/Btn_Play", typeid(TextAlias)), text);
             return std::vector<Ref<engine::Object>>{text};
         }},
        {"a template whose tree holds another template",
         [] {
             auto* sticker = Resources::Load<GameObject>("Sticker");
             auto* badge = Resources::Load<GameObject>("Badge");
             badge->transform()->SetParent(sticker->transform(), false);
             return std::vector<Ref<engine::Object>>{sticker, badge};
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::testing::HarnessOptions o;
        o.contentRoot = engine::testing::Harness::FixturePath("content");
        engine::testing::Harness h(o);
        auto loaded = c.load();
        Resources::UnloadUnusedAssets();
        for (auto& r : loaded) EXPECT_FALSE(r);
        EXPECT_EQ(h.CountLogs("Resources: released 1 unused assets"), 1);
        EXPECT_EQ(h.ErrorCount(), 0);
        // Both load again, and a second release finds nothing left of the first.
        EXPECT_NE(Resources::Load<engine::TextAsset>("UI/Btn_Play"), nullptr);
        EXPECT_NE(Resources::Load<GameObject>("Sticker"), nullptr);
        Resources::UnloadUnusedAssets();
        EXPECT_EQ(h.CountLogs("Resources: released 2 unused assets"), 1);
    }
}

}  // namespace
