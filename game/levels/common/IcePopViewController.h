// The shared end of the ice-pop recipes of levels 2 and 3, and their fridge.
//
// Both recipes derive from IcePopViewController instead of BaseGameViewController
// and find the fields below in their own StartGame. What differs between the
// levels is set in `style` by the recipe's constructor.
//
// Wrapping, sealing and decorating (one chain, entered by PackStart or DecStart):
//   PackStart -> PackPaper -> Next -> DecStart -> SealWork/PlaySealAni x3 -> Next
//   -> DecIce, then the six icon groups by `bi` (1 pattern, 2 sticker, 3 box,
//   4 tape, 5 plate, 6 fruit; 0 is the stick group of the recipe's own stick
//   choice). NexBtnFun / BefBtnFun move between the groups and hand over to the
//   finale of the base at bi 3 (packing), 5 (truck) and 7 (customers). Each
//   machine leaves with its stage: the seal machine after the third seal, the
//   pattern and sticker machines at the packing, the box and tape machines at
//   the truck.
// Icon handlers (UI messages "OnChange" + group, argument: the icon's transform):
//   OnChangepattern, OnChangesticker, OnChangebox, OnChangetape, OnChangeplate,
//   OnChangefruit. Icons are named group + "_" + n; n = 0 is the none icon.
// Stick choice: ChooseRod(icon, extra renderers, ...) is the common part of the
//   recipes' OnChangerod; SetEatIceRod puts a stick on the decorated and sold pops.
//
// Fridge (RunFridge): slide in -> [tap the closed door] -> load -> close (tap the
// open door, or `closeDoor`) -> [tap the switch] -> freeze 3 s -> tap the closed
// door -> show-off -> done. FridgeShowOff is the show-off routine both levels use.
//
// Look-ups that can fail (an icon name without a number, a picture missing from the
// sprite cache, a slot index past the slot's attachments) are logged with the class
// name and the action is skipped; where skipping would stall the chain, it goes on.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "game/gameview/BaseGameViewController.h"

