// Sprinkle shakers of the dessert steps and the falling piece they spawn.
// SprinkleDrap is tapped over a cup: pieces fall and a coverage picture fades
// in as they pile up. SprinkleClick and SprinkleClick2 are plain tap shakers.
// `speed` is the falling piece (the level recipes also spawn pieces from
// templates that carry it and set its speed).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {
class GameObject;
class ParticleSystem;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace game {

class BaseGameViewController;

// The falling sprinkle piece: falls at `sudu` units per second, slowing by one
// unit per second, and rests below 0.1; gone at y -6 or when it touches the
// fading triggers ("Sparent" on entering, "AtDecParent" on leaving).
class speed : public engine::Behaviour {
public:
    float sudu = 0;
    float factor = 0;
    float minspeed = 0.5f;
    float maxspeed = 0.99f;

    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;

    static void Describe(engine::TypeInfo<speed>& t);

private:
    void FadeAndDestroy(float newSpeed);
    bool fading_ = false;
};

// The shared spawning of both shakers.
struct SprinkleSpawn {
    engine::Behaviour* runner = nullptr;   // runs the picture loads
    engine::GameObject* piece = nullptr;   // the template
    engine::Transform* parent = nullptr;
    engine::Vector3 centre;
    float minSpeed = 1.5f, maxSpeed = 2.5f;  // sudu range
    int maxPicture = 3;                      // k from 1 to this
    std::string path;
    int num = 0;
};
// One new piece (placed, turned, falling, its picture loading).
speed* SpawnSprinklePiece(const SprinkleSpawn& s);
// How many pieces one tap makes: 5, 6 or 7 (the bound is drawn anew each pass).
int SprinklePieceCount();

class SprinkleDrap : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> controller;
    engine::Vector3 pos;
    std::string path = "Dec/cup/sprinkle/1/sprinkle_";
    engine::Ref<engine::Transform> sParent;
    float dropspeed = 0.5f;
    int num = 0;
    engine::Ref<engine::SpriteRenderer> sprinkleImage;
    engine::Ref<engine::GameObject> hidehand;
    bool Done = false;
    int stage = 0;
    engine::Ref<engine::ParticleSystem> partic;
    std::vector<engine::Ref<engine::Transform>> startSpeeds;
    std::vector<float> speeds;
    int count = 0;
    bool readytoshowfinger = false;
    float timecounter = 0;

    void Start() override;
    void Update() override;
    void OnTap();
    void IsInDec();
    void OnFingerUpShowHand();

    static void Describe(engine::TypeInfo<SprinkleDrap>& t);
};

class SprinkleClick : public engine::Behaviour {
public:
    std::string path = "Dec1/sprinkle/1/sprinkle_";
    engine::Vector3 startPos;
    engine::Ref<BaseGameViewController> gameViewController;
    int touchCount = 0;
    int num = 0;
    engine::Ref<engine::GameObject> sprinkleTemplate;

    void Start() override;
    void SprinkleClickTouch();
    void TouchCountAdd() { ++touchCount; }
    void ResetSprinkleClick();

    static void Describe(engine::TypeInfo<SprinkleClick>& t);
};

// The level-two shaker: the same behaviour as SprinkleClick.
class SprinkleClick2 : public SprinkleClick {
public:
    static void Describe(engine::TypeInfo<SprinkleClick2>& t);
};

}  // namespace game
