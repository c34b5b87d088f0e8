/*
 * Spawns sprinkle pieces on a tap and lets them fall, slow down and vanish. SprinkleDrap and
 * SprinkleClick both fill a SprinkleSpawn and call SpawnSprinklePiece, which copies the template,
 * adds a speed component and starts loading a random picture. From then on the piece runs itself
 * through speed's Update and trigger callbacks. SprinkleDrap also records pieces in startSpeeds,
 * and its Update turns their number into the opacity of sprinkleImage and finally into Done.
 * SprinkleClick limits taps through touchCount, which ResetSprinkleClick clears.
 */
#include "game/tools/Sprinkles.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/RenderTweens.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/services/AudioManager.h"
#include "game/services/ChangeSkin.h"

namespace game {

using engine::Color;
using engine::Vector3;

namespace {
constexpr int kMaxPieces = 50;  // sParent children at which a cup shaker stops spawning
constexpr int kMaxTaps = 100;

engine::Transform* ChildOrNull(engine::Transform* t, int i) {
    return t && i < t->childCount() ? t->GetChild(i) : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- speed

void speed::Update() {
    // Below 0.1 the piece rests where it is, neither moved nor tested against y -6, until
    // FadeAndDestroy gives it a new speed.
    if (sudu < 0.1f) {
        sudu = 0;
        return;
    }
    engine::Transform* t = transform();
    Vector3 p = t->position();
    t->position(Vector3{p.x, p.y - sudu * engine::Time::deltaTime(), -0.2f});
    // The speed drops by 1 per second, so a piece starting at 2 comes to rest after about 1.9 s,
    // some 2 units lower.
    sudu -= engine::Time::deltaTime();
    if (t->position().y <= -6.0f) engine::Object::Destroy(gameObject());
}

void speed::FadeAndDestroy(float newSpeed) {
    // The new speed applies on every call, but the fade starts once: a second contact during it
    // only changes the fall.
    sudu = newSpeed;
    if (fading_) return;
    fading_ = true;
    engine::Ref<engine::GameObject> self = gameObject();
    auto* sr = gameObject()->GetComponent<engine::SpriteRenderer>();
    // Without a renderer there is nothing to fade, so the piece is destroyed after the same 0.5 s.
    if (!sr) {
        engine::Object::Destroy(gameObject(), 0.5f);
        return;
    }
    // Update may destroy the piece at y -6 before the fade ends, hence the test of self.
    engine::tween::Fade(sr, 0.0f, 0.5f).OnComplete([self] {
        if (self) engine::Object::Destroy(self.get());
    });
}

void speed::OnTriggerEnter2D(engine::Collider2D* other) {
    engine::Debug::Log("desrtoy");
    if (other && other->gameObject()->name() == "Sparent") FadeAndDestroy(1.0f);
}

void speed::OnTriggerExit2D(engine::Collider2D* other) {
    engine::Debug::Log("desrtoy");
    if (other && other->gameObject()->name() == "AtDecParent") FadeAndDestroy(0.5f);
}

void speed::Describe(engine::TypeInfo<speed>& t) {
    t.Field("sudu", &speed::sudu)
        .Field("factor", &speed::factor)
        .Field("minspeed", &speed::minspeed)
        .Field("maxspeed", &speed::maxspeed);
}

// ---------------------------------------------------------------- spawning

int SprinklePieceCount() {
    // The limit is drawn again on every pass, so this is not one even draw: the count cannot stop
    // below 5, and going on from 5 or more needs a fresh draw above n.
    int n = 0;
    while (n < engine::Random::Range(5, 8)) ++n;
    return n;
}

speed* SpawnSprinklePiece(const SprinkleSpawn& s) {
    // This is the only null result; both callers leave their loop on it, since the next piece
    // would use the same template.
    if (!s.piece) {
        engine::Debug::LogError("Sprinkles: no sprinkle template");
        return nullptr;
    }
    float x = s.centre.x + engine::Random::Range(-1.0f, 1.0f);
    float y = s.centre.y + engine::Random::Range(-0.2f, 0.2f);
    int a = engine::Random::Range(-90, 90);
    engine::GameObject* copy = engine::Instantiate(s.piece, Vector3{x, y, 0},
                                                   engine::Quaternion::Euler(Vector3{0, 0, static_cast<float>(-a)}),
                                                   s.parent);
    speed* piece = copy->AddComponent<speed>();
    piece->sudu = engine::Random::Range(s.minSpeed, s.maxSpeed);
    int k = engine::Random::Range(1, s.maxPicture + 1);
    // With path "food/", num 2 and k 3 this gives "food/2_3".
    std::string url = s.path + std::to_string(s.num) + "_" + std::to_string(k);
    auto* sr = copy->GetComponent<engine::SpriteRenderer>();
    if (!sr) {
        engine::Debug::LogWarning("Sprinkles: the sprinkle template has no SpriteRenderer for \"" + url + "\"");
    } else if (s.runner) {
        s.runner->StartCoroutine(
            ChangeSkin::LoadTexture(ChangeSkin::ResourceType::Resources, url, engine::Ref<engine::SpriteRenderer>(sr), nullptr));
    }
    return piece;
}

// ---------------------------------------------------------------- SprinkleDrap

void SprinkleDrap::Start() { count = engine::Random::Range(3, 8); }

void SprinkleDrap::OnTap() {
    AudioManager::Instance()->PlaySoundEffect("UI/shiny", 1.0f, 0.0f);
    if (hidehand && hidehand->activeSelf()) hidehand->SetActive(false);
    if (partic && !partic->isPlaying()) partic->Play();

    SprinkleSpawn s;
    s.runner = this;
    s.piece = ChildOrNull(transform(), 0) ? ChildOrNull(transform(), 0)->gameObject() : nullptr;
    s.centre = pos;
    s.path = path;
    s.num = num;
    int pieces = SprinklePieceCount();
    for (int i = 0; i < pieces; ++i) {
        // Tested again for each piece, because pieces put under sParent raise its child count
        // during this loop: outside stage 1, with 48 children, a tap for 6 pieces adds 2.
        if (count <= 0 || !sParent || sParent->childCount() >= kMaxPieces) continue;
        bool stageOne = stage == 1;
        // In stage 1 the pieces hang under the third child and are not added to startSpeeds, so
        // they neither fill sParent nor raise the opacity of sprinkleImage.
        s.parent = stageOne ? ChildOrNull(transform(), 2) : sParent.get();
        if (stageOne && !s.parent) {
            engine::Debug::LogWarning("SprinkleDrap: no third child to hold the falling pieces");
            continue;
        }
        s.minSpeed = 1.5f;
        s.maxSpeed = 2.5f;
        // IsInDec hides sParent, which cuts the choice of pictures from 4 to 3.
        s.maxPicture = sParent->gameObject()->activeSelf() ? 4 : 3;
        speed* piece = SpawnSprinklePiece(s);
        if (!piece) break;
        if (stageOne) {
            piece->minspeed = 0.92f;
            piece->maxspeed = 0.95f;
        } else {
            startSpeeds.push_back(piece->transform());
        }
    }
}

void SprinkleDrap::IsInDec() {
    // OnTap reads both the stage and sParent's active state, so the two are changed together.
    stage = 1;
    if (sParent) sParent->gameObject()->SetActive(false);
    if (engine::Transform* dec = transform()->Find("AtDecParent")) dec->gameObject()->SetActive(true);
}

void SprinkleDrap::OnFingerUpShowHand() { readytoshowfinger = true; }

void SprinkleDrap::Update() {
    engine::SpriteRenderer* firstChild = nullptr;
    if (sprinkleImage) {
        engine::Transform* c = ChildOrNull(sprinkleImage->transform(), 0);
        if (c) firstChild = c->gameObject()->GetComponent<engine::SpriteRenderer>();
    }
    if (sprinkleImage && startSpeeds.size() > 10) {
        sprinkleImage->gameObject()->SetActive(true);
        // Opacity is 0.02 per recorded piece: 11 pieces give 0.22, and 46 give 0.92, which passes
        // 0.9 and sets Done. Nothing here removes entries, so pieces already destroyed still
        // count.
        Color c{1, 1, 1, static_cast<float>(startSpeeds.size()) * 0.02f};
        sprinkleImage->color(c);
        if (firstChild) firstChild->color(c);
        if (sprinkleImage->color().a > 0.9f) Done = true;
    }
    if (readytoshowfinger) {
        // Counts frames, not seconds: at 0.02 per Update the wait is about 50 frames.
        timecounter += 0.02f;
        if (timecounter > 1.0f) {
            timecounter = 0;
            readytoshowfinger = false;
            // The hand returns only while the picture is still faint, for instance at 29 pieces
            // with opacity 0.58. The value is read from the image's first child, so without a
            // renderer there the hand stays hidden.
            if (hidehand && firstChild && firstChild->color().a < 0.6f) hidehand->SetActive(true);
        }
    }
}

void SprinkleDrap::Describe(engine::TypeInfo<SprinkleDrap>& t) {
    t.Field("controller", &SprinkleDrap::controller)
        .Field("pos", &SprinkleDrap::pos)
        .Field("path", &SprinkleDrap::path)
        .Field("sParent", &SprinkleDrap::sParent)
        .Field("dropspeed", &SprinkleDrap::dropspeed)
        .Field("num", &SprinkleDrap::num)
        .Field("sprinkleImage", &SprinkleDrap::sprinkleImage)
        .Field("hidehand", &SprinkleDrap::hidehand)
        .Field("Done", &SprinkleDrap::Done)
        .Field("stage", &SprinkleDrap::stage)
        .Field("partic", &SprinkleDrap::partic)
        .Field("startSpeeds", &SprinkleDrap::startSpeeds)
        .Field("speeds", &SprinkleDrap::speeds);
    t.Message("OnTap", &SprinkleDrap::OnTap);
    t.Message("IsInDec", &SprinkleDrap::IsInDec);
    t.Message("OnFingerUpShowHand", &SprinkleDrap::OnFingerUpShowHand);
}

// ---------------------------------------------------------------- SprinkleClick

void SprinkleClick::Start() {
    if (engine::Transform* first = ChildOrNull(transform(), 0)) sprinkleTemplate = first->gameObject();
}

void SprinkleClick::SprinkleClickTouch() {
    // Tested before the increment, so counts 0 to 100 still spawn; a refused tap plays no
    // particles or sound and leaves the count alone.
    if (touchCount > kMaxTaps) return;
    if (engine::Transform* p = transform()->Find("P"))
        if (auto* ps = p->gameObject()->GetComponent<engine::ParticleSystem>()) ps->Play();
    AudioManager::Instance()->PlaySoundEffect("UI/shiny", 1.0f, 0.0f);
    SprinkleSpawn s;
    s.runner = this;
    s.piece = sprinkleTemplate.get();
    s.parent = ChildOrNull(transform(), 1);
    s.centre = startPos;
    s.minSpeed = 1.5f;
    s.maxSpeed = 3.0f;
    s.maxPicture = 3;
    s.path = path;
    s.num = num;
    int pieces = SprinklePieceCount();
    for (int i = 0; i < pieces; ++i)
        if (!SpawnSprinklePiece(s)) break;
    ++touchCount;
}

void SprinkleClick::ResetSprinkleClick() {
    touchCount = 0;
    engine::Transform* holder = ChildOrNull(transform(), 1);
    if (!holder) return;
    // Only objects with a Rigidbody2D are removed, so the template has to carry one for its copies
    // to be cleared.
    for (engine::Rigidbody2D* body : holder->gameObject()->GetComponentsInChildren<engine::Rigidbody2D>(true))
        engine::Object::Destroy(body->gameObject());
}

void SprinkleClick::Describe(engine::TypeInfo<SprinkleClick>& t) {
    t.Field("path", &SprinkleClick::path)
        .Field("startPos", &SprinkleClick::startPos)
        .Field("gameViewController", &SprinkleClick::gameViewController)
        .Field("touchCount", &SprinkleClick::touchCount)
        .Field("num", &SprinkleClick::num)
        .Field("sprinkleTemplate", &SprinkleClick::sprinkleTemplate);
    t.Message("SprinkleClickTouch", &SprinkleClick::SprinkleClickTouch);
    t.Message("TouchCountAdd", &SprinkleClick::TouchCountAdd);
    t.Message("ResetSprinkleClick", &SprinkleClick::ResetSprinkleClick);
}

void SprinkleClick2::Describe(engine::TypeInfo<SprinkleClick2>&) {}

}  // namespace game

REGISTER_COMPONENT(game::speed, Behaviour);
REGISTER_COMPONENT(game::SprinkleDrap, Behaviour);
REGISTER_COMPONENT(game::SprinkleClick, Behaviour);
REGISTER_COMPONENT(game::SprinkleClick2, game::SprinkleClick);
