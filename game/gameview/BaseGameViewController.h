// The base of every recipe view controller, on the scene object "GameView".
//
// A recipe is a chain of steps; each step ends through NextStep / ShowNextBtn
// (the Next button, then the screen wave and the next step's entry). The view
// controller never holds the UI controller: it reaches it, and the page, through
// GamePageManager::gamePageInstance() at the moment of each call.
//
// The operations are grouped by area; each area lives in its own .cpp file:
//   BaseGameViewController.cpp        set-up, tool completion, step flow
//   GameViewTransitions.cpp           screen wave, radial transition, camera capture
//   GameView*.cpp                     praise and hints, stage motion, binders,
//                                     press-and-hold, conveyors, picking
//   GameViewPackaging.cpp, GameViewDelivery.cpp, GameViewSelling.cpp
//                                     the finale: packing, the truck, selling and coins
//   GameViewEat.cpp                   the eat scene
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/time/Routine.h"
#include "game/flow/BaseView.h"

namespace engine {
class Armature;
class Button;
class Camera;
class Material;
class ParticleSystem;
class RectTransform;
class SkeletonComponent;
class SpriteRenderer;
class Texture2D;
}  // namespace engine

namespace game {
class SpriteDrag;

class BaseTool;
class CollisionTriggerTool;
class FoodBoxManager;
class ProgressIndicator;
class RenderTexturePainter;
class ScribbleTool;
class UITouchScale;

class BaseGameViewController : public BaseView {
public:
    using Action = std::function<void()>;

    BaseGameViewController();

    // ---- fields, in declaration order ------------------------------------------
    engine::Ref<engine::GameObject> gameUIControllerObject;  // scene data, not read
    bool useToolInOrder = false;                             // scene data, not read
    engine::Ref<engine::Transform> container;                // the stage root
    engine::Ref<engine::Transform> bg;                       // the backdrop BGDoScale scales
    engine::Ref<engine::Transform> iconD;                    // shows the chosen decoration icon
    std::vector<engine::Ref<engine::ParticleSystem>> extraParts;  // scene data, not read
    engine::Ref<ProgressIndicator> indicator;                // the UI's "OPBMachine" bar
    engine::Ref<FoodBoxManager> fbox;                        // scene data, not read
    engine::Ref<engine::Transform> make;                     // container/"Make"
    engine::Ref<engine::Transform> dec;                      // container/"Dec"
    engine::Ref<engine::Transform> tools;                    // the UI's "Tools"
    engine::Ref<engine::Transform> partparent;               // "Particles"
    engine::Ref<engine::Transform> clickTool;                // template of the tap buttons
    engine::Ref<engine::Transform> touchtool;                // template of the touch buttons
    engine::Ref<engine::Transform> package;                  // container/"Package"
    int bi = 0;                                              // next UI bottom group index
    engine::Ref<engine::ParticleSystem> tool_small;          // "Particles/Tool_Small"
    engine::Ref<engine::ParticleSystem> tool_full;           // "Particles/Tool_Full"
    engine::Ref<engine::ParticleSystem> bakingParticle;      // scene data, not read
    std::vector<engine::Ref<ScribbleTool>> checkTools;       // not read
    std::map<std::string, engine::Ref<BaseTool>> allToolsDic;  // every first-bar tool by name
    engine::Ref<engine::Armature> mainArmature;              // scene data, not read
    engine::Ref<engine::Transform> wave;                     // full-screen transition sprite
    std::vector<unsigned char> m_bytes;                      // not read
    engine::Rect m_rect;                                     // not read
    engine::Ref<engine::Camera> captruCamers;                // the camera the captures render
    std::vector<std::string> someVo;                         // praise words
    std::vector<std::string> eatableVo;                      // tasting words
    int voIndexer = 0;
    int vo2Indexer = 0;
    engine::Ref<engine::Transform> botton;                   // scene data, not read
    engine::Ref<engine::GameObject> tapToEat;                // the tap-to-eat button
    engine::Ref<engine::GameObject> eatPic;                  // eat-scene picture
    engine::Ref<engine::GameObject> eatPicPop;               // eat-scene picture frame
    engine::Ref<engine::Transform> eatfry;                   // scene data, not read
    engine::Ref<RenderTexturePainter> rtp;                   // scene data, not read
    std::vector<engine::Ref<engine::ParticleSystem>> RandomSmallParticelList;     // "Particles/SmallPs"
    std::vector<engine::Ref<engine::ParticleSystem>> RandomBigParticelList;       // "Particles/VitalPs"
    std::vector<engine::Ref<engine::ParticleSystem>> RandomPosSmallParticelList;  // "Particles/PosSmall"
    std::vector<std::string> randomSmallparticleSound;       // magic sounds
    engine::Ref<engine::Transform> sellEat;                  // container/"SellEat"
    engine::Ref<engine::Transform> coinBox;
    engine::Ref<engine::Transform> eatPlate;
    engine::Ref<engine::Transform> eatFruit;
    engine::Ref<engine::Transform> coinUI;
    engine::Ref<engine::SkeletonComponent> coinAni;
    engine::Ref<engine::SkeletonComponent> npc1;             // scene data, not read
    engine::Ref<engine::SkeletonComponent> npc2;
    engine::Ref<engine::SkeletonComponent> npc3;
    engine::Ref<engine::SkeletonComponent> npc;              // the customer walking in
    std::vector<std::string> NWalkList;                      // walk-animation prefixes by level
    std::vector<std::string> NEatList;                       // eat-animation prefixes by level
    std::vector<std::string> popSicleList;                   // product numbers by level
    int conutCoinStr = 0;
    engine::Ref<engine::SkeletonComponent> boxAni;
    engine::Ref<engine::SkeletonComponent> tapeAni;
    engine::Ref<engine::SkeletonComponent> characterAni;     // container/"Character"
    std::vector<std::string> transPortSoundList;             // delivery voice lines by level
    engine::Ref<engine::Transform> transPortCar;
    int currleveIndex = 0;
    int boxCount = 1;
    bool updateActionBool = false;
    float pressTimer = 0;
    engine::Ref<engine::SkeletonComponent> conveyorAni;      // container/"Conveyor"
    engine::Ref<engine::SkeletonComponent> bgTransportAni;   // container/"Transport"
    bool ShowOrHideLoopHand = false;
    int counterInt = 1;
    float counterFloat = 0;
    int counterHover = 0;
    engine::Ref<engine::RectTransform> r;                    // group marked by CloseParentImage

