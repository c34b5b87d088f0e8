/*
 * Loads pictures from the resource folders and from streamed files, and checks what each overload
 * of LoadTexture does with the result: fill a renderer, fill an image, or hand a sprite or texture
 * to a callback. Resource loads finish inside StartCoroutine when their target is ready, whereas
 * streamed loads need later frames. The fixture writes its own picture files to temporary content
 * before the harness starts, and one host component runs all the coroutines. Much of the checking
 * concerns failure: which callbacks still run, what stays on screen and which previous pictures
 * are destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Image.h"
#include "game/services/SpriteLoader.h"
#include "tests/game/TempContent.h"

using engine::GameObject;
using engine::Ref;
using engine::Sprite;
using engine::Texture2D;
using game::SpriteLoader;
using Type = SpriteLoader::ResourceType;

namespace {

// Adds nothing to Behaviour; it exists because StartCoroutine is called on a component.
class SpriteLoaderHost : public engine::Behaviour {};

class SpriteLoaderTest : public ::testing::Test {
protected:
    // Content() runs during member initialisation and writes through the content member, so the
    // files exist by the time the harness is constructed from the returned options.
    SpriteLoaderTest() : h(Content()) {
        host = GameObject::Create("host")->AddComponent<SpriteLoaderHost>();
    }
    // Prepares one picture per path under test: a 200 x 100 resource, a valid 8 x 4 PNG for
    // streaming, and a file that can be opened but not decoded. The last one separates a decoding
    // failure from a missing file.
    engine::testing::HarnessOptions Content() {
        content.Write("Resources/Make1/wide.pic.json", R"({"size": [200, 100], "color": "#FF0000"})");
        WriteStreaming("comm/blue.png", {0, 0, 1, 1}, 8, 4);
        content.Write("StreamingAssets/comm/broken.png", "not a picture");
        return content.Options();
    }
    void WriteStreaming(const std::string& rel, engine::Color c, int w, int hgt) {
        Texture2D t(w, hgt);
        // One colour per pixel, so the vector must hold exactly w * hgt entries: 32 for the 8 x 4
        // picture.
        t.SetPixels(std::vector<engine::Color>(size_t(w * hgt), c));
        t.Apply();
        content.Write("StreamingAssets/" + rel, t.EncodeToPNG());
    }
    // A renderer showing a streamed-looking picture of its own.
    GameObject* ShowingOwnPicture(Sprite*& shown) {
        auto* go = GameObject::Create("shower");
        auto* tex = new Texture2D(4, 4);
        shown = SpriteLoader::CreateSprite(tex);
        go->AddComponent<engine::SpriteRenderer>()->sprite(shown);
        return go;
    }

    // Must stay declared before the harness. Members are constructed in declaration order, and the
    // harness initialiser already uses this one. Destruction runs in reverse, so the content also
    // outlives the harness.
    gametest::TempContent content;
    engine::testing::Harness h;
    SpriteLoaderHost* host = nullptr;
};

TEST_F(SpriteLoaderTest, ResourcePictureBecomesACentredSpriteAt100PixelsPerUnit) {
    Sprite* s = SpriteLoader::LoadSprite("Make1/wide");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->rect(), (engine::Rect{0, 0, 200, 100}));
    EXPECT_EQ(s->normalizedPivot(), (engine::Vector2{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(s->pixelsPerUnit(), 100.0f);
    EXPECT_EQ(s->meshType(), engine::SpriteMeshType::FullRect);
    EXPECT_EQ(s->extrude(), 0u);
    // 200 pixels at 100 per unit make 2 world units, and 100 pixels make 1. The middle pivot puts
    // the centre of the bounds at 0.
    EXPECT_NEAR(s->bounds().size().x, 2.0f, 1e-5f);
    EXPECT_NEAR(s->bounds().size().y, 1.0f, 1e-5f);
    EXPECT_NEAR(s->bounds().center.x, 0.0f, 1e-5f);

    // Clearing first means that anything logged afterwards comes from the missing picture, which
    // LoadSprite must report by null alone.
    h.ClearLogs();
    EXPECT_EQ(SpriteLoader::LoadSprite("Make1/none"), nullptr);
    EXPECT_TRUE(h.logs().empty());
}

TEST_F(SpriteLoaderTest, UnknownSourceKindEndsAtOnceWithoutCallback) {
    int calls = 0;
    auto* go = GameObject::Create("t");
    go->AddComponent<engine::SpriteRenderer>();
    auto* img = GameObject::CreateWithTransform("i", "RectTransform")->AddComponent<engine::Image>();
    // The picture itself exists, so only the source kind can be what ends the routine. It has to
    // finish inside StartCoroutine, before any frame runs.
    auto c = host->StartCoroutine(SpriteLoader::LoadTexture(Type(2), "Make1/wide", Ref<GameObject>(go), [&] { ++calls; }));
    EXPECT_FALSE(c.running());
    host->StartCoroutine(SpriteLoader::LoadTexture(Type(2), "Make1/wide", Ref<engine::Image>(img), [&] { ++calls; }));
    host->StartCoroutine(SpriteLoader::LoadTexture(Type(2), "Make1/wide", [&](Sprite*) { ++calls; }));
    host->StartCoroutine(SpriteLoader::LoadTexture(Type(2), "Make1/wide", [&](Texture2D*) { ++calls; }));
    // A few frames give a late callback from any of the four overloads the chance to show itself.
    h.Step(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(go->GetComponent<engine::SpriteRenderer>()->sprite(), nullptr);
}

TEST_F(SpriteLoaderTest, ResourceRoutinesFinishWithinTheCall) {
    auto* go = GameObject::Create("t");
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    bool done = false;
    host->StartCoroutine(SpriteLoader::LoadTexture(Type::Resources, "Make1/wide", Ref<GameObject>(go), [&] { done = true; }));
    // No frame has been stepped since the call, so this holds only if the routine never waited.
    EXPECT_TRUE(done);
    ASSERT_NE(r->sprite(), nullptr);
    EXPECT_EQ(r->sprite()->rect().width, 200.0f);

    // A non-null marker that is never dereferenced. Finding null afterwards proves that the
    // callback ran and was given null, which a null start value could not show.
    Sprite* got = reinterpret_cast<Sprite*>(1);
    host->StartCoroutine(SpriteLoader::LoadTexture(Type::Resources, "Make1/none", [&](Sprite* s) { got = s; }));
    EXPECT_EQ(got, nullptr);

    int texCalls = 0;
    Texture2D* tex = nullptr;
    host->StartCoroutine(SpriteLoader::LoadTexture(Type::Resources, "Make1/wide", [&](Texture2D* t) { tex = t, ++texCalls; }));
    host->StartCoroutine(SpriteLoader::LoadTexture(Type::Resources, "Make1/none", [&](Texture2D*) { ++texCalls; }));
    // The texture overload stays silent when the picture is missing, unlike the sprite overload,
    // which calls back with null. Of these two loads only the first one counts.
    EXPECT_EQ(texCalls, 1);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 200);

    // A missing picture still calls back and leaves the renderer alone.
    done = false;
    Sprite* before = r->sprite();
    host->StartCoroutine(SpriteLoader::LoadTexture(Type::Resources, "Make1/none", Ref<GameObject>(go), [&] { done = true; }));
    EXPECT_TRUE(done);
    EXPECT_EQ(r->sprite(), before);
}

TEST_F(SpriteLoaderTest, StreamedPictureArrivesLaterWithoutReadableCopy) {
    auto* go = GameObject::Create("t");
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    bool done = false;
    host->StartCoroutine(SpriteLoader::LoadTexture(Type::StreamingAssets, "comm/blue.png", Ref<GameObject>(go), [&] { done = true; }));
    EXPECT_FALSE(done);
    // The condition is checked while frames run, with one second as the limit. A load that never
    // completes fails here instead of hanging the test.
    ASSERT_TRUE(h.RunUntil([&] { return done; }, 1.0f));
    ASSERT_NE(r->sprite(), nullptr);
    EXPECT_EQ(r->sprite()->texture()->width(), 8);
    // The streamed texture keeps no pixel copy for the CPU, so callers cannot read its pixels
    // back.
    EXPECT_FALSE(r->sprite()->texture()->isReadable());
    EXPECT_EQ(r->sprite()->normalizedPivot(), (engine::Vector2{0.5f, 0.5f}));

    Sprite* s = nullptr;
    bool called = false;
    host->StartCoroutine(SpriteLoader::LoadTexture(Type::StreamingAssets, "comm/blue.png", [&](Sprite* sp) { s = sp, called = true; }));
    ASSERT_TRUE(h.RunUntil([&] { return called; }, 1.0f));
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->pixelsPerUnit(), 100.0f);
}

TEST_F(SpriteLoaderTest, StreamedImageFreesThePreviousPictureButResourceLoadKeepsIt) {
    auto* img = GameObject::CreateWithTransform("i", "RectTransform")->AddComponent<engine::Image>();
    Sprite* shared = nullptr;
    GameObject* other = ShowingOwnPicture(shared);
    img->sprite(shared);
    // A Ref turns false once its object is destroyed, so it can be tested after the texture is
    // gone, where a raw pointer would dangle.
    Ref<Texture2D> sharedTex = shared->texture();

    // From the resource folders: the previous sprite stays alive.
    host->StartCoroutine(SpriteLoader::LoadTexture(Type::Resources, "Make1/wide", Ref<engine::Image>(img), nullptr));
    ASSERT_NE(img->sprite(), nullptr);
    EXPECT_NE(img->sprite(), shared);
    EXPECT_TRUE(sharedTex);
    // Puts the private picture back, so that the streamed load below finds it as the previous one.
    img->sprite(shared);

    bool done = false;
    host->StartCoroutine(SpriteLoader::LoadTexture(Type::StreamingAssets, "comm/blue.png", Ref<engine::Image>(img), [&] { done = true; }));
    EXPECT_EQ(img->sprite(), shared);  // nothing changes until the picture arrives
    ASSERT_TRUE(h.RunUntil([&] { return done; }, 1.0f));
    EXPECT_FALSE(sharedTex);  // gone, although `other` still showed it
    // Destroying the sprite affects every user of it: the second renderer now reports no sprite. A
    // picture shown in several places must therefore not sit on an image that a streamed load will
    // replace.
    EXPECT_EQ(other->GetComponent<engine::SpriteRenderer>()->sprite(), nullptr);
    ASSERT_NE(img->sprite(), nullptr);
    EXPECT_EQ(img->sprite()->texture()->width(), 8);

    // A previous picture of the resource folders is released through them and reads again.
    host->StartCoroutine(SpriteLoader::LoadTexture(Type::Resources, "Make1/wide", Ref<engine::Image>(img), nullptr));
    done = false;
    host->StartCoroutine(SpriteLoader::LoadTexture(Type::StreamingAssets, "comm/blue.png", Ref<engine::Image>(img), [&] { done = true; }));
    ASSERT_TRUE(h.RunUntil([&] { return done; }, 1.0f));
    ASSERT_NE(SpriteLoader::LoadSprite("Make1/wide"), nullptr);
    EXPECT_EQ(h.ErrorCount(), 0);
}

TEST_F(SpriteLoaderTest, FailedStreamReadIsLoggedAndTreatedAsMissing) {
    auto* go = GameObject::Create("t");
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    Sprite* own = nullptr;
    // Called just for the sprite it creates; the returned object is not needed. The renderer under
    // test gets that same sprite, so any change to it can be noticed.
    ShowingOwnPicture(own);
    r->sprite(own);
    int done = 0;
    bool spriteCalled = false;
    // Starts non-null so that the later null must come from the callback.
    Sprite* got = own;
    int texCalls = 0;
    // Each address goes through three overloads, which makes six routines running side by side.
    // The object overload should report completion once per address, giving 2.
    for (const char* url : {"comm/none.png", "comm/broken.png"}) {
        host->StartCoroutine(SpriteLoader::LoadTexture(Type::StreamingAssets, url, Ref<GameObject>(go), [&] { ++done; }));
        host->StartCoroutine(SpriteLoader::LoadTexture(Type::StreamingAssets, url, [&](Sprite* s) { got = s, spriteCalled = true; }));
        host->StartCoroutine(SpriteLoader::LoadTexture(Type::StreamingAssets, url, [&](Texture2D*) { ++texCalls; }));
    }
    h.RunFor(0.5f);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(r->sprite(), own);
    EXPECT_TRUE(spriteCalled);
    EXPECT_EQ(got, nullptr);
    // A failed read reaches the texture callback no more than a missing resource does, so its
    // callers cannot rely on being told.
    EXPECT_EQ(texCalls, 0);
    // At least one log line for each of the three routines that asked for the file.
    EXPECT_GE(h.CountLogs("SpriteLoader: cannot read comm/none.png"), 3);
    EXPECT_GE(h.CountLogs("comm/broken.png is not a PNG or JPEG picture"), 3);
}

TEST_F(SpriteLoaderTest, RendererAddedWithinAFrameStillGetsThePicture) {
    auto* go = GameObject::Create("late");
    bool done = false;
    host->StartCoroutine(SpriteLoader::LoadTexture(Type::Resources, "Make1/wide", Ref<GameObject>(go), [&] { done = true; }));
    // With no renderer on the object the routine waits a frame, so even a resource load is
    // unfinished here.
    EXPECT_FALSE(done);
    // Added after the routine has started but before the next frame, which is the window the wait
    // allows for.
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    h.Step();
    EXPECT_TRUE(done);
    EXPECT_NE(r->sprite(), nullptr);

    // None at all: the routine goes on after one frame, logs, and still calls back.
    auto* bare = GameObject::Create("bare");
    done = false;
    host->StartCoroutine(SpriteLoader::LoadTexture(Type::Resources, "Make1/wide", Ref<GameObject>(bare), [&] { done = true; }));
    h.Step();
    EXPECT_TRUE(done);
    EXPECT_TRUE(h.HasLog("no sprite renderer to show Make1/wide on bare"));
}

}  // namespace
