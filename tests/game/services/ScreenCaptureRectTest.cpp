/*
 * Takes pictures of scene objects through a disabled camera and follows each picture to the
 * sprites and painters that show it. The first tests cover a rectangle capture, which draws only
 * its targets, hands the picture to its outputs and frees it once none of them holds it. The later
 * ones drive a photo popup built by CaptrueRig, where the popup's own first photo and the
 * restarted ones share one image. LinkFakePainters has to run before a painter can receive
 * anything. Lifetimes are watched through engine::Ref, which turns false when its object is
 * destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/services/Captrue.h"
#include "game/services/PaintCanvasLink.h"
#include "game/services/ScreenCaptureRect.h"
#include "tests/game/services/FxTestSupport.h"

using game::Captrue;
using game::ScreenCaptureRect;

namespace {

// Stands in for the paint canvas: records the pictures it is handed.
class FakePainter : public engine::Behaviour {
public:
    // Plain pointers that own nothing: a picture may be freed later, so tests compare addresses or
    // take an engine::Ref while it is still alive.
    std::vector<engine::Texture2D*> received;
};

// Installs the two hooks through which a capture reaches a painter: the first hands a picture
// over, the second finds the painter on an object. A Behaviour that is not a FakePainter is passed
// over silently.
void LinkFakePainters() {
    game::PaintCanvasLink::Install([](engine::Behaviour* b, engine::Texture2D* t) {
            if (auto* p = dynamic_cast<FakePainter*>(b)) p->received.push_back(t);
        },
        [](const engine::GameObject* go) -> engine::Behaviour* { return go->GetComponent<FakePainter>(); });
}

// Counts each pixel with any alpha at all, so a faint edge pixel weighs as much as a solid one.
int Opaque(engine::Texture2D* t) {
    int n = 0;
    for (auto c : t->GetPixels32()) n += c.a > 0;
    return n;
}

// The capture camera sees 2 * 5.68 = 11.36 units in height, drawn 1136 pixels high, which makes
// 100 pixels per unit. The captureSize of 2 by 2 is therefore a picture of 200 by 200, and a
// sprite of 50 pixels covers half a unit.
class ScreenCaptureRectTest : public ::testing::Test {
protected:
    void SetUp() override {
        fxtest::MainCamera({0, 0, -10}, 11.36f);  // twice the capture camera's view: outputs scale by 2
        auto* camGo = engine::GameObject::Create("ShotCamera");
        camGo->transform()->position({0, 0, -10});
        shotCam = camGo->AddComponent<engine::Camera>();
        shotCam->orthographicSize = 5.68f;
        shotCam->cullingMask = 1 << 8;  // "ScreenShot"
        shotCam->enabled(false);        // renders only when asked
        target = Sprite("Target", engine::Color::red());
        child = Sprite("Child", engine::Color::red());
        child->transform()->SetParent(target->transform(), false);
        // A quarter unit is 25 pixels, so the child overlaps half of its parent and the pair
        // covers 75 by 50 = 3750 pixels.
        child->transform()->localPosition({0.25f, 0, 0});
        // Differs from the parent's layer, to show that a child gets back its own layer and not
        // the parent's.
        child->layer(5);
        // Spans x from 0.5 to 1.0, inside the captured area and just beside the child, so it would
        // add 2500 pixels if more than the targets were drawn.
        Sprite("Other", engine::Color::blue())->transform()->position({0.75f, 0, 0});
        auto* go = engine::GameObject::Create("Capture");
        cap = go->AddComponent<ScreenCaptureRect>();
        cap->renderCamera = shotCam;
        cap->captureSize = {2, 2};
    }
    engine::GameObject* Sprite(const char* name, engine::Color c) {
        auto* go = engine::GameObject::Create(name);
        go->AddComponent<engine::SpriteRenderer>()->sprite(fxtest::SolidSprite(50, 50, c));
        return go;
    }
    engine::testing::Harness h;
    engine::Camera* shotCam = nullptr;
    engine::GameObject* target = nullptr;
    engine::GameObject* child = nullptr;
    ScreenCaptureRect* cap = nullptr;
};

TEST_F(ScreenCaptureRectTest, CapturesOnlyTheTargetsAndGivesEveryObjectItsOwnLayerBack) {
    EXPECT_EQ(cap->Capture(), nullptr);  // no target yet
    cap->AddCaptureTarget(target->transform());
    engine::Texture2D* tex = cap->Capture();
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 200);
    EXPECT_EQ(tex->height(), 200);
    EXPECT_EQ(Opaque(tex), 50 * 75);  // the target and its child, not the other sprite
    EXPECT_EQ(engine::Color32(tex->GetPixel(100, 100)), engine::Color32(255, 0, 0, 255));
    EXPECT_EQ(tex->GetPixel(5, 5).a, 0.0f);
    EXPECT_EQ(target->layer(), 0);
    EXPECT_EQ(child->layer(), 5);
    // Holds one entry for each added target, here the parent's layer 0; the child's layer is
    // restored without being listed here.
    EXPECT_EQ(cap->_captureListLayer, std::vector<int>{0});
}

TEST_F(ScreenCaptureRectTest, CornerMarkersChooseTheRectangleInEitherOrder) {
    auto* zone = engine::GameObject::Create("Zone");
    auto* tl = engine::GameObject::Create("TL");
    auto* br = engine::GameObject::Create("BR");
    tl->transform()->SetParent(zone->transform());
    br->transform()->SetParent(zone->transform());
    tl->transform()->position({-0.25f, 0.5f, 0});
    br->transform()->position({0.25f, -0.5f, 0});
    cap->m_camereZone = zone;
    engine::Rect r = cap->CaptureRect();
    // The world origin lies at the middle of the view, pixel (384, 568). Markers at x -0.25 and
    // 0.25 give a left edge of 384 - 25 and a width of 50; y -0.5 and 0.5 give a lower edge of 568
    // - 50 and a height of 100.
    EXPECT_NEAR(r.x, 384 - 25, 1e-2f);
    EXPECT_NEAR(r.y, 568 - 50, 1e-2f);
    EXPECT_NEAR(r.width, 50, 1e-2f);
    EXPECT_NEAR(r.height, 100, 1e-2f);
    // The markers are told apart by child order, not by name. In the wrong order the size still
    // has to come out positive, and a log line points the swap out.
    tl->transform()->SetAsLastSibling();  // markers swapped
    engine::Rect swapped = cap->CaptureRect();
    EXPECT_NEAR(swapped.width, 50, 1e-2f);
    EXPECT_TRUE(h.HasLog("corner markers"));
    zone->SetActive(false);  // an inactive zone falls back to the own position
    EXPECT_NEAR(cap->CaptureRect().width, 200, 1e-2f);
}

TEST_F(ScreenCaptureRectTest, ArrayOutputsTakeOnlyTheFirstPictureBetweenClearsSingleOutputsEvery) {
    LinkFakePainters();
    auto* many = Sprite("Many", engine::Color::white())->GetComponent<engine::SpriteRenderer>();
    auto* one = Sprite("One", engine::Color::white())->GetComponent<engine::SpriteRenderer>();
    auto* painterA = engine::GameObject::Create("PainterA")->AddComponent<FakePainter>();
    auto* painterB = engine::GameObject::Create("PainterB")->AddComponent<FakePainter>();
    // One output of each kind: the two lists keep the first picture until a clear, the two single
    // ones move on with each capture.
    cap->outPutSprites = {many};
    cap->outPutSprite = one;
    cap->outPutPainters = {painterA};
    cap->outPutPainter = painterB;
    cap->AddCaptureTarget(target->transform());

    engine::Texture2D* first = cap->Capture();
    engine::Texture2D* second = cap->Capture();
    EXPECT_EQ(many->sprite()->texture(), first);
    EXPECT_EQ(one->sprite()->texture(), second);
    EXPECT_EQ(painterA->received, std::vector<engine::Texture2D*>{first});
    EXPECT_EQ(painterB->received, (std::vector<engine::Texture2D*>{first, second}));
    // The main camera shows twice the height of the capture camera, so outputs grow by 2. Had the
    // second capture scaled again, this would be 4.
    EXPECT_NEAR(one->transform()->localScale().x, 2, 1e-3f);  // scaled once
    EXPECT_NEAR(one->sprite()->pixelsPerUnit(), 100, 1e-6f);

    cap->ClearAllCaptureTarget();
    EXPECT_FALSE(cap->scaleOnce);
    cap->AddCaptureTarget(target->transform());
    cap->Capture();
    // The factor multiplies the scale the object already has, 2 * 2 = 4, so each clear followed by
    // a capture enlarges the same output further. Depth is left out of it.
    EXPECT_NEAR(one->transform()->localScale().x, 4, 1e-3f);  // and once more after a clear
    EXPECT_NEAR(many->transform()->localScale().z, 1, 1e-6f);
}

TEST_F(ScreenCaptureRectTest, TransparentShareIsMeasuredAgainstTheFirstCountUnderAKey) {
    cap->AddCaptureTarget(target->transform());
    // The first count under a key becomes its reference and gives 1. Without the child 2500 pixels
    // are left, and 2500 / 3750 is about 0.667. Once the key is cleared, those 2500 become the new
    // reference and the share is 1 again.
    EXPECT_FLOAT_EQ(cap->CaculateTransparentPercent("cup"), 1.0f);
    EXPECT_TRUE(h.HasLog("alphaCount: 3750"));
    child->SetActive(false);
    EXPECT_NEAR(cap->CaculateTransparentPercent("cup"), 2500.0f / 3750.0f, 1e-5f);
    cap->ClearTransparentPercent("cup");
    EXPECT_FLOAT_EQ(cap->CaculateTransparentPercent("cup"), 1.0f);

    // Nothing is drawn, so the reference is 0 and the first share is 1 by rule rather than 0 / 0.
    // A later count of 3750 against it gives 0, where a plain division would give infinity.
    target->SetActive(false);  // an empty reference
    EXPECT_FLOAT_EQ(cap->CaculateTransparentPercent("empty"), 1.0f);
    target->SetActive(true);
    const float share = cap->CaculateTransparentPercent("empty");
    EXPECT_EQ(share, 0.0f);  // nothing of an empty reference is left
}

TEST_F(ScreenCaptureRectTest, CountingAndRepeatedCapturesLeaveNoPicturesBehind) {
    // Counts the live textures of the whole engine, so one left behind shows up whoever made it.
    auto textures = [&] {
        int n = 0;
        h.engine().ForEachObject([&](engine::Object* o) { n += dynamic_cast<engine::Texture2D*>(o) != nullptr; });
        return n;
    };
    cap->AddCaptureTarget(target->transform());
    cap->CaculateTransparentPercent("cup");
    h.Step();
    // Taken after one counted capture, so that anything the first call sets up for good is not
    // mistaken for a leftover. The Step before each count gives the engine a frame in which to
    // finish its frees.
    const int base = textures();
    for (int i = 0; i < 5; ++i) cap->CaculateTransparentPercent("cup");
    h.Step();
    EXPECT_EQ(textures(), base);  // a capture made only to be counted is freed

    auto* shown = engine::GameObject::Create("Shown")->AddComponent<engine::SpriteRenderer>();
    cap->outPutSprite = shown;
    cap->Capture();
    // A capture shown on a renderer has a sprite besides its texture, so the sprite needs a check
    // of its own.
    engine::Ref<engine::Sprite> first(shown->sprite());
    cap->Capture();
    h.Step();
    EXPECT_FALSE(first);  // the sprite of the earlier capture went with it
    ASSERT_NE(shown->sprite(), nullptr);
}

TEST_F(ScreenCaptureRectTest, ACountedCaptureThatAPainterTookStaysAlive) {
    LinkFakePainters();
    auto* painter = engine::GameObject::Create("Painter")->AddComponent<FakePainter>();
    cap->outPutPainters = {painter};
    cap->AddCaptureTarget(target->transform());
    EXPECT_FLOAT_EQ(cap->CaculateTransparentPercent("cup"), 1.0f);
    ASSERT_EQ(painter->received.size(), 1u);
    // With no output, the picture of a count is freed straight away. Here the painter took it, so
    // the count may not free it any more.
    engine::Ref<engine::Texture2D> handed(painter->received[0]);
    h.Step();
    EXPECT_TRUE(handed) << "the painter's picture was freed by the count";

    // Between clears the array painter takes nothing more: those counts are freed.
    cap->CaculateTransparentPercent("cup");
    h.Step();
    EXPECT_EQ(painter->received.size(), 1u);
    EXPECT_TRUE(handed);
}

TEST_F(ScreenCaptureRectTest, ACaptureReplacedOnEveryOutputIsFreedAndOneStillShownStays) {
    LinkFakePainters();
    auto textures = [&] {
        int n = 0;
        h.engine().ForEachObject([&](engine::Object* o) { n += dynamic_cast<engine::Texture2D*>(o) != nullptr; });
        return n;
    };
    auto* many = Sprite("Many", engine::Color::white())->GetComponent<engine::SpriteRenderer>();
    auto* one = engine::GameObject::Create("One")->AddComponent<engine::SpriteRenderer>();
    auto* painter = engine::GameObject::Create("Painter")->AddComponent<FakePainter>();
    cap->outPutSprites = {many};
    cap->outPutSprite = one;
    cap->outPutPainter = painter;
    cap->AddCaptureTarget(target->transform());
    // From here on the list output keeps this picture, while the single sprite and the painter go
    // on to each newer one.
    engine::Ref<engine::Texture2D> first(cap->Capture());  // on all three outputs
    engine::Ref<engine::Texture2D> second(cap->Capture());
    h.Step();
    const int base = textures();
    std::vector<engine::Ref<engine::Texture2D>> later;
    for (int i = 0; i < 5; ++i) later.emplace_back(cap->Capture());
    h.Step();
    // Before the loop, first and second were alive; after it, first and later[4] are. Five
    // pictures were made, yet the total stays the same.
    EXPECT_EQ(textures(), base) << "five more captures leave five more pictures";
    EXPECT_TRUE(first) << "the array output still shows the first capture";
    EXPECT_EQ(many->sprite()->texture(), first.get());
    EXPECT_FALSE(second);
    // Each of these was replaced on both single outputs by the capture after it, and no list
    // output ever took it.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(later[size_t(i)]) << i;
    ASSERT_TRUE(later[4]);
    EXPECT_EQ(one->sprite()->texture(), later[4].get());
    EXPECT_EQ(painter->received.back(), later[4].get());
}

TEST_F(ScreenCaptureRectTest, SceneTargetsComeFirstAndEarlierCodeTargetsAreKept) {
    auto* early = engine::GameObject::Create("Early")->transform();
    auto* go = engine::GameObject::Create("FromScene");
    // Switched off while its list is filled, so that the component wakes with the list already
    // set, as one loaded from a scene would.
    go->SetActive(false);
    auto* c = go->AddComponent<ScreenCaptureRect>();
    c->captureList = {target->transform()};
    go->SetActive(true);
    // Added before the first Step, yet it has to end up behind the scene's own target and must not
    // be lost when that list is taken over.
    c->AddCaptureTarget(early);
    h.Step();
    ASSERT_EQ(c->_captureList.size(), 2u);
    EXPECT_EQ(c->_captureList[0].get(), target->transform());
    EXPECT_EQ(c->_captureList[1].get(), early);
}

// A photo popup (inactive until a test switches it on) with its camera, canvas,
// photo image, frame, first picture target and eat picture.
struct CaptrueRig {
    engine::testing::Harness h;
    engine::RawImage* pic = nullptr;
    engine::RectTransform* frame = nullptr;
    engine::SpriteRenderer* target = nullptr;
    FakePainter* painter = nullptr;
    Captrue* c = nullptr;

    // Wires everything but leaves the popup inactive, so a test can still change its fields, such
    // as pictarget, before the first photo is taken.
    CaptrueRig() {
        LinkFakePainters();
        auto* camGo = engine::GameObject::Create("PhotoCamera");
        camGo->transform()->position({0, 0, -10});
        auto* cam = camGo->AddComponent<engine::Camera>();
        cam->orthographicSize = 5.68f;
        cam->enabled(false);
        auto* canvasGo = engine::GameObject::CreateWithTransform("Canvas", "RectTransform");
        auto* canvas = canvasGo->AddComponent<engine::Canvas>();
        auto* picGo = engine::GameObject::CreateWithTransform("Pic", "RectTransform");
        picGo->transform()->SetParent(canvasGo->transform(), false);
        pic = picGo->AddComponent<engine::RawImage>();
        auto* frameGo = engine::GameObject::CreateWithTransform("PhotoIn", "RectTransform");
        frameGo->transform()->SetParent(canvasGo->transform(), false);
        frame = static_cast<engine::RectTransform*>(frameGo->transform());
        // Not zero, so that growing by the photo can be told from being set to its size: 20 + 768
        // = 788 and 30 + 1136 = 1166.
        frame->sizeDelta({20, 30});
        auto* eat = engine::GameObject::Create("EatPic");
        painter = eat->AddComponent<FakePainter>();
        target = engine::GameObject::Create("PicTarget")->AddComponent<engine::SpriteRenderer>();

        auto* go = engine::GameObject::Create("Photo");
        go->SetActive(false);
        c = go->AddComponent<Captrue>();
        c->pic = pic;
        c->photoIn = frame;
        c->captruCamers = cam;
        c->canvas = canvas;
        c->pictarget = target;
        c->eatPic = eat;
    }
    // Starts the coroutine on a fresh object, where FakePainter serves merely as a Behaviour to
    // run it. Each call is thus independent of the popup's own photo and of earlier restarts.
    void ReStart() { engine::GameObject::Create("Runner")->AddComponent<FakePainter>()->StartCoroutine(c->ReStart()); }
};

TEST(CaptrueTest, FirstFramePhotoFeedsImageAndSpriteRestartFeedsThePainterAndTheFrameGrowsOnce) {
    CaptrueRig r;
    r.c->gameObject()->SetActive(true);
    r.h.Step(2);
    auto* first = dynamic_cast<engine::Texture2D*>(r.pic->texture());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width(), 768);
    EXPECT_EQ(first->height(), 1136);
    EXPECT_EQ(r.target->sprite()->texture(), first);
    EXPECT_EQ(r.frame->sizeDelta(), (engine::Vector2{788, 1166}));
    EXPECT_EQ(r.pic->rectTransform()->sizeDelta(), (engine::Vector2{768, 1136}));

    // Two restarts with no frame between them: both photos reach the painter and the image ends up
    // with the later one. The frame keeps its size; growing once more would make it 788 + 768 =
    // 1556 wide.
    r.ReStart();
    r.ReStart();
    r.h.Step(2);
    // Two entries for two restarts, so the first-frame photo did not go to the painter.
    ASSERT_EQ(r.painter->received.size(), 2u);
    EXPECT_EQ(r.pic->texture(), r.painter->received[1]);
    EXPECT_EQ(r.frame->sizeDelta(), (engine::Vector2{788, 1166}));
}

// The eat scene switches the popup on and asks for a photo at once: the popup's
// own first photo, taken after it, must leave the eat picture its photo.
TEST(CaptrueTest, TheFirstFramePhotoAfterTheEatPhotoLeavesTheEatPictureItsPhoto) {
    CaptrueRig r;
    r.target = nullptr;
    // With no picture target, the image and the eat picture are the only places left that can hold
    // a photo.
    r.c->pictarget = nullptr;
    r.c->gameObject()->SetActive(true);
    r.ReStart();
    r.h.Step(3);
    ASSERT_EQ(r.painter->received.size(), 1u);
    engine::Ref<engine::Texture2D> eaten = r.painter->received[0];
    // The image shows a different picture, so the popup's own photo was taken second. It pushed
    // the eat photo off the image, which alone must not free it, since the eat picture still uses
    // it.
    ASSERT_NE(r.pic->texture(), eaten.get()) << "the first frame's photo came first";
    EXPECT_TRUE(eaten) << "the eat picture's photo was freed";

    // Replaced by the next one, it is freed.
    r.ReStart();
    r.h.Step(2);
    ASSERT_EQ(r.painter->received.size(), 2u);
    EXPECT_FALSE(eaten);
}

}  // namespace