    static void Describe(engine::TypeInfo<BaseGameViewController>& t);

    // ==== virtual operations, in slot order ==========================================
    // Recipes override these; their behaviour is told where each area's
    // operations are listed below.
protected:
    // Retires a tool: praise at once, no more dragging (drag tools), no more touches (images).
    virtual void SetToolDone(engine::GameObject* t);
    virtual void OnAllToolsDone() = 0;
    // Asks the page to run its level-complete sequence.
    virtual void OnGameDone();

public:
    virtual void ReplaceIcon(engine::Transform* target, Action callback = nullptr,
                             engine::Transform* currentIcon = nullptr, float endScale = 1,
                             engine::ParticleSystem* part = nullptr);
    virtual void AnchoredReplaceIcon(engine::Transform* target, Action callback = nullptr,
                                     engine::Transform* currentIcon = nullptr, float endScale = 1,
                                     engine::ParticleSystem* part = nullptr);
    virtual void ActiveParticleShow(engine::ParticleSystem* ps = nullptr, engine::Vector3 pos = {},
                                    std::string sound = "Magic/magic_2");
    virtual void ActiveParticleShow(engine::ParticleSystem* ps, engine::Transform* posTrans,
                                    std::string sound = "Magic/magic_2");
    virtual void Shake(engine::Transform* target, Action callBack = nullptr, float changeScale = 0.15f,
                       float during = 1);
    // Shake's squash and stretch (and its sound), for props that have no view controller at hand.
    static void SquashShake(engine::Transform* target, Action callBack, float changeScale, float during);
    virtual void PlayAwardVo(bool reset);

protected:
    virtual void PlayAwardVo2Count();
    virtual void PlayAwardVoCount(int num);
    virtual void PlayEatableVo(bool reset, float delay);

public:
    virtual void Jump(engine::Transform* target, Action callBack = nullptr, bool isScale = true, float scale = 1.1f,
                      float jumpPower = 0.5f, int numJumps = 1, float duration = 0.5f);
    virtual void ShakeEffect(engine::Transform* target, float duration = 5, Action callBack = nullptr);
    // The bite tool has eaten a canvas to its rate: Next (to the map) is offered and,
    // a second later, eating again.
    virtual void Eating(RenderTexturePainter* completeName);
    virtual void ObsDomoveInAndWait(engine::Transform* t, Action callback = nullptr, float delay = 0.2f,
                                    bool PunchScale = true);
    virtual void ObsDomoveInAndThen(engine::Transform* t, Action callback, float delay = 0.1f);
    virtual void ObMoveAway(engine::Transform* t, float delay = 0.2f, Action callback = nullptr);
    virtual void ToolIconAddFun(engine::Transform* iconsParent);
    virtual engine::Button* ClickToolSet(Action function, engine::Vector3 pos);
    virtual UITouchScale* UITouchToolSet(Action function, engine::Vector3 pos);
    // The baking machine's knob has turned (sent by name); recipes that bake go on.
    virtual void StartBaking() {}
    virtual void ToolJumpAway(engine::Transform* t, Action callback = nullptr, float delay = 0.3f);
    virtual void ToolJumpIn(engine::Transform* t, Action callback = nullptr, float delay = 0.1f);
    virtual void ToolTopDownIn(engine::Transform* t, Action callback = nullptr, float delay = 0.1f, float speed = 2,
                               bool isPlaySound = true);
    virtual void ToolDownTopAway(engine::Transform* t, Action callback = nullptr, float delay = 0.1f,
                                 bool isPlaySound = true);
    virtual void ToolTopDownInNoEase(engine::Transform* t, Action callback = nullptr, float delay = 0.1f,
                                     float speed = 2, bool isPlaySound = true);
    virtual void TouchDownToolSet(engine::Transform* t, Action function, engine::Vector3 pos);
    virtual void SpriteTouchDownToolSet(engine::Transform* t, Action function, engine::Vector3 pos);
    virtual void TouchUpToolSet(engine::Transform* t, Action function);
    virtual void SpriteTouchUpToolSet(engine::Transform* t, Action function);
    virtual void ToolRotateAway(engine::Transform* t, Action callback, float delay = 0.1f);
    // The moving hand; `carried`, a picture of the thing to take, rides under it
    // until it is hidden (BaseGameUIController::ShowHandTip).
    virtual void ShowMoveHand(engine::Vector3 startPos, engine::Vector3 endPos, float during,
                              engine::Transform* carried = nullptr);
    virtual void ShowMoveHand(engine::Transform* startob, engine::Transform* endob, float during,
                              engine::Transform* carried = nullptr);
    // The moving hand for a rubbing tool: from the tool to the place in `during` s,
    // then to and fro there by ±`stroke`, `strokes` times, a quarter stroke in `strokeSeconds`;
    // `carried` as for ShowMoveHand.
    // `workOffset`: from the hand to where the tool works (its to-and-fro sign's middle).
    void ShowRubHand(engine::Vector3 startPos, engine::Vector3 place, float during, engine::Vector3 stroke, int strokes = 3,
                     float strokeSeconds = 0.18f, engine::Transform* carried = nullptr, engine::Vector3 workOffset = {});
    void ShowRubHand(engine::Transform* tool, engine::Vector3 place, float during, engine::Vector3 stroke, int strokes = 3,
                     float strokeSeconds = 0.18f, engine::Transform* carried = nullptr, engine::Vector3 workOffset = {});
    // The rub hint comes back when `tool` is let go while `done()` is false: the
    // hand is hidden and after `delay` s `show()` runs, while this view lives
    // (BaseGameUIController::RubTipOnRelease).
    void RubHandOnRelease(engine::Transform* tool, std::function<bool()> done, Action show, float delay = 0);
    virtual void HideMoveHand();
    virtual void ShowClickHand(engine::Vector3 pos);
    virtual void ShowClickHand(engine::Transform* trans);
    virtual void HideClickHand();
    virtual void ShowArcClick(engine::Vector3 pos);
    virtual void ShowArcClick(engine::Transform* trans);
    virtual void HideArcClick();
    // Ends a step: Next button; on its tap an input block, `delay`, the screen wave
    // and, under the full wave, `callback`.
    virtual void NextStep(Action callback, float delay);

protected:
    virtual void ShowIndicator(std::string name, float lasttime, Action action);
    virtual void ShowIndicatorByStep(float progress);
    virtual void ShowPaintPen(ScribbleTool* s, std::string num, std::string tex, engine::Vector3 pos,
                              Action callback);
    virtual void CancelPaint(ScribbleTool* s);
    virtual void PaintComplete(ScribbleTool* tool);
    virtual void PlayRandomMagic();

public:
    virtual void PlayRandomSmallParticle(engine::Vector3 Pos);
    virtual void PlayRandomBigParticle(engine::Vector3 Pos);

protected:
    virtual void PlayTargerParticle(engine::Vector3 Pos);

public:
    virtual void PlayRandomPosSmallParticle(engine::Vector3 Pos);
    virtual void PlayOneselfParticle(engine::Transform* trans, std::string ParName, engine::Vector3 Pos);

protected:
    // Shows the decoration root's product and starts the eat scene; `action` runs
    // with the scene's set-up.
    virtual void IceCraemEat(Action action);
    // Lets the recipe arrange its product (SubclassEat) and shows it.
    virtual void IceCraemEat();
    // Recipes arrange their product for the eat scene; nothing happens here.
    virtual void SubclassEat() {}

public:
    // The page starts whichever recipe sits on "GameView" through this, once its
    // preload is done. A controller without a recipe of its own starts nothing.
    virtual void StartGame() {}

protected:
    // The truck's ride has ended (its last screen wave covers the stage): the
    // selling stage starts. Cup recipes go on to their eat scene instead.
    virtual void OnTransPortEnd();

