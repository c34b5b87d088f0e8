/*
 * Exercises the component that shows a picture by url on an Image, a SpriteRenderer or a material,
 * together with ResManager, which holds what has been loaded and shares it between components.
 * Setting a url either shows an already loaded picture at once or starts a load that finishes in a
 * later frame and raises onInited, so listeners are attached before the url is set. Further tests
 * cover sheets, failed and overtaken loads, disposal, group loading through Init, and the setup of
 * armatures. The pictures have different widths, by which the checks tell them apart.
 */
#include <gtest/gtest.h>

#include "engine/anim/Armature.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Image.h"
#include "game/services/DynamicAsset.h"
#include "game/services/ResManager.h"
#include "game/services/SceneScaling.h"
#include "tests/game/TempContent.h"

using engine::GameObject;
using engine::Ref;
using game::DynamicAsset;
using game::ImageLoadSetting;
using game::ResManager;

namespace {

class DynamicAssetTest : public ::testing::Test {
protected:
    // Content() writes into the content member, which is declared before h and so is already built
    // when h asks for its options.
    DynamicAssetTest() : h(Content()) {}
    engine::testing::HarnessOptions Content() {
        WritePicture("pics/a.png", 8, 4);
        WritePicture("pics/b.png", 6, 6);
        WritePicture("sheet/s.png", 64, 64);
        content.Write("StreamingAssets/sheet/s.xml",
                      R"(<TextureAtlas imagePath="s.png"><SubTexture name="f1" x="0" y="0" width="10" height="20"/>)"
                      R"(<SubTexture name="f2" x="20" y="10" width="5" height="5"/></TextureAtlas>)");
        // WritePicture puts StreamingAssets/ in front, so this Resources is a plain folder inside
        // the streaming files. The path is the one ImageLoadSetting builds from the scene name
        // Empty and the texture name arm1.
        WritePicture("Resources/Empty/arm1.png", 16, 16);
        return content.Options();
    }
    void WritePicture(const std::string& rel, int w, int hgt) {
        engine::Texture2D t(w, hgt);
        t.SetPixels(std::vector<engine::Color>(size_t(w * hgt), engine::Color{0, 1, 0, 1}));
        t.Apply();
        content.Write("StreamingAssets/" + rel, t.EncodeToPNG());
    }
    // The Image is added first, so the component has it by the time a test reads m_Image, with no
    // frame in between.
    DynamicAsset* OnImage(const std::string& name = "pic") {
        auto* go = GameObject::CreateWithTransform(name, "RectTransform");
        go->AddComponent<engine::Image>();
        return go->AddComponent<DynamicAsset>();
    }
    engine::Sprite* Shown(DynamicAsset* d) { return d->m_Image->sprite(); }
    // IsInited comes first so that the question does not reach Instance() while there is no
    // manager.
    bool Loaded(const std::string& url) {
        return ResManager::IsInited() && ResManager::Instance()->GetAsset(url, ResManager::AssetPath::StreamingAssets);
    }

