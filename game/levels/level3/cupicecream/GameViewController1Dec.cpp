// Cup decoration through seven bottom icon bars (cream, sprinkles, candy,
// cookies, lid, box, stickers), each icon driving a machine that leaves its
// decoration on the cup; then the three cups into the package, the eat hook.
#include <charconv>

#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "game/flow/BlockLayer.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/levels/level3/cupicecream/GameViewController1.h"
#include "game/levels/level3/cupicecream/GameViewController1Helpers.h"
#include "game/tools/SpriteCollisionTriggerTool.h"
#include "game/tools/SpriteDrag.h"
#include "game/tools/SpriteDragHoverListener.h"
#include "game/tools/Sprinkles.h"

namespace game::Level3 {

using namespace cup;

namespace {

void DestroyChildren(Transform* t) {
    if (!t) return;
    for (int i = 0; i < t->childCount(); ++i) engine::Object::Destroy(t->GetChild(i)->gameObject());
}

std::string GroupOf(const std::string& iconName) { return iconName.substr(0, iconName.find('_')); }

// The icon's number (the text after its first underscore), or -1 when it is not a number.
int IconNumber(const std::string& iconName) {
    auto us = iconName.find('_');
    if (us == std::string::npos) return -1;
    std::string part = iconName.substr(us + 1);
    part = part.substr(0, part.find('_'));
    int n = -1;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
    if (ec != std::errc() || end != part.data() + part.size() || part.empty() || n < 0) return -1;
    return n;
}

}  // namespace

// ---- entry -----------------------------------------------------------------------------

void GameViewController1::DecStart() {
    bi = 1;
    game::BaseGameUIController* ui = UI();
    if (ui && ui->bottomSecondBar && ui->bottomSecondBar->parent()) Show(ui->bottomSecondBar->parent());
    Show(dec.get());
    Show(Need(make.get(), "BG"));
    if (conveyorAni) Show(conveyorAni->transform());
    ConveyorStar(0.1f);
    engine::Ref<GameViewController1> self = this;
    if (cup)
        tween::LocalMoveX(cup.get(), 0, 2).OnComplete([self] {
            if (!self) return;
            self->ConveyorStop();
            self->OpenBar();
        });
    candyParent = Need(dec.get(), "ShowSprinkle/CandyParent");
    Sfx("vocal/37");
}

// ---- shared pieces of the bar handlers ------------------------------------------------------

void GameViewController1::OpenBar() {
    if (game::BaseGameUIController* ui = UI()) ui->ShowBottomSecondBar(bi);
}

void GameViewController1::OfferBeforeAndNext() {
    engine::Ref<GameViewController1> self = this;
    ShowBeforeBtn([self] { if (self) self->BefBtnFun(); });
    ShowNextBtn([self] { if (self) self->NexBtnFun(); });
}

int GameViewController1::DecIconStart(Transform* t) {
    ClearNextBtn();
    ClearBerforeBtn();
    CloseParentImage();
    const int n = t ? IconNumber(t->gameObject()->name()) : -1;
    if (n < 0)
        engine::Debug::LogError(std::string(kClass) + ": the icon \"" + (t ? t->gameObject()->name() : "") +
                                "\" has no number after its underscore");
    return n;
}

int GameViewController1::MachinePick(Transform* t, Transform* targetTrans, engine::Sprite*& picture) {
    const int n = DecIconStart(t);
    if (n == 0) {
        OfferBeforeAndNext();
        SetSprite(targetTrans, nullptr);
    }
    if (n <= 0) return n;
    const std::string name = t->gameObject()->name();
    const std::string group = GroupOf(name);
    picture = Cached("Dec3/" + group + "/1/Atlas_" + group + "/" + name);
    return n;
}

void GameViewController1::MachineIn(engine::SkeletonComponent* ani, const std::string& slot, int n, bool alongX,
                                    float to, Action arrived) {
    game::BlockLayer::Show("BlockLayer2");
    if (game::BaseGameUIController* ui = UI()) ui->HideBottomSecondBar(false);
    try {
        Skeletons::ChangeSlotDisplay(ani, slot, n - 1);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string(kClass) + ": " + e.what());
    }
    Sfx("sound/machine_arm");
    if (!ani) {
        Run(arrived);
        return;
    }
    Transform* m = ani->transform();
    (alongX ? tween::LocalMoveX(m, to, 0.9f) : tween::LocalMoveY(m, to, 0.9f)).OnComplete(arrived);
}

