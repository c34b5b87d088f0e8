// The selling stage, the last of the finale: the table slides in with the three
// ice pops, the recipe decorates plate and fruit on the table's bottom bar, then
// three customers in turn walk in, take ice pop n, eat it and pay with the coin
// box, whose three coins fly into the coin counter. After the third customer the
// Next button leads to the map (Restart). Also the guide character's numbered
// lines (PlayCharacterAni) and the stage backdrop choice.
//
// The per-level lists (walk and eat prefixes, ice-pop attachments) have an empty
// entry 0 and one entry per level; a level without an entry logs and its voice
// and animation are skipped, and the stage goes on.
#include <algorithm>
#include <charconv>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/gameview/GameViewShared.h"
#include "game/services/AudioManager.h"
#include "game/services/DisplaySpriteFrames.h"
#include "game/services/SkeletonExtensions.h"

namespace game {

using namespace viewshared;

namespace {

// The whole number that `text` spells, or -1.
int ParseIndex(const std::string& text) {
    int v = -1;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && p == text.data() + text.size() ? v : -1;
}

// Shows attachment `index` in `slot`; a skeleton without it logs and shows no change.
void ShowAttachment(engine::SkeletonComponent* skel, const char* slot, int index) {
    try {
        Skeletons::ChangeSlotDisplay(skel, slot, index);
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("Selling: slot ") + slot + ": " + e.what());
    }
}

// Draws the customer `only` of the stage's customers (none when null).
void ShowOnlyCustomer(engine::Transform* customers, engine::Transform* only) {
    for (int i = 0; i < customers->childCount(); ++i) {
        engine::Transform* c = customers->GetChild(i);
        c->gameObject()->SetActive(c == only);
    }
}

}  // namespace

// Plays `name` once on `skel` and runs `then` when it ends; a missing skeleton
// or animation logs and runs `then` at once, so that a stage never stalls.
void BaseGameViewController::PlayOnceThen(engine::SkeletonComponent* skel, const std::string& name, Action then) {
    if (!skel || !Skeletons::GetAnimation(skel, name)) {
        engine::Debug::LogWarning("No animation \"" + name + "\" to play; going on");
        if (then) then();
        return;
    }
    Skeletons::PlayAnimation(skel, name, [then] {
        if (then) then();
    });
}

// Shows frame `displayNum` of the stage's "BackGround" display; an index outside
// its frame list shows none.
void BaseGameViewController::DisplayBackGround(int displayNum) {
    engine::Transform* bgT = container ? container->Find("BackGround") : nullptr;
    auto* frames = bgT ? bgT->gameObject()->GetComponent<DisplaySpriteFrames>() : nullptr;
    if (!frames) {
        engine::Debug::LogWarning("DisplayBackGround: the stage has no BackGround frame display");
        return;
    }
    frames->displayIndex = displayNum;
}

void BaseGameViewController::PlayCharacterAni(std::string num, Action callback, float delay) {
    auto wave = engine::Bound(this, [this, callback] {
        StartCoroutine(DelayCallBack(0.3f, engine::Bound(this, [this, callback] {
            StartCoroutine(Capture_wave(engine::Bound(this, [this, callback] {
                if (characterAni) Skeletons::PlayAnimation(characterAni.get(), "1standby", false);
                if (callback) callback();
            })));
        })));
    });
    if (!characterAni) {
        engine::Debug::LogWarning("PlayCharacterAni: the stage has no Character");
        wave();
        return;
    }
    characterAni->gameObject()->SetActive(true);
    Sfx("vocal/" + num, delay);
    AudioManager::Instance()->PlayMusic("common/walk", 1, true, false);
    StartCoroutine(DelayCallBack(delay, [] { AudioManager::Instance()->StopMusicByPath("common/walk"); }));
    PlayOnceThen(characterAni.get(), num, wave);
}