    // ==== plain operations, by area ==================================================

    // ---- tool and game completion, step flow ------------------------------------
    // Finds the particle pools and the stage parts; each recipe calls it at creation.
    void InitalGameTool();

public:
    // After 0.5 s shows the Next button whose tap runs `action` (dropped while visible).
    void ShowNextBtn(Action action);
    // Hides the Next button, blocks input for 0.9 s and stops the page's sparkle.
    void ClearNextBtn();
    // NextStep after its tap (a routine of this controller).
    engine::Routine NextStepAfterTap(Action callback, float delay);
    void ShowBeforeBtn(Action action);
    void ClearBerforeBtn();

    // ---- transitions and camera capture ------------------------------------------
    // Routines: start them on this object (StartCoroutine(Capture_wave(...))).
    // callBack is the middle call (under the full cover), callBack2 the end call.
    engine::Routine Capture_wave(Action callBack, Action callBack2 = nullptr);
    engine::Routine captrue_radition(Action callBack, Action callBack2 = nullptr);
    // Renders `camera` into a new canvas-sized texture and returns the pixels of `rect`.
    engine::Texture2D* CaptureCamera(engine::Camera* camera, engine::Rect rect);

    // ---- praise, particles, hints, indicators, paint pen, play counts ------------
    void PlayDefaultParticleByPath(std::string url, engine::Vector3 Pos);
    void PlayParticleByPath(std::string url, engine::Vector3 Pos);
    void StopParticleByPath(std::string url);
    int GetPlayLvTimes();
    void AddPlayLvTimes();
    void PlayAgain();

protected:
    float ResetIndicator();
    engine::Routine SpriteJumpAttention(engine::Transform* t);
    void PlayTargetMusicOcassional(std::string url, float factor, float delay);
    void AddADS();
    int rateus();
    // Ends a recipe: one more play counted, the completed-level count saved, the map loaded.
    void Restart();