engine::Routine GameViewController1::CreateSprinkle(int createCount, std::string sprinkleName, bool isBandom,
                                                    engine::Ref<Transform> Parent, Action action) {
    if (aPiece && aPiece->parent()) PlayPs(aPiece->parent()->Find("Sprinkle_P1"));
    PlayRandomMagic();
    for (int i = 0; i < createCount; ++i) {
        if (i > 0) co_await engine::Seconds(0.1f);
        if (!aPiece || !Parent) continue;
        engine::GameObject* piece =
            engine::Instantiate(aPiece->gameObject(), Parent->position(), engine::Quaternion::identity(), Parent.get());
        piece->SetActive(true);
        Transform* pt = piece->transform();
        pt->position(pt->position() + Vector3(engine::Random::Range(-0.8f, 0.8f), 0, 0));
        auto* fall = piece->GetComponent<game::speed>();
        if (fall) fall->sudu = engine::Random::Range(1.0f, 2.0f);
        if (isBandom) {
            SetSprite(pt, game::SpriteLoader::LoadSprite(sprinkleName + std::to_string(engine::Random::Range(1, 4))));
        } else {
            if (fall) fall->sudu = engine::Random::Range(1.0f, 1.6f);
            SetSprite(pt, game::SpriteLoader::LoadSprite(sprinkleName));
            pt->position(pt->position() + Vector3(engine::Random::Range(-0.05f, 0.05f), 0, 0));
        }
    }
    co_await engine::Seconds(0.1f);
    Run(action);
}

// ---- cream ------------------------------------------------------------------------------------

void GameViewController1::OnChangecream(Transform* t) {
    const int n = DecIconStart(t);
    if (n < 0) return;
    engine::Ref<GameViewController1> self = this;
    if (n == 0) {
        ShowNextBtn([self] { if (self) self->NexBtnFun(); });
        tween::Scale(cream.get(), 0, 0);
        tween::LocalMoveY(cream.get(), 0, 0);
        return;
    }
    tween::Scale(cream.get(), 0, 0);
    tween::LocalMoveY(cream.get(), 0, 0);
    SetSprite(cream.get(), Cached("Dec3/cream/1/Atlas_cream/" + t->gameObject()->name()));
    MachineIn(creamAni.get(), "icon_cream_1", n, true, -4.5f, [self] {
        if (!self || !self->creamAni) return;
        Skeletons::PlayAnimation(self->creamAni.get(), "2work", true);
        Loop("sound/frosting");
        PlayPs(self->creamAni->transform()->Find("P"));
        tween::Scale(self->cream.get(), 1, 3);
        tween::LocalMoveY(self->cream.get(), 1, 3).OnComplete([self] {
            if (!self || !self->creamAni) return;
            Skeletons::PlayAnimation(self->creamAni.get(), "1stabdby", false);
            StopLoop("sound/frosting");
            StopPs(self->creamAni->transform()->Find("P"));
            self->PlayAwardVo2Count();
            self->PlayRandomSmallParticle(Vector3(0, 0, 0));
            self->Shake(self->cup.get(), nullptr, 0.15f, 1);
            Sfx("sound/machine_arm");
            tween::LocalMoveX(self->creamAni->transform(), -11, 0.9f).OnComplete([self] {
                if (!self) return;
                game::BlockLayer::Remove(0);
                self->ShowNextBtn([self] { if (self) self->NexBtnFun(); });
                self->OpenBar();
            });
        });
    });
}

// ---- sprinkles and candy -------------------------------------------------------------------------

void GameViewController1::OnChangesprinkle(Transform* t) {
    DropPiecesByMachine(t, sprinkleAni.get(), "icon_sprinkle_1", "sprinkle", 10, true, sParent.get(), false);
}

void GameViewController1::OnChangecandy(Transform* t) {
    // The candy praises as its machine sets off.
    DropPiecesByMachine(t, candyAni.get(), "icon_candy_1", "candy", 3, false, candyParent.get(), true);
}