void BaseGameViewController::EatStart() {
    if (!sellEat) {
        engine::Debug::LogWarning("EatStart: the stage has no SellEat");
        return;
    }
    coinBox = sellEat->Find("CoinBox");
    eatPlate = sellEat->Find("Plate");
    eatFruit = sellEat->Find("Fruit");
    Transform* coinAniT = coinBox ? coinBox->Find("CoinAni") : nullptr;
    coinAni = coinAniT ? coinAniT->gameObject()->GetComponent<engine::SkeletonComponent>() : nullptr;
    if (Transform* table = container ? container->Find("BackGround/EatTable") : nullptr)
        table->gameObject()->SetActive(true);
    Transform* toolParent = tools ? tools->parent() : nullptr;
    coinUI = toolParent ? toolParent->Find("CoinUI") : nullptr;
    if (!coinUI) engine::Debug::LogWarning("EatStart: no CoinUI beside the UI's Tools");
    DisplayBackGround(4);
    currleveIndex = PageLevelIndex();
    EatDecStart();
    counterInt = 1;
}

void BaseGameViewController::EatDecStart() {
    if (Transform* npcs = container ? container->Find("NPCAni") : nullptr) {
        npcs->gameObject()->SetActive(true);
        // The customers come one after another: none is drawn before its turn.
        ShowOnlyCustomer(npcs, nullptr);
    }
    ObsDomoveInAndWait(sellEat.get(), engine::Bound(this, [this] {
        Sfx("vocal/28", 0.9f);
        IceIn(engine::Bound(this, [this] {
            if (BaseGameUIController* ui = UI()) ui->ShowBottomSecondBar(bi);
            SetCollider(eatFruit.get(), true);
        }));
    }), 0.2f, true);
    if (BaseGameUIController* ui = UI(); ui && ui->bottomSecondBar) {
        engine::RectTransform* bar = ui->bottomSecondBar.get();
        if (Transform* bgT = bar->Find("Bg")) bgT->gameObject()->SetActive(true);
        bar->position(Vector3(0, -3, 0));
        if (auto* scroll = engine::ComponentCast<engine::RectTransform>(bar->Find("ScrollBar")))
            scroll->sizeDelta({500, 200});
        LowerBelowThePops(bar);
    }
}

// The plate and fruit choice opens under the pops on the table, not over them:
// the bar goes down until its drawn panel's top lies below the lowest pop, but no
// further than leaves the panel clear of the bottom edge's strip where an advert
// banner may lie (a little over a twentieth of the screen).
void BaseGameViewController::LowerBelowThePops(engine::RectTransform* bar) {
    auto* panel = engine::ComponentCast<engine::RectTransform>(bar->Find("Bg"));
    engine::Camera* cam = engine::Camera::main();
    if (!panel || !sellEat || !cam) return;
    float popsBottom = 1e9f;
    for (int n = 1; n <= 3; ++n)
        if (Transform* ice = sellEat->Find("Ice" + std::to_string(n)))
            if (auto* sr = ice->gameObject()->GetComponent<engine::SpriteRenderer>(); sr && sr->sprite())
                popsBottom = std::min(popsBottom, sr->bounds().min().y);
    if (popsBottom > 1e8f) return;
    Vector3 c[4];
    panel->GetWorldCorners(c);
    const float top = c[1].y, bottom = c[0].y;
    const float screenBottom = cam->ScreenToWorldPoint(Vector3(0, 0, 0)).y;
    const float screenTop = cam->ScreenToWorldPoint(Vector3(0, float(engine::Screen::height()), 0)).y;
    const float lowest = screenBottom + (screenTop - screenBottom) * 0.06f;
    float down = std::max(0.0f, top - (popsBottom - 0.05f));
    down = std::min(down, std::max(0.0f, bottom - lowest));
    if (down > 0) bar->position(bar->position() - Vector3(0, down, 0));
}

void BaseGameViewController::IceIn(Action action) {
    const int n = counterInt;
    Transform* ice = sellEat ? sellEat->Find("Ice" + std::to_string(n)) : nullptr;
    if (!ice) {
        engine::Debug::LogWarning("IceIn: the table has no Ice" + std::to_string(n));
        return;
    }
    ToolJumpIn(ice, engine::Bound(this, [this, action, n] {
        Sfx("common/hitice");
        if (n < 3) {
            counterInt = n + 1;
            IceIn(action);
            return;
        }
        if (sellEat) PlayRandomPosSmallParticle(sellEat->position());
        counterInt = 1;
        if (sellEat) Shake(sellEat.get(), action, 0.15f, 1);
    }), 0);
}

