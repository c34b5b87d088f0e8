/*
 * Checks that pictures loaded through ChangeSkin reach sprite renderers, UI images and paint
 * tools, and what becomes of the picture shown before. The fixture writes its pictures to
 * temporary content before the harness starts, then runs the loads as coroutines on a bare host
 * component. Streamed loads need frames to pass, so those tests step the harness until a callback
 * fires or the coroutine stops. Paint tools are reached through static hooks, which the tests
 * replace with recording ones and the fixture puts back. The streamed pictures differ in size, so
 * a width tells which file arrived.
 */
#include <gtest/gtest.h>

#include "engine/anim/Armature.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/services/ChangeSkin.h"
#include "game/services/DisplaySpriteFrames.h"
#include "game/services/SpriteLoader.h"
#include "tests/game/TempContent.h"

using engine::GameObject;
using engine::Ref;
using engine::Sprite;
using engine::Texture2D;
using game::ChangeSkin;

namespace {

class ChangeSkinHost : public engine::Behaviour {};
// Stands in for a paint tool: the hooks below record what reaches it.
class FakeTool : public engine::Behaviour {
public:
    // Calls in the order they arrive, so comparing the whole vector also checks their sequence.
    std::vector<std::string> calls;
    Ref<Texture2D> source;
};

// Gives null for any other behaviour, and the hooks use the result unchecked, so tests that
// install them must pass FakeTool objects.
FakeTool* Tool(engine::Behaviour* b) { return dynamic_cast<FakeTool*>(b); }

class ChangeSkinTest : public ::testing::Test {
protected:
    // Content() fills the content member while h is being initialised, which works because content
    // is declared before h. The host object is created in the body, once the harness exists.
    ChangeSkinTest() : h(Content()) {
        saved = ChangeSkin::paintToolHooks();
        host = GameObject::Create("host")->AddComponent<ChangeSkinHost>();
    }
    // The hooks are static and outlive the fixture, so without this a recording hook would still
    // be installed for the next test.
    ~ChangeSkinTest() override { ChangeSkin::InstallPaintToolHooks(saved); }
    engine::testing::HarnessOptions Content() {
        content.Write("Resources/Sprinkle/s1.pic.json", R"({"size": [40, 20], "color": "#FFFF00"})");
        WriteStreaming("skin/red.png", 6, 2);
        WriteStreaming("skin/green.png", 4, 4);
        return content.Options();
    }
    // Encodes a plain red picture of the given size. This runs before h is constructed, so nothing
    // here may rely on the harness.
    void WriteStreaming(const std::string& rel, int w, int hgt) {
        Texture2D t(w, hgt);
        t.SetPixels(std::vector<engine::Color>(size_t(w * hgt), engine::Color{1, 0, 0, 1}));
        t.Apply();
        content.Write("StreamingAssets/" + rel, t.EncodeToPNG());
    }
    static void InstallRecordingHooks() {
        ChangeSkin::PaintToolHooks hk;
        // The comma operator keeps both steps in one statement: note the call, then hold the
        // texture for the size and wrap checks.
        hk.setScribbleSource = [](engine::Behaviour* b, Texture2D* t) { Tool(b)->calls.push_back("source"), Tool(b)->source = t; };
        hk.setCanvasSize = [](engine::Behaviour* b, int w, int hh) {
            Tool(b)->calls.push_back("size " + std::to_string(w) + "x" + std::to_string(hh));
        };
        hk.fillCanvas = [](engine::Behaviour* b) { Tool(b)->calls.push_back("fill"); };
        hk.resetCanvas = [](engine::Behaviour* b) { Tool(b)->calls.push_back("reset"); };
        hk.setDragEnable = [](engine::Behaviour* b, bool on) { Tool(b)->calls.push_back(on ? "drag on" : "drag off"); };
        ChangeSkin::InstallPaintToolHooks(hk);
    }
    // A renderer showing a picture of its own (as a streamed one would be).
    engine::SpriteRenderer* ShowingOwn(Ref<Sprite>& sprite, Ref<Texture2D>& tex) {
        // Both Refs turn false once their object is destroyed, which is how the callers see
        // whether a load freed the old sprite and texture.
        auto* r = GameObject::Create("r")->AddComponent<engine::SpriteRenderer>();
        auto* t = new Texture2D(4, 4);
        Sprite* s = game::SpriteLoader::CreateSprite(t);
        r->sprite(s);
        sprite = s;
        tex = t;
        return r;
    }

    // Must stay above h: members are built in declaration order and destroyed in reverse, so the
    // files exist before the harness starts and outlast it.
    gametest::TempContent content;
    engine::testing::Harness h;
    ChangeSkin::PaintToolHooks saved;
    ChangeSkinHost* host = nullptr;
};

TEST_F(ChangeSkinTest, SprinkleSpriteFromResourcesWithinTheCall) {
    auto* r = GameObject::Create("sprinkle")->AddComponent<engine::SpriteRenderer>();
    // No frame is stepped before the checks, so the load has to finish inside StartCoroutine.
    host->StartCoroutine(ChangeSkin::LoadTexture(ChangeSkin::ResourceType::Resources, "Sprinkle/s1", Ref<engine::SpriteRenderer>(r), nullptr));
    ASSERT_NE(r->sprite(), nullptr);
    EXPECT_EQ(r->sprite()->normalizedPivot(), (engine::Vector2{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(r->sprite()->pixelsPerUnit(), 100.0f);
    // The width comes from the size [40, 20] in s1.pic.json.
    EXPECT_EQ(r->sprite()->rect().width, 40.0f);
    EXPECT_EQ(ChangeSkin::GetInstance(), ChangeSkin::GetInstance());
}

TEST_F(ChangeSkinTest, StreamedLoadFreesTheOldPictureResourceLoadKeepsIt) {
    Ref<Sprite> oldSprite;
    Ref<Texture2D> oldTex;
    auto* r = ShowingOwn(oldSprite, oldTex);
    bool done = false;
    // A Resources load swaps the sprite but leaves the old sprite and its texture alive.
    host->StartCoroutine(ChangeSkin::LoadTexture(ChangeSkin::ResourceType::Resources, "Sprinkle/s1", Ref<engine::SpriteRenderer>(r), [&] { done = true; }));
    EXPECT_TRUE(done);
    EXPECT_TRUE(oldSprite && oldTex);

    // The load above replaced the sprite, so the old one is put back to give the streamed load
    // something to free.
    r->sprite(oldSprite.get());
    done = false;
    host->StartCoroutine(ChangeSkin::LoadTexture(ChangeSkin::ResourceType::StreamingAssets, "skin/red.png", Ref<engine::SpriteRenderer>(r), [&] { done = true; }));
    ASSERT_TRUE(h.RunUntil([&] { return done; }, 1.0f));
    EXPECT_FALSE(oldSprite);
    EXPECT_FALSE(oldTex);
    ASSERT_NE(r->sprite(), nullptr);
    EXPECT_EQ(r->sprite()->texture()->width(), 6);

    // The UI form sets the native size too.
    auto* img = GameObject::CreateWithTransform("img", "RectTransform")->AddComponent<engine::Image>();
    // The flag is still true from the load before, and RunUntil would return without waiting if it
    // were not cleared.
    done = false;
    host->StartCoroutine(ChangeSkin::LoadTexture(ChangeSkin::ResourceType::StreamingAssets, "skin/green.png", Ref<engine::Image>(img), [&] { done = true; }));
    ASSERT_TRUE(h.RunUntil([&] { return done; }, 1.0f));
    ASSERT_NE(img->sprite(), nullptr);
    // Native size is the sprite's rect divided by the image's pixels per unit.
    EXPECT_EQ(img->rectTransform()->sizeDelta(), img->sprite()->rect().size() * (1.0f / img->pixelsPerUnit()));

    // A missing picture still calls back and changes nothing.
    Sprite* shown = r->sprite();
    done = false;
    host->StartCoroutine(ChangeSkin::LoadTexture(ChangeSkin::ResourceType::StreamingAssets, "skin/none.png", Ref<engine::SpriteRenderer>(r), [&] { done = true; }));
    ASSERT_TRUE(h.RunUntil([&] { return done; }, 1.0f));
    EXPECT_EQ(r->sprite(), shown);
}

TEST_F(ChangeSkinTest, StreamedSpriteWithoutFreeingThePreviousOne) {
    Ref<Sprite> oldSprite;
    Ref<Texture2D> oldTex;
    auto* r = ShowingOwn(oldSprite, oldTex);
    // This form takes the path without .png, while LoadSprite below is given the full file name.
    // Neither one frees the sprite shown before, unlike the streamed LoadTexture.
    auto c = host->StartCoroutine(ChangeSkin::GetInstance()->ChangeSpriteRender("skin/red", Ref<engine::SpriteRenderer>(r)));
    ASSERT_TRUE(h.RunUntil([&] { return !c.running(); }, 1.0f));
    EXPECT_TRUE(oldSprite && oldTex);
    ASSERT_NE(r->sprite(), oldSprite.get());
    EXPECT_EQ(r->sprite()->texture()->wrapMode(), engine::TextureWrapMode::Clamp);

    c = host->StartCoroutine(ChangeSkin::LoadSprite("skin/green.png", Ref<engine::SpriteRenderer>(r)));
    ASSERT_TRUE(h.RunUntil([&] { return !c.running(); }, 1.0f));
    EXPECT_EQ(r->sprite()->texture()->width(), 4);
    EXPECT_TRUE(oldSprite);
}

TEST_F(ChangeSkinTest, IconNumberPicksTheFrame) {
    auto* frames = GameObject::Create("frames")->AddComponent<game::DisplaySpriteFrames>();
    auto* slotGo = GameObject::Create("slot");
    auto* slot = slotGo->AddComponent<engine::ArmatureSlot>();
    auto* icon = GameObject::Create("icon_1");
    // The number after the last underscore picks the picture, but the two overloads count
    // differently: frames start at zero, so icon_1 gives 0 and topping_12 gives 11, while the
    // armature slot takes the number as it stands, so icon_1 gives 1.
    ChangeSkin::GetInstance()->ChangePicWithIcon(icon, frames);
    ChangeSkin::GetInstance()->ChangePicWithIcon(icon, slot);
    EXPECT_EQ(frames->displayIndex, 0);
    EXPECT_EQ(slot->displayIndex(), 1);
    icon->name("topping_12");
    ChangeSkin::GetInstance()->ChangePicWithIcon(icon, frames);
    EXPECT_EQ(frames->displayIndex, 11);
    // No underscore, nothing after it, and no number after it: each leaves both indices as they
    // were.
    for (const char* bad : {"icon", "icon_", "icon_x"}) {
        icon->name(bad);
        ChangeSkin::GetInstance()->ChangePicWithIcon(icon, frames);
        ChangeSkin::GetInstance()->ChangePicWithIcon(icon, slot);
    }
    EXPECT_EQ(frames->displayIndex, 11);
    EXPECT_EQ(slot->displayIndex(), 1);
    // Three bad names, each passed to both overloads, give six log lines.
    EXPECT_EQ(h.CountLogs("has no number after its last _"), 6);
}

TEST_F(ChangeSkinTest, SourcePicturesGoInOrderAndMismatchedListsAreCut) {
    InstallRecordingHooks();
    auto* a = GameObject::Create("a")->AddComponent<FakeTool>();
    auto* b = GameObject::Create("b")->AddComponent<FakeTool>();
    // Three paths meet two tools, so the work is cut to two pairs: red (6 wide) goes to a, green
    // (4 wide) to b, and the third path is dropped with a log line.
    auto c = host->StartCoroutine(ChangeSkin::GetInstance()->ChangeSourceTexs(
        {"skin/red", "skin/green", "skin/red"}, {nullptr, nullptr}, {a, b}));
    ASSERT_TRUE(h.RunUntil([&] { return !c.running(); }, 1.0f));
    ASSERT_TRUE(a->source && b->source);
    EXPECT_EQ(a->source->width(), 6);
    EXPECT_EQ(b->source->width(), 4);
    EXPECT_EQ(a->source->wrapMode(), engine::TextureWrapMode::Clamp);
    EXPECT_TRUE(h.HasLog("only the first 2 are changed"));
}

TEST_F(ChangeSkinTest, PaintOverAndCanvasSizeReachTheTools) {
    InstallRecordingHooks();
    auto* st = GameObject::Create("st")->AddComponent<FakeTool>();
    auto* rtp = GameObject::Create("rtp")->AddComponent<FakeTool>();
    bool called = false;
    // The first tool has its dragging switched off and the second is filled, then reset. The
    // callback runs before PaintOver returns, as no frame is stepped here.
    ChangeSkin::GetInstance()->PaintOver(st, rtp, [&] { called = true; });
    ChangeSkin::GetInstance()->ChangeCanvas(rtp, 512, 256);
    EXPECT_TRUE(called);
    EXPECT_EQ(st->calls, (std::vector<std::string>{"drag off"}));
    EXPECT_EQ(rtp->calls, (std::vector<std::string>{"fill", "reset", "size 512x256"}));

    // With empty hooks PaintOver must still call back, so that a caller waiting on it can go on,
    // and it logs the absence once.
    ChangeSkin::InstallPaintToolHooks({});
    called = false;
    ChangeSkin::GetInstance()->PaintOver(st, rtp, [&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_EQ(h.CountLogs("ChangeSkin: no paint tool module linked"), 1);
}

}  // namespace