void GameViewController1::DropPiecesByMachine(Transform* t, engine::SkeletonComponent* Ani, const std::string& slot,
                                              const std::string& group, int count, bool isBandom, Transform* parent,
                                              bool praiseAtStart) {
    const int n = DecIconStart(t);
    if (n < 0) return;
    if (n == 0) {
        OfferBeforeAndNext();
        DestroyChildren(parent);
        return;
    }
    engine::Ref<GameViewController1> self = this;
    engine::Ref<engine::SkeletonComponent> ani = Ani;
    engine::Ref<Transform> rparent = parent;
    // Piece pictures are "<group><n>_<k>": k at random from 1 to 3, or 1.
    const std::string picture = "Dec3/" + group + "/1/" + group + std::to_string(n) + "_" + (isBandom ? "" : "1");
    MachineIn(Ani, slot, n, true, -4.5f, [=] {
        if (!self) return;
        Skeletons::PlayAnimation(ani.get(), "2work", [=] {
            if (!self || !ani) return;
            ani->timeScale = 0;
            self->StartCoroutine(self->CreateSprinkle(count, picture, isBandom, rparent, [=] {
                if (!self || !ani) return;
                Sfx("sound/machine_arm");
                if (!praiseAtStart) self->PlayAwardVo2Count();
                tween::LocalMoveX(ani->transform(), -10, 0.9f).SetEase(Ease::InBack).OnComplete([=] {
                    if (!self || !ani) return;
                    ani->timeScale = 1;
                    self->OpenBar();
                    self->OfferBeforeAndNext();
                    game::BlockLayer::Remove(0);
                });
            }));
        });
    });
    if (praiseAtStart) PlayAwardVo2Count();
}

// ---- cookies, lid and box -----------------------------------------------------------------------------

void GameViewController1::OnChangecookies(Transform* t) { OnChangeAniX(t, cookiesAni.get(), cookies.get(), "icon_cookies_1", "2work"); }

void GameViewController1::OnChangeAniX(Transform* t, engine::SkeletonComponent* Ani, Transform* targetTrans,
                                       const std::string& changeSlot, const std::string& playAniName) {
    engine::Sprite* picture = nullptr;
    const int n = MachinePick(t, targetTrans, picture);
    if (n <= 0) return;
    SetSprite(iconD.get(), picture);
    engine::Ref<GameViewController1> self = this;
    engine::Ref<engine::SkeletonComponent> ani = Ani;
    engine::Ref<Transform> target = targetTrans;
    engine::Ref<engine::Sprite> pic = picture;
    MachineIn(Ani, changeSlot, n, true, -4.5f, [self, ani, target, pic, playAniName] {
        if (!self || !ani) return;
        Skeletons::PlayAnimation(ani.get(), playAniName, false);
        Transform* from = self->tools ? self->tools->Find("TargetTool") : nullptr;
        self->ReplaceIcon(target.get(), [self, ani, target, pic] {
            if (!self || !ani) return;
            self->PlayAwardVo2Count();
            SetSprite(target.get(), pic.get());
            Sfx("sound/machine_arm");
            tween::LocalMoveX(ani->transform(), -11, 0.9f).OnComplete([self] {
                if (!self) return;
                game::BlockLayer::Remove(0);
                self->OfferBeforeAndNext();
                self->OpenBar();
            });
        }, from, 1);
    });
}

void GameViewController1::OnChangelid(Transform* t) { OnChangeAniY(t, lidAni.get(), lid.get(), "lid_1", "2work", -6); }

void GameViewController1::OnChangebox(Transform* t) {
    if (t && IconNumber(t->gameObject()->name()) == 0) {
        ClearNextBtn();
        ClearBerforeBtn();
        OfferBeforeAndNext();
        SetSprite(cupMask.get(), game::SpriteLoader::LoadSprite("Dec3/box/1/0"));
        return;
    }
    OnChangeAniY(t, boxAni.get(), cupMask.get(), "boicon_box_3", "2work", -7);
}

void GameViewController1::OnChangeAniY(Transform* t, engine::SkeletonComponent* Ani, Transform* targetTrans,
                                       const std::string& changeSlot, const std::string& playAniName, float YNum) {
    engine::Sprite* picture = nullptr;
    const int n = MachinePick(t, targetTrans, picture);
    if (n <= 0) return;
    engine::Ref<engine::Sprite> pic = picture;
    engine::Ref<GameViewController1> self = this;
    engine::Ref<engine::SkeletonComponent> ani = Ani;
    engine::Ref<Transform> target = targetTrans;
    MachineIn(Ani, changeSlot, n, false, YNum, [self, ani, target, pic, playAniName] {
        if (!self || !ani) return;
        Skeletons::PlayAnimation(ani.get(), playAniName, false);
        self->StartCoroutine(self->DelayCallBack(0.8f, [self, ani, target, pic] {
            if (!self || !ani) return;
            Sfx("sound/machine_lid");
            self->PlayAwardVo2Count();
            self->PlayRandomSmallParticle(Vector3(0, 0, 0));
            self->Shake(self->cup.get(), nullptr, 0.15f, 1);
            if (self->aPiece && self->aPiece->parent()) self->Shake(self->aPiece->parent(), nullptr, 0.15f, 1);
            SetSprite(target.get(), pic.get());
            Sfx("sound/machine_arm");
            tween::LocalMoveY(ani->transform(), -1, 0.9f).OnComplete([self] {
                if (!self) return;
                game::BlockLayer::Remove(0);
                self->OfferBeforeAndNext();
                self->OpenBar();
            });
        }));
    });
}