void BaseGameViewController::PlayNPCWalk() {
    const int n = counterInt;
    if (BaseGameUIController* ui = UI()) ui->ShowShareBtn();
    if (Transform* fruit = eatFruit.get())
        for (auto* c : fruit->gameObject()->GetComponentsInChildren<engine::Collider2D>(true)) c->enabled(false);
    if (coinUI) coinUI->gameObject()->SetActive(true);
    Transform* npcT = container ? container->Find("NPCAni/NPC" + std::to_string(n)) : nullptr;
    npc = npcT ? npcT->gameObject()->GetComponent<engine::SkeletonComponent>() : nullptr;
    // The customer served before has gone: only this one stands at the table.
    if (Transform* npcs = container ? container->Find("NPCAni") : nullptr) ShowOnlyCustomer(npcs, npcT);
    StartCoroutine(DelayCallBack(0.9f, engine::Bound(this, [this, n] {
        const std::string* walk = LevelEntry(NWalkList, "NWalkList", currleveIndex);
        if (walk) Sfx("vocal/" + *walk + std::to_string(n), 1.8f);
        AudioManager::Instance()->PlayMusic("common/walk", 1, true, false);
        StartCoroutine(DelayCallBack(1.5f, [] { AudioManager::Instance()->StopMusicByPath("common/walk"); }));
        auto next = engine::Bound(this, [this] { DragIcePop(); });
        if (walk)
            PlayOnceThen(npc.get(), *walk + std::to_string(n), next);
        else
            next();
    })));
}

void BaseGameViewController::DragIcePop() {
    const int n = counterInt;
    Transform* ice = sellEat ? sellEat->Find("Ice" + std::to_string(n)) : nullptr;
    if (!ice) {
        engine::Debug::LogWarning("DragIcePop: the table has no Ice" + std::to_string(n));
        return;
    }
    // The pop goes to the customer who stands at the table now: in the middle of
    // the table, or over the pop where a scene lines its customers up.
    Vector3 to(0, 2.7f, 0);
    Vector3 hintEnd(0, 1.8f, 0);
    if (npc && ice->parent()) {
        const float x = npc->transform()->position().x;
        hintEnd.x = x;
        Vector3 world = ice->parent()->TransformPoint(to);
        world.x = x;
        to = ice->parent()->InverseTransformPoint(world);
    }
    ShowMoveHand(ice->position(), hintEnd, 0.5f);
    engine::Ref<Transform> rice = ice;
    SpriteDownMethod(ice, engine::Bound(this, [this, rice, to] {
        if (!rice) return;
        HideMoveHand();
        Sfx("Vo/paper", 0.2f);
        tween::Scale(rice.get(), 0, 0.6f);
        tween::LocalMove(rice.get(), to, 0.6f)
            .SetEase(engine::Ease::OutBack, 0.3f)
            .OnComplete(engine::Bound(this, [this] { PlayNPCEat(); }));
    }));
}