    gametest::TempContent content;
    engine::testing::Harness h;
};

TEST_F(DynamicAssetTest, EmptyImageShowsTheTransparentSpriteAndUrlLoadsThePicture) {
    DynamicAsset* d = OnImage();
    engine::Sprite* clear = DynamicAsset::transparentSprite();
    EXPECT_EQ(Shown(d), clear);
    EXPECT_EQ(clear->texture()->width(), 2);
    EXPECT_FLOAT_EQ(clear->texture()->GetPixel(1, 1).a, 0.0f);
    // Creating the component and showing the transparent sprite must not bring up the manager;
    // setting a url does.
    EXPECT_FALSE(ResManager::IsInited());

    int inited = 0;
    d->onInited.AddListener([&] { ++inited; });
    d->url("pics/a.png");
    ASSERT_TRUE(h.RunUntil([&] { return inited == 1; }, 1.0f));
    ASSERT_NE(Shown(d), nullptr);
    EXPECT_EQ(Shown(d)->texture()->width(), 8);
    EXPECT_FALSE(Shown(d)->texture()->isReadable());
    EXPECT_EQ(Shown(d), d->asset()->sprite.get());

    d->url("pics/a.png");  // the same url: nothing
    // Three frames leave room for an unwanted second load to finish and raise the count.
    h.Step(3);
    EXPECT_EQ(inited, 1);

    // A second component finds the loaded picture at once.
    DynamicAsset* e = OnImage("other");
    int einited = 0;
    e->onInited.AddListener([&] { ++einited; });
    e->url("pics/a.png");
    // No frame has passed since the url was set: a picture already loaded raises onInited inside
    // the setter, and both components share one asset.
    EXPECT_EQ(einited, 1);
    EXPECT_EQ(e->asset(), d->asset());

    d->url("");
    EXPECT_EQ(Shown(d), clear);
}

TEST_F(DynamicAssetTest, SpriteRendererIsUsedWithoutAnImage) {
    auto* go = GameObject::Create("world");
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    auto* d = go->AddComponent<DynamicAsset>();
    d->url("pics/b.png");
    ASSERT_TRUE(h.RunUntil([&] { return sr->sprite() != nullptr; }, 1.0f));
    EXPECT_EQ(sr->sprite()->texture()->width(), 6);
    d->url("");
    EXPECT_EQ(sr->sprite(), nullptr);
}

TEST_F(DynamicAssetTest, SheetFramesShowWithoutReloading) {
    DynamicAsset* d = OnImage();
    bool inited = false;
    d->onInited.AddListener([&] { inited = true; });
    d->url("sheet/s.xml");
    ASSERT_TRUE(h.RunUntil([&] { return inited; }, 1.0f));
    EXPECT_EQ(d->asset()->type, ResManager::AssetType::Sprites);
    EXPECT_EQ(Shown(d), nullptr);  // a sheet's single sprite is empty
    // Picks a part of the sheet already loaded, so it shows without a frame being stepped. In the
    // atlas f2 is 5 wide.
    d->frameName("f2");
    ASSERT_NE(Shown(d), nullptr);
    EXPECT_EQ(Shown(d)->rect().width, 5.0f);
    d->frameName("missing");
    EXPECT_EQ(Shown(d), nullptr);
    d->frameName("");
    EXPECT_EQ(Shown(d), DynamicAsset::transparentSprite());
}

TEST_F(DynamicAssetTest, CreateAssetSettings) {
    auto a = DynamicAsset::CreateAsset("pics/a.png");
    EXPECT_EQ(a->type, ResManager::AssetType::Sprite);
    EXPECT_EQ(a->path, ResManager::AssetPath::StreamingAssets);
    EXPECT_EQ(a->meshType, engine::SpriteMeshType::FullRect);
    EXPECT_EQ(a->warpMode, engine::TextureWrapMode::Clamp);
    EXPECT_TRUE(a->textureReadonly);
    EXPECT_EQ(DynamicAsset::CreateAsset("x/y.xml")->type, ResManager::AssetType::Sprites);
    EXPECT_EQ(DynamicAsset::CreateAsset(".xml")->type, ResManager::AssetType::Sprite);  // only after the first character
}

TEST_F(DynamicAssetTest, MaterialTextureIsReplacedAndRestored) {
    auto* go = GameObject::Create("arm");
    auto* d = go->AddComponent<DynamicAsset>();
    auto* mat = new engine::Material();
    auto* prev = new engine::Texture2D(3, 3);
    mat->SetTexture("_MainTex", prev);
    d->replaceMatTexture = true;
    d->material = mat;
    // The texture to go back to is handed over by the caller, and restoreOnDisable makes disabling
    // the component put it back on the material.
    d->prevTex = prev;
    d->restoreOnDisable = true;
    bool inited = false;
    d->onInited.AddListener([&] { inited = true; });
    d->url("pics/b.png");
    ASSERT_TRUE(h.RunUntil([&] { return inited; }, 1.0f));
    ASSERT_NE(mat->mainTexture(), nullptr);
    EXPECT_EQ(mat->mainTexture()->width(), 6);
    d->enabled(false);
    EXPECT_EQ(mat->mainTexture(), prev);
}

TEST_F(DynamicAssetTest, FailedLoadIsLoggedAndKeepsWhatIsShown) {
    DynamicAsset* d = OnImage();
    int inited = 0;
    d->onInited.AddListener([&] { ++inited; });
    d->url("pics/none.png");
    // A failed load does not raise onInited, so there is nothing to wait for, and a fixed time is
    // run instead.
    h.RunFor(0.5f);
    EXPECT_EQ(inited, 0);
    EXPECT_EQ(Shown(d), DynamicAsset::transparentSprite());
    EXPECT_EQ(d->asset(), nullptr);
    EXPECT_TRUE(h.HasLog("DynamicAsset: cannot load pics/none.png for pic"));
}

TEST_F(DynamicAssetTest, ReplacedUrlWinsOverALateEarlierLoad) {
    // Loads b into the manager beforehand, so that d can show it at once while a is still on its
    // way.
    DynamicAsset* warm = OnImage("warm");
    warm->url("pics/b.png");
    h.RunFor(0.5f);
    DynamicAsset* d = OnImage();
    d->url("pics/a.png");  // loads ...
    d->url("pics/b.png");  // ... while b is shown at once from the cache
    EXPECT_EQ(Shown(d)->texture()->width(), 6);
    h.RunFor(0.5f);  // a arrives late
    ASSERT_NE(Shown(d), nullptr);
    // Still 6, the width of b; 8 would mean that the late a had overwritten the newer choice.
    EXPECT_EQ(Shown(d)->texture()->width(), 6);
    EXPECT_EQ(d->asset()->url, "pics/b.png");

    // Cleared while loading: stays clear.
    d->url("pics/a.png");  // found loaded: shown at once
    d->url("");
    // The sheet has not been loaded in this test, so this load is still pending when the url is
    // cleared on the next line.
    d->url("sheet/s.xml");
    d->url("");
    h.RunFor(0.5f);
    EXPECT_EQ(Shown(d), DynamicAsset::transparentSprite());
}

TEST_F(DynamicAssetTest, DestructionDisposesOnlyWhenAskedAndNotCached) {
    DynamicAsset* kept = OnImage("kept");
    kept->cacheAsset = true;
    // Both flags are set on this one to show that cacheAsset wins: its picture outlives the
    // component, while the other, with autoDisposeAsset alone, takes its picture with it.
    kept->autoDisposeAsset = true;
    DynamicAsset* freed = OnImage("freed");
    freed->autoDisposeAsset = true;
    kept->url("pics/a.png");
    freed->url("pics/b.png");
    h.RunFor(0.5f);
    ASSERT_TRUE(Loaded("pics/a.png") && Loaded("pics/b.png"));
    EXPECT_TRUE(kept->asset()->cached);
    // Taken before the component goes, so that the sprite can be checked afterwards; the Ref turns
    // false once the sprite is destroyed.
    Ref<engine::Sprite> freedSprite = freed->asset()->sprite;
    engine::Object::Destroy(kept->gameObject());
    engine::Object::Destroy(freed->gameObject());
    h.Step();
    EXPECT_TRUE(Loaded("pics/a.png"));
    EXPECT_FALSE(Loaded("pics/b.png"));
    EXPECT_FALSE(freedSprite);
    EXPECT_EQ(h.ErrorCount(), 0);
}

TEST_F(DynamicAssetTest, InitLoadsTheGroupThenShowsEveryComponent) {
    DynamicAsset* a1 = OnImage("a1");
    DynamicAsset* a2 = OnImage("a2");
    DynamicAsset* b = OnImage("b");
    DynamicAsset* none = OnImage("none");
    a1->url("pics/a.png");
    a2->url("pics/a.png");
    b->url("pics/b.png");
    h.RunFor(0.5f);  // the components' own loads finish first
    // Empties the manager, so Init has to load the files again and cannot pass on what the earlier
    // loads left behind.
    ResManager::Instance()->DisposeAll(true);
    // Blanked so that the picture seen on a1 at the end must have come from Init.
    a1->m_Image->sprite(nullptr);
    std::vector<float> progress;
    bool done = false;
    DynamicAsset::Init({a1, a2, b, none}, [&] { done = true; }, [&](float f) { progress.push_back(f); });
    ASSERT_TRUE(h.RunUntil([&] { return done; }, 1.0f));
    // Progress counts different urls, not components: a1 and a2 share one file and the component
    // without a url adds none, so two loads report 1/2 and 2/2.
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(Shown(a1)->texture()->width(), 8);
    EXPECT_EQ(Shown(a2), Shown(a1));
    EXPECT_EQ(Shown(b)->texture()->width(), 6);
    EXPECT_EQ(Shown(none), DynamicAsset::transparentSprite());

    bool emptyDone = false;
    DynamicAsset::Init({}, [&] { emptyDone = true; });
    // An empty list has nothing to wait for, so the callback runs before Init returns.
    EXPECT_TRUE(emptyDone);
}

TEST_F(DynamicAssetTest, ImageLoadSettingEquipsArmaturesWithTheirTexture) {
    h.LoadScene("Empty");
    auto* setting = GameObject::Create("setting")->AddComponent<ImageLoadSetting>();
    auto* layer = GameObject::Create("Layer");
    layer->AddComponent<game::Native2DLayerScaler>();
    auto* one = GameObject::Create("One");
    one->transform()->SetParent(layer->transform());
    auto* two = GameObject::Create("Two");
    two->transform()->SetParent(layer->transform());
    auto* armOne = one->AddComponent<engine::Armature>();
    auto* armTwo = two->AddComponent<engine::Armature>();
    auto* mat = new engine::Material();
    auto* tex = new engine::Texture2D(2, 2);
    tex->name("arm1");
    mat->mainTexture(tex);
    armOne->materials = {mat};
    // A second material is enough for this armature to be skipped: it is logged and gets no
    // DynamicAsset.
    armTwo->materials = {mat, new engine::Material()};
    // An earlier DynamicAsset with an outdated url. After StartSet the object must hold exactly
    // one, with the new url, not a second beside it.
    one->AddComponent<DynamicAsset>()->url("stale.png");
    h.Step();
    EXPECT_EQ(setting->gameObject()->name(), "[ImageLoadSetting]");

    // Both flags are requests that the matching method clears when it has run: StartSearch
    // collects the armatures, then StartSet equips them, so the search has to come first.
    setting->searchArmature = setting->startSet = true;
    setting->StartSearch();
    EXPECT_FALSE(setting->searchArmature);
    ASSERT_EQ(setting->armatures.size(), 2u);
    setting->StartSet();
    EXPECT_FALSE(setting->startSet);
    EXPECT_TRUE(h.HasLog("动画: Two 的material大于2，跳过，请重新导出动画！"));
    EXPECT_EQ(two->GetComponent<DynamicAsset>(), nullptr);
    auto list = one->GetComponents<DynamicAsset>();
    ASSERT_EQ(list.size(), 1u);
    DynamicAsset* d = list[0];
    EXPECT_EQ(d->url(), "Resources/Empty/arm1.png");
    EXPECT_TRUE(d->replaceMatTexture);
    EXPECT_EQ(d->material.get(), mat);
    // The material starts with the 2 pixel wide texture that lent its name to the path, and ends
    // with the 16 pixel wide file loaded from there.
    ASSERT_TRUE(h.RunUntil([&] { return mat->mainTexture() != tex; }, 1.0f));
    EXPECT_EQ(mat->mainTexture()->width(), 16);
}

}  // namespace