// ---- stickers ---------------------------------------------------------------------------------------

void GameViewController1::OnChangestickers(Transform* t) {
    const int n = DecIconStart(t);
    if (n < 0) return;
    if (n == 0) {
        OfferBeforeAndNext();
        DestroyChildren(stickersPos.get());
        return;
    }
    engine::Ref<GameViewController1> self = this;
    engine::Ref<Transform> icon = t;
    MachineIn(stickersAni.get(), "stickers_1", n, false, -7, [self, icon] {
        if (!self || !self->stickersAni) return;
        Skeletons::PlayAnimation(self->stickersAni.get(), "2work", false);
        Sfx("sound/machine_sticker", 0.5f);
        self->StartCoroutine(self->DelayCallBack(0.8f, [self, icon] {
            if (!self || !self->stickersAni) return;
            self->PlayAwardVo2Count();
            self->PlayRandomSmallParticle(Vector3(0, 0, 0));
            if (icon)
                self->OnChangeMore(icon.get(), "stickers", self->stickersPos.get(), self->stickerTemplate.get(),
                                   self->dec.get());
            Sfx("sound/machine_arm");
            tween::LocalMoveY(self->stickersAni->transform(), 1, 0.9f).OnComplete([self] {
                if (!self) return;
                game::BlockLayer::Remove(0);
                self->OfferBeforeAndNext();
                self->OpenBar();
            });
        }));
    });
}

void GameViewController1::OnChangeMore(Transform* t, const std::string& strName, Transform* targetTrans,
                                       engine::GameObject* templ, Transform* TargetCollider) {
    ClearNextBtn();
    ClearBerforeBtn();
    if (!t || !targetTrans) return;
    const std::string name = t->gameObject()->name();
    if (name == strName + "_0") {
        OfferBeforeAndNext();
        DestroyChildren(targetTrans);
        return;
    }
    if (targetTrans->childCount() > 9 || !templ) return;  // ten stickers at most
    engine::GameObject* sticker =
        engine::Instantiate(templ, t->position(), engine::Quaternion::identity(), targetTrans);
    sticker->SetActive(true);
    Transform* st = sticker->transform();
    SetSprite(st, Cached("Dec3/" + strName + "/1/Atlas_" + strName + "/" + name));
    if (auto* tool = sticker->GetComponent<game::SpriteDragTool>())
        if (TargetCollider) tool->dragZone = TargetCollider->gameObject()->GetComponent<engine::BoxCollider2D>();
    st->localScale(Vector3(1, 1, 1));
    engine::Vector2 r = engine::Random::insideUnitCircle() * 0.5f;
    tween::Move(st, targetTrans->position() + Vector3(0, -0.5f, 0) + Vector3(r.x, r.y, 0), 0);
    if (tool_small) {
        tool_small->transform()->position(st->position());
        tool_small->Play();
    }
    Sfx("vocal/magic_1");
    engine::Ref<GameViewController1> self = this;
    Shake(st, [self] {
        if (self && self->tool_small) self->tool_small->Stop();
    }, 0.15f, 0.6f);
}

// ---- Next and Before through the bars -------------------------------------------------------------------

void GameViewController1::NexBtnFun() {
    ClearNextBtn();
    ClearBerforeBtn();
    const int old = bi;
    bi++;
    if (old == 4) {
        Sfx("vocal/52");
        OpenBar();
    } else if (old == 7) {
        game::BlockLayer::Show("BlockLayer2");
        if (game::BaseGameUIController* ui = UI()) ui->HideBottomSecondBar(false);
        engine::Ref<GameViewController1> self = this;
        StartCoroutine(Capture_wave([self] {
            if (!self) return;
            if (game::BaseGameUIController* ui = UI()) Show(ui->transform()->Find("ADBG"));
            self->CompleteDec();
            game::BlockLayer::Remove(0);
        }, nullptr));
    } else {
        OpenBar();
    }
}

void GameViewController1::BefBtnFun() {
    ClearNextBtn();
    ClearBerforeBtn();
    bi--;
    OpenBar();
}

// ---- the package -----------------------------------------------------------------------------------