void BaseGameViewController::PlayNPCEat() {
    const int n = counterInt;
    const int level = currleveIndex;
    Sfx("common/eat", 0.7f);
    if (npc) {
        ShowAttachment(npc.get(), "Z_0", 0);
        if (const std::string* pop = LevelEntry(popSicleList, "popSicleList", level)) {
            const int index = ParseIndex(*pop);
            if (index >= 0)
                ShowAttachment(npc.get(), "popsicle", index);
            else
                engine::Debug::LogWarning("popSicleList: \"" + *pop + "\" is no attachment index");
        }
        if (level == 1) {
            Transform* ice = sellEat ? sellEat->Find("Ice" + std::to_string(n)) : nullptr;
            if (ice && ice->childCount() > 1) {
                const int fruit = ParseIndex(ice->GetChild(1)->gameObject()->name());
                if (fruit >= 0) ShowAttachment(npc.get(), "fruit", fruit);
            }
        }
    } else {
        engine::Debug::LogWarning("PlayNPCEat: no customer NPC" + std::to_string(n));
    }
    auto paid = engine::Bound(this, [this] {
        if (npc) {
            // The ice pop is eaten: its pieces go from the customer's hands and face.
            for (const char* slot : {"Z_0", "popsicle", "fruit"})
                if (engine::SkeletonSlot* shown = npc->skeleton().FindSlot(slot)) shown->attachment(nullptr);
            Skeletons::PlayAnimation(npc.get(), "coins_1", false);
        }
        if (!coinBox) {
            engine::Debug::LogWarning("PlayNPCEat: the table has no CoinBox");
            return;
        }
        ObsDomoveInAndWait(coinBox.get(), engine::Bound(this, [this] {
            Sfx("common/coins", 0.3f);
            PlayOnceThen(coinAni.get(), "2coins", engine::Bound(this, [this] {
                if (coinAni) Skeletons::PlayAnimation(coinAni.get(), "1standby", false);
                ClickCoinBox();
            }));
        }), 0.9f, true);
    });
    const std::string* eat = LevelEntry(NEatList, "NEatList", level);
    if (!eat) {
        paid();
        return;
    }
    Sfx("vocal/" + *eat + std::to_string(n), 2);
    PlayOnceThen(npc.get(), *eat + std::to_string(n), paid);
}

void BaseGameViewController::ClickCoinBox() {
    const int n = counterInt;
    Transform* box = coinBox.get();
    Transform* coinTemplate = box ? box->Find("Coin") : nullptr;
    if (!coinTemplate) {
        engine::Debug::LogWarning("ClickCoinBox: the coin box has no Coin");
        return;
    }
    GameObject* copy = engine::Instantiate(coinTemplate->gameObject(), box, false);
    copy->SetActive(true);
    Sfx("vocal/33");
    engine::Ref<GameObject> rcopy = copy;
    SpriteClickMethod(box, engine::Bound(this, [this, rcopy, n] {
        if (!rcopy) return;
        for (int i = 1; i <= 3; ++i) {
            const float t = 0.3f * i;
            Sfx("common/coins1", t);
            Transform* coin = rcopy->transform()->Find(std::to_string(i));
            if (!coin || !coinUI) continue;
            tween::Move(coin, coinUI->position(), 0.9f).SetEase(engine::Ease::InBack, 0.3f).SetDelay(t);
            auto counted = engine::Bound(this, [this] {
                ++conutCoinStr;
                Transform* count = coinUI ? coinUI->Find("Count") : nullptr;
                if (auto* text = count ? count->gameObject()->GetComponent<engine::Text>() : nullptr)
                    text->text(std::to_string(conutCoinStr));
            });
            tween::Scale(coin, 0, 0.9f).SetEase(engine::Ease::InBack, 0.3f).SetDelay(t).OnComplete(counted);
        }
        StartCoroutine(DelayCallBack(1.8f, engine::Bound(this, [this, rcopy, n] {
            if (rcopy) engine::Object::Destroy(rcopy.get());
            CoinReset();
            PlayRandomMagic();
            if (Transform* ui = coinUI.get()) {
                if (Transform* p = ui->Find("P"))
                    if (auto* ps = p->gameObject()->GetComponent<engine::ParticleSystem>()) ps->Play();
                Shake(ui, nullptr, 0.15f, 1);
            }
            if (n < 3) {
                counterInt = n + 1;
                PlayNPCWalk();
            } else {
                PlayRandomBigParticle(Vector3::zero());
                ShowNextBtn(engine::Bound(this, [this] { Restart(); }));
            }
        })));
    }), false);
}

void BaseGameViewController::CoinReset() {
    if (!coinBox) return;
    engine::Ref<Transform> box = coinBox;
    tween::LocalMoveX(box.get(), 6, 0.6f).SetEase(engine::Ease::InBack, 0.3f).OnComplete([box] {
        if (!box) return;
        box->gameObject()->SetActive(false);
        tween::LocalMoveX(box.get(), 0, 0);
    });
}

}  // namespace game