namespace engine {
class Component;
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace game {

class BaseGameUIController;
class Fridge;

class IcePopViewController : public BaseGameViewController {
public:
    // What the two levels do differently in the shared chain.
    struct Style {
        const char* className = "IcePopViewController";  // for log lines
        int packBackground = 2;     // background frame while wrapping
        int sealBackground = 1;     // background frame from the sealing on
        std::string customersVoice = "vocal/67";
        bool logBarIndex = true;    // NexBtnFun writes the new bi
        bool logStickerIndex = false;
        bool logLevelOnCompleteDec = false;
        // Each sealed pop goes onto a small stack at the conveyor's right end (and the
        // slide hint runs there), so the next, unsealed pop reads as a new one.
        bool stackSealedPops = false;
    };

    // ---- scene objects the shared chain uses (found by the recipe's StartGame) ----
    engine::Ref<engine::Transform> pack;         // Make/"Pack"
    engine::Ref<engine::Transform> iceCream;     // Dec/"IceCream"
    engine::Ref<engine::Transform> rod;          // the stick shown while choosing
    engine::Ref<engine::SkeletonComponent> patternAni;
    engine::Ref<engine::SkeletonComponent> stickerAni;
    engine::Ref<engine::SkeletonComponent> sealAni;
    engine::Ref<engine::GameObject> stickerTemplate;  // resource "Sticker"
    engine::Ref<engine::Transform> backGround;        // container/"BackGround"

    // The stage look-ups both recipes make at creation (the stage root defaults to
    // this object), and the developer speed key: D held doubles the game speed.
    void Awake() override;
    void Update() override;

    // ---- wrapping and sealing ---------------------------------------------------------
    void DecStart();

    // ---- icon handlers ------------------------------------------------------------------
    void OnChangepattern(engine::Transform* icon);
    void OnChangesticker(engine::Transform* icon);
    void OnChangebox(engine::Transform* icon);
    void OnChangetape(engine::Transform* icon);
    void OnChangeplate(engine::Transform* icon);
    void OnChangefruit(engine::Transform* icon);

    static void Describe(engine::TypeInfo<IcePopViewController>& t);

    // The number after the first underscore of an icon name ("plate_3" -> 3), or none
    // (logged) when there is no underscore or no number.
    std::optional<int> IconNumber(const std::string& iconName) const;
    // A picture of the cross-scene sprite cache, or null (logged) when it is not there.
    engine::Sprite* CachedSprite(const std::string& key) const;
    // Shows attachment `index` in the slot; false (logged) when the slot has no such one.
    bool ShowSlot(engine::SkeletonComponent* skeleton, const std::string& slot, int index) const;

protected:
    Style style;

    void OnAllToolsDone() override {}

    void PackStart();
    void PackPaper();
    void SealWork();
    void PlaySealAni();
    engine::Routine SealPass();
    // The slide of the sealed pop: plain (off to the right) or onto the stack.
    void SlideSealedPop(Action done);
    engine::Routine SendSealedPop(engine::Ref<engine::Transform> pop, Action done);
    engine::Vector3 SealedStackSpot(int pass) const;
    std::vector<engine::Ref<engine::GameObject>> sealedPops;
    // A faint picture of the sealed pop that the hint hand carries along the belt,
    // showing the pop taken away; gone once the pop is pressed.
    engine::Ref<engine::GameObject> carriedPop;
    void DecIce();
    void OnChangeAniY(engine::Transform* icon, engine::SkeletonComponent* machine, engine::Transform* target,
                      const std::string& slot, const std::string& animation, float dropY, int level);
    engine::Routine DecorateWithMachine(engine::Ref<engine::SkeletonComponent> machine, engine::Ref<engine::Transform> target,
                                        float dropY, std::string animation, std::string key);
    engine::Routine StickOn(engine::Ref<engine::Transform> icon, engine::Ref<engine::Transform> zone);
    void OnChangeBefore(engine::Transform* icon, const std::string& group, engine::Transform* target);
    void OnChangeMore(engine::Transform* icon, const std::string& group, engine::Transform* parent,
                      engine::GameObject* objTemplate, engine::Transform* zone, const char* folder);
    void CompleteDec();
    // Hides decoration machines whose stage is over (null ones are skipped).
    static void HideMachines(std::initializer_list<engine::SkeletonComponent*> machines);
    void NexBtnFun();
    void BefBtnFun();

    // The common part of a stick icon: "rod_0" hides `rod`; a real stick goes at once
    // to `rod`, iconD, the wrapper's stick and `extra`, flies to `rod`, and offers Next,
    // whose tap runs `onNext`.
    void ChooseRod(engine::Transform* icon, const std::vector<engine::SpriteRenderer*>& extra, bool insertSound,
                   Action onNext);
    void SetEatIceRod(const std::string& rodName);
    // Puts the decorated pop's pattern and stickers on the shop's pops.
    void SetEatIceDecoration();

    // ---- the fridge sequence --------------------------------------------------------------
    struct FridgeRun {
        engine::Ref<engine::Transform> fridge;
        Action onArrive;                         // the fridge has slid in
        bool doorStartsOpen = false;             // no tap opens it before loading
        std::function<void(Action)> load;        // brings the items in, then calls on
        std::function<void(Action)> closeDoor;   // null: the child taps the open door
        bool switchTap = true;                   // the child taps "On" to start freezing
        Action onFreeze;                         // when the freezing starts
        bool showFrost = false;                  // "White" is shown while it fades in
        std::function<void(Action)> showOff;     // after the door is opened again
        Action done;
    };
    void RunFridge(FridgeRun run);
    // Jumps items[k] to fridge/"ShowPos/" + (k + 1) one after another, each scaling to
    // `scale` over `seconds` (squashed when `squash`), then runs `then`.
    engine::Routine FridgeShowOff(engine::Ref<engine::Transform> fridge, std::vector<engine::Ref<engine::Transform>> items,
                                  std::vector<int> places, float scale, float seconds, bool squash, Action then);

    // Small helpers the recipes share.
    static BaseGameUIController* Ui();  // the UI of the page that runs the recipe, or null
    static void Run(const Action& a);   // runs `a` when it is set
    static void Sfx(const std::string& path, float delay = 0);
    static void Music(const std::string& path);      // a looping sound, until StopMusic
    static void StopMusic(const std::string& path);
    // Offers Next 0.3 s on; its tap hides `done` (when set) and runs `then`.
    void NextHiding(engine::Component* done, Action then);
    static void Show(engine::Component* c, bool on);  // shows or hides c's object (null: nothing)
    static engine::Transform* Child(engine::Transform* parent, const std::string& path);
    static engine::Transform* TransformOf(engine::SkeletonComponent* s);  // null for null
    static engine::SkeletonComponent* SkeletonAt(engine::Transform* parent, const std::string& path);
    static engine::SpriteRenderer* RendererOf(engine::Transform* t);
    static void SetSprite(engine::Transform* t, engine::Sprite* sprite);
    static void SetFrame(engine::Transform* t, int frame);
    static void SetCollider(engine::Transform* t, bool on);
    // Draws the machine's button lit (`ready`: it takes its tap now) or greyed (it
    // takes none: the machine is moving, working, or waits for something else), so a
    // tap that cannot count never goes to a button that looks ready.
    static void ShowButtonReady(engine::Transform* machine, bool ready, const char* button = "On");
    static void ShowButtonReady(engine::SkeletonComponent* machine, bool ready, const char* button = "On") {
        ShowButtonReady(TransformOf(machine), ready, button);
    }
    void PlayAnim(engine::SkeletonComponent* skeleton, const std::string& name, bool loop);
    void PlayAnimThen(engine::SkeletonComponent* skeleton, const std::string& name, Action then);
    void After(float seconds, Action then);

private:
    void FridgeAfterLoad(std::shared_ptr<FridgeRun> run);
    void FridgeFreeze(std::shared_ptr<FridgeRun> run);
};

}  // namespace game