void GameViewController1::CompleteDec() {
    if (Transform* belt = Need(make.get(), "Conveyor")) tween::LocalMoveY(belt, -3.5f, 0);
    tween::LocalMoveY(dec.get(), 2, 0);
    Sfx("vocal/25");
    if (stickersPos) {
        for (int i = 0; i < stickersPos->childCount(); ++i) {
            auto* go = stickersPos->GetChild(i)->gameObject();
            if (auto* col = go->GetComponent<engine::Collider2D>()) col->enabled(false);
            if (auto* drag = go->GetComponent<game::SpriteDrag>()) drag->enabled(false);
        }
    }
    if (!cup) return;
    if (Transform* sprinkles = Need(dec.get(), "ShowSprinkle")) sprinkles->SetParent(cup.get(), true);
    engine::Ref<GameViewController1> self = this;
    for (int k = 1; k <= 3; ++k) {
        engine::GameObject* copy = engine::Instantiate(cup->gameObject(), dec.get(), true);
        copy->name(std::to_string(k));
        copy->transform()->position(Vector3(-5, -0.2f, -0.5f));
        auto* col = copy->AddComponent<engine::BoxCollider2D>();
        col->size(engine::Vector2(2, 3));
        col->enabled(false);
        if (auto* hover = copy->GetComponent<game::SpriteDragHoverListener>())
            hover->callBack.OnHoverEnterEvent.AddListener([self](engine::GameObject* g1, engine::GameObject* g2) {
                if (self) self->OnCupHover(g1, g2);
            });
        tween::Scale(copy->transform(), 0.6f, 0);
        if (Transform* sp = copy->transform()->Find("ShowSprinkle/Sparent")) SetCollider(sp, false);
    }
    Hide(cup.get());
    IceCount = 1;
    ToolJumpIn(package.get(), [self] { if (self) self->CupDropStart(); }, 1.6f);
}

void GameViewController1::CupDropStart() {
    Transform* copy = dec ? dec->Find(std::to_string(IceCount)) : nullptr;
    if (!copy) return;
    ConveyorStar(0.1f);
    engine::Ref<GameViewController1> self = this;
    engine::Ref<Transform> rc = copy;
    tween::LocalMoveX(copy, 0, 2).OnComplete([self, rc] {
        if (!self || !rc) return;
        self->ConveyorStop();
        self->ShowMoveHand(rc.get(), self->package.get(), 0.5f);
        SetCollider(rc.get(), true);
    });
}

void GameViewController1::OnCupHover(engine::GameObject* g1, engine::GameObject* g2) {
    if (!g1 || !g2) return;
    HideMoveHand();
    if (auto* drag = g1->GetComponent<game::SpriteDrag>()) drag->enabled(false);
    SetCollider(g1->transform(), false);
    Transform* place = g2->transform()->Find(g1->name() + "Pos");
    tween::Scale(g1->transform(), 0.5f, 0.5f);
    Sfx("sound/basket", 0.3f);
    engine::Ref<GameViewController1> self = this;
    engine::Ref<engine::GameObject> box = g2;
    auto placed = [self, box] {
        if (!self || !box) return;
        self->PlayAwardVo2Count();
        self->PlayRandomPosSmallParticle(box->transform()->position());
        if (self->IceCount != 3) {
            self->IceCount++;
            self->CupDropStart();
            return;
        }
        for (const char* k : {"1", "2", "3"}) Hide(self->dec->Find(k));
        Show(box->transform()->Find("PackageClose"));
        if (Transform* maskT = box->transform()->Find("PackageMask"))
            if (auto* r = RendererOf(maskT)) r->enabled(false);
        if (auto* r = RendererOf(box->transform())) r->enabled(false);
        self->Shake(box->transform(), [self] {
            if (!self) return;
            self->BoxShowBlack();
            self->NextStep([self] {
                if (!self) return;
                tween::LocalMoveY(self->dec.get(), 0, 0);
                Hide(self->dec.get());
                if (self->conveyorAni) Hide(self->conveyorAni->transform());
                self->TransPortStart();
            }, 0.3f);
        }, 0.15f, 1);
    };
    tween::Move(g1->transform(), place ? place->position() : g2->transform()->position(), 0.5f).OnComplete(placed);
}

// ---- the eat hook --------------------------------------------------------------------------------

void GameViewController1::OnTransPortEnd() { OpenLidEat(); }

void GameViewController1::SubclassEat() {
    Frame(backGround.get(), 3);
    if (dec) dec->localScale(Vector3(1.5f, 1.5f, 1.5f));
}

}  // namespace game::Level3