    // ---- stage motion ------------------------------------------------------------
public:
    void ToolDoStinMove(engine::Transform* t, engine::Vector3 targetPos, Action calback = nullptr);
    void DoubleJump(engine::Transform* tran, Action action = nullptr);
    void ItemScaleChange(engine::Transform* item, std::string type = "shake", float changesize = 0.2f);
    void BGDoScale(float scalesize = 1.5f, float delay = 0.5f);
    void ShowBlackLayer(engine::Transform* tran, Action action = nullptr, float endScale = 1, float delay = 0.1f);
    engine::Routine ToolStandBy(std::vector<engine::Ref<engine::Object>> obs, Action callback);

    // ---- tap, touch-down and slide binders -----------------------------------------
    void SpriteDownMethod(engine::Transform* transName, Action action);
    void SpriteClickMethod(engine::Transform* transName, Action action, bool IsPlayParticle);
    void SpriteClickMethod(engine::Transform* transName, Action action, bool isArcClick, bool IsPlayParticle);
    void SlideMethod(engine::Transform* tran, engine::Transform* target, Action callback, bool isScale,
                     float scaleNum, bool IsPlaySmallParticle, bool IsShake, std::string audioName);
    void SlideMethod(engine::Transform* tran, engine::Vector3 target, Action callback, bool isScale, float scaleNum,
                     bool IsPlaySmallParticle, bool IsShake, std::string audioName);
    void SlideToolAway(engine::Transform* trans, engine::Vector3 movePos, Action callback);
    void DisplaySpriteDifferent(int number, engine::Transform* tran, engine::SkeletonComponent* arrows, Action action);
    engine::Routine DisplaySpriteDifferent(int number, engine::Transform* tran, std::string spritePath, Action action);
    void SomethingAddToTarget(engine::Transform* something, engine::Transform* target, Action action,
                              bool IsPlaySmallParticle);
    engine::Routine AddSomethingToTarget(engine::Ref<engine::Transform> something, engine::Ref<engine::Transform> target,
                                         Action action, bool IsPlaySmallParticle);
    engine::Routine LoopHandTip(std::vector<engine::Ref<engine::Transform>> transArray, bool isShow);
    void HideLoopHandTip();
    void HandCutParticleMethod(engine::Transform* tran, engine::Vector3 offset1, engine::Vector3 offset2,
                               Action action);
    void CanvasToolAddListenerStartAndEnd(engine::Transform* trans, Action actionStart, Action actionEnd);
    void CanvasTouchAddListenerStartAndEnd(engine::Transform* trans, Action actionStart, Action actionEnd);

    // ---- press-and-hold and machine animations ---------------------------------------
    void AnimationPressMethod(engine::Transform* blenderName, engine::SkeletonComponent* blenderAnimation,
                              std::string runName, std::string stopName, float maxTime, Action actionUpdata,
                              Action actionAfter, std::string audioName);
    void AnimationPressMethod(engine::Transform* blenderName, engine::SkeletonComponent* blenderAnimation,
                              std::string runName, std::string stopName, float maxTime, Action actionUpdata,
                              Action actionAfter, std::string particleName, std::string audioName);
    void SpritePressMethod(engine::Transform* transName, float maxTime, std::string audioName, Action actionUpdata,
                           Action actionAfter);
    void CommonAnimationPlay(engine::SkeletonComponent* animation, std::string runAni, std::string stopAni,
                             std::string audioName, float time, Action effectAction, Action callback,
                             bool IsPlaySmallParticle);
    void CommonAnimationPlayClick(engine::SkeletonComponent* animation, std::string runAni, std::string stopAni,
                                  std::string audioName, float time, Action effectAction, Action callback,
                                  bool IsPlaySmallParticle);
    void CommonAnimationPlayDown(engine::SkeletonComponent* animation, std::string runAni, std::string stopAni,
                                 std::string audioName, float time, Action effectAction, Action callback,
                                 bool IsPlaySmallParticle);

    // ---- conveyors, belts and truck prop ---------------------------------------------
    void ConveyorStar(float delay);
    void ConveyorStop();
    void BgTransportStar(float delay);
    void BgTransportStop();
    void ToolLocalMoveXToZero(engine::Transform* trans, Action action, bool IsConveyorStart, float speed, float moveX);
    void CarStart();
    void CarStop();

    // ---- picking mini-game -------------------------------------------------------------
    void PickCommonReadyMethod(engine::Transform* pickParent, std::string pickName, Action endAction);
    void PickCommonEffectMethod(engine::Transform* pick, std::string pickName, engine::Transform* trans,
                                engine::Transform* targetTrans, Action endAction);
    void CloseParentImage();

    // ---- finale: packing, delivery, selling ----------------------------------------------
protected:
    // Three copies of `tran` named "1".."3" under `parent` ride in one by one and
    // are slid into the package; `callback` runs on the Next tap after the double hop.
    // The caller sets counterInt to 1 first.
    void PackageStart(engine::Transform* tran, engine::Transform* parent, Action callback);
    void PackageDrag(engine::Transform* parent, Action callback);
    engine::Routine PackageIn(engine::Ref<engine::Transform> parent, Action callback);
    // One pass: copy n rides in, is carried by the finger and goes into slot n.
    // Packed copies stay drawn in their places in the package until it closes (a
    // recipe whose box leaves room for them sets this); otherwise each is hidden as it lands.
    bool keepPackedCopies = false;
    engine::Routine PackagePass(engine::Ref<engine::Transform> parent, engine::Ref<engine::Transform> copy,
                                engine::Ref<engine::Transform> slot, Action callback, int n);
    // The copy follows the finger until it is let go or brought over the package;
    // `in` tells whether it ended over the package.
    engine::Routine CarryToPackage(engine::Ref<engine::Transform> copy, bool* in);
    // Whether an item let go now is over the box as the box is drawn: the finger or
    // the item's middle lies within the box's picture.
    static bool OverDrawnBox(const engine::Transform* box, const engine::Transform* item);
    // A cup carried to the package `box` stays exactly under the finger, however few
    // and large the pointer's moves are; let go over the box as it is drawn, `in` takes
    // it, and let go anywhere else it rides back to its place on the belt.
    void CarryCupToPackage(SpriteDrag* drag, engine::Transform* box, std::function<void(engine::GameObject* cup)> in);
    // Readies the box and tape animations, places the package and opens bottom group bi.
    void DecPackage();
    // Presents the decoration root's "Package" over the dark backdrop.
    void BoxShowBlack();
    // The delivery truck: three boxes onto the truck, the door, the ride.
    void TransPortStart();
    void OnHoverBox(engine::GameObject* box, engine::GameObject* car);
    // The loading hint: the hand presses on a box still waiting beside the truck and
    // carries its picture along the drawn path to the door; nothing when none waits
    // or a box is on its way in.
    void ShowTruckLoadHint();
    engine::Ref<engine::RectTransform> truckBoxHint_;
    int boxesGoingIn_ = 0;
    void OnTouchCarDoor(engine::Transform* door);
    void CarTravel();
    // The ride: off, the arrival, the tap on "On", and the wave into OnTransPortEnd.
    engine::Routine CarRide(engine::Ref<engine::Transform> car);
    // The selling stage: table, three ice pops, the table's bottom bar.
    void EatStart();
    void DisplayBackGround(int displayNum);
    void EatDecStart();
    void LowerBelowThePops(engine::RectTransform* bar);
    void IceIn(Action action);
    // Customer counterInt walks in, takes ice pop counterInt, eats and pays.
    void PlayNPCWalk();
    void DragIcePop();
    void PlayNPCEat();
    void ClickCoinBox();
    void CoinReset();
    // The guide character says line `num` (its voice after `delay`), then a screen
    // wave runs `callback` under its full cover.
    void PlayCharacterAni(std::string num, Action callback, float delay);
    // Entry `index` of one of the per-level lists (entry 0 empty, level N at N);
    // an index outside the list logs one line and gives null: that voice or
    // animation is skipped.
    static const std::string* LevelEntry(const std::vector<std::string>& list, const char* listName, int index);
    // Plays `name` once on `skel`, then `then`; a missing skeleton or animation
    // logs and runs `then` at once.
    void PlayOnceThen(engine::SkeletonComponent* skel, const std::string& name, Action then);

    // ---- eat scene ------------------------------------------------------------------------
public:
    // Routine: the photo, the bite picture and the pulsing tap-to-eat button;
    // `callback` runs with the set-up.
    engine::Routine EatingScence(Action callback);
    // The tap-to-eat button: hides it and brings out the bite tool.
    void tapToEatButton();
    // Routine: copies the photo popup's picture into `sp` as a sprite.
    engine::Routine SetEatCamera(engine::SpriteRenderer* sp, Action callback);
    // The cup's way in: arrange, open the lid on a tap (when there is one), eat.
    void OpenLidEat();
    // The eat scene without a callback, for scene bindings (message "EatingScence").
    void StartEatingScence();

private:
    // Routine: the tapping hand on the bite picture until the first bite.
    engine::Routine BiteCue();

    // Holders the transitions' tweens read and write.
    struct WaveHolder {
        engine::Color color{1, 1, 1, 1};
    };
    struct RadialHolder {
        float strength = 0;
    };
    engine::Material* WaveMaterial() const;
    engine::SpriteRenderer* WaveRenderer() const;
};

}  // namespace game
