// Praise, particles, hints, the progress-bar run, the paint pen and the
// leave-the-level operations of BaseGameViewController.
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "game/bridge/AdsManager.h"
#include "game/flow/GamePageManager.h"
#include "game/flow/Loading.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/gameview/GameViewShared.h"
#include "game/gameview/ProgressIndicator.h"
#include "game/services/AudioManager.h"
#include "game/services/SpriteLoader.h"
#include "game/services/UnlockManager.h"
#include "game/tools/PaintCompleteChecker.h"
#include "game/tools/RenderTexturePainter.h"
#include "game/tools/ScribbleTool.h"

namespace game {

using namespace viewshared;

namespace {

// The list must not be empty, as no index would be valid; the callers test that first. The result
// refers into v, so it lasts only as long as the list is unchanged.
template <class T>
const T& Pick(const std::vector<T>& v) {
    return v[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(v.size())))];
}

engine::ParticleSystem* ParticleAt(const std::string& path) {
    auto* go = engine::GameObject::Find(path);
    return go ? go->GetComponent<engine::ParticleSystem>() : nullptr;
}

// Moves the system before starting it, so the burst begins at pos and not where it last played. ps
// must not be null.
void PlayAt(engine::ParticleSystem* ps, Vector3 pos) {
    ps->transform()->position(pos);
    ps->Play();
}

}  // namespace

// ---- praise and tasting voices ---------------------------------------------------------

void BaseGameViewController::PlayAwardVo(bool reset) {
    (void)reset;
    // The clips play in list order, with voIndexer naming the next one. It may stand past the end
    // between calls and is wrapped only here: with three clips the calls play 0, 1, 2, and the
    // fourth finds 3 and starts again at 0. The reset argument has no effect.
    if (someVo.empty()) return;
    if (voIndexer >= static_cast<int>(someVo.size()) || voIndexer < 0) voIndexer = 0;
    Sfx("vocal/" + someVo[static_cast<size_t>(voIndexer)], 0.2f);
    ++voIndexer;
}

// Praises on every second call by the parity of voIndexer, which skipped calls also advance. With
// three clips, starting at 0, the calls give clip 0, silence, clip 2, silence, clip 0. A
// PlayAwardVo call in between moves the same counter and so shifts the rhythm.
void BaseGameViewController::PlayAwardVo2Count() {
    if (voIndexer % 2 == 1) {
        ++voIndexer;
        return;
    }
    PlayAwardVo(false);
}

// The general form of PlayAwardVo2Count: it speaks when voIndexer is a multiple of num. With num 3
// and five clips, starting at 0, it plays clip 0, skips two calls, plays clip 3, skips two more,
// then wraps from 6 to clip 0.
void BaseGameViewController::PlayAwardVoCount(int num) {
    if (num <= 0) num = 1;  // a zero interval would divide by zero: praise every time
    if (voIndexer % num == 0) {
        PlayAwardVo(false);
    } else {
        ++voIndexer;
    }
}

void BaseGameViewController::PlayEatableVo(bool reset, float delay) {
    (void)reset;
    // Counts first and speaks on odd counts, so from 0 the first, third and fifth calls are heard.
    // Having its own counter keeps tasting from disturbing the praise rhythm. The clip is random,
    // so the same one may come twice running.
    ++vo2Indexer;
    if (vo2Indexer % 2 == 1 && !eatableVo.empty()) Sfx("vocal/" + Pick(eatableVo), delay);
}

// ---- particles -------------------------------------------------------------------------

void BaseGameViewController::PlayRandomMagic() {
    // Plays a sound only and starts no particle, but an empty small-particle pool silences it as
    // well.
    if (RandomSmallParticelList.empty() || randomSmallparticleSound.empty()) return;
    Sfx(Pick(randomSmallparticleSound));
}

namespace {
// The sound does not depend on the chosen entry: if that particle system has been destroyed, the
// sound is still heard without a burst. An empty pool gives neither.
void PlayFromPool(const std::vector<engine::Ref<engine::ParticleSystem>>& pool,
                  const std::vector<std::string>& sounds, Vector3 pos) {
    if (pool.empty()) return;
    if (!sounds.empty()) Sfx(Pick(sounds));
    auto& ps = Pick(pool);
    if (ps) PlayAt(ps.get(), pos);
}
}  // namespace

void BaseGameViewController::PlayRandomSmallParticle(Vector3 Pos) {
    PlayFromPool(RandomSmallParticelList, randomSmallparticleSound, Pos + Vector3(0, 0.5f, 0));
}

// Bursts exactly at Pos, whereas the two small variants lift theirs by 0.5 and 0.1. All three draw
// on the same sound list.
void BaseGameViewController::PlayRandomBigParticle(Vector3 Pos) {
    engine::Debug::Log("lizi");
    PlayFromPool(RandomBigParticelList, randomSmallparticleSound, Pos);
}

void BaseGameViewController::PlayRandomPosSmallParticle(Vector3 Pos) {
    PlayFromPool(RandomPosSmallParticelList, randomSmallparticleSound, Pos + Vector3(0, 0.1f, 0));
}

// Takes the name below the "Particles" root: "Daizi" becomes "Particles/Daizi".
void BaseGameViewController::PlayDefaultParticleByPath(std::string url, Vector3 Pos) {
    PlayParticleByPath("Particles/" + url, Pos);
}

// Expects the full path. The lookup comes first, so a path that finds nothing makes no sound
// either.
void BaseGameViewController::PlayParticleByPath(std::string url, Vector3 Pos) {
    auto* ps = ParticleAt(url);
    if (!ps) return;
    PlayRandomMagic();
    PlayAt(ps, Pos);
}

// Takes the full path, like PlayParticleByPath, and not the short name PlayDefaultParticleByPath
// accepts.
void BaseGameViewController::StopParticleByPath(std::string url) {
    if (auto* ps = ParticleAt(url)) ps->Stop();
}

void BaseGameViewController::PlayTargerParticle(Vector3 Pos) {
    auto* page = GamePageManager::gamePageInstance();
    if (page && page->targerParticle) PlayAt(page->targerParticle.get(), Pos);
    Sfx("magic/place1");
}

// Uses a particle system hanging under trans itself instead of a shared one. The sound comes
// before the lookup, so a missing child still gives the sound, plus a log line.
void BaseGameViewController::PlayOneselfParticle(Transform* trans, std::string ParName, Vector3 Pos) {
    if (!randomSmallparticleSound.empty()) Sfx(Pick(randomSmallparticleSound));
    Transform* child = trans ? trans->Find(ParName) : nullptr;
    auto* ps = child ? child->gameObject()->GetComponent<engine::ParticleSystem>() : nullptr;
    if (ps) {
        PlayAt(ps, Pos + Vector3(0, 0.1f, 0));
    } else {
        engine::Debug::Log("没挂粒子");
    }
}

// ---- hints -----------------------------------------------------------------------------

void BaseGameViewController::ShowMoveHand(Vector3 startPos, Vector3 endPos, float during, Transform* carried) {
    if (auto* ui = UI()) ui->ShowHandTip(startPos, endPos, during, carried);
}
// Both objects must exist. Their positions are read once, now, so the hint keeps its path if they
// move later.
void BaseGameViewController::ShowMoveHand(Transform* startob, Transform* endob, float during, Transform* carried) {
    ShowMoveHand(startob->position(), endob->position(), during, carried);
}
void BaseGameViewController::ShowRubHand(Vector3 startPos, Vector3 place, float during, Vector3 stroke, int strokes,
                                         float strokeSeconds, Transform* carried, Vector3 workOffset) {
    if (auto* ui = UI()) ui->ShowHandRubTip(startPos, place, during, stroke, strokes, strokeSeconds, carried, workOffset);
}
void BaseGameViewController::ShowRubHand(Transform* tool, Vector3 place, float during, Vector3 stroke, int strokes,
                                         float strokeSeconds, Transform* carried, Vector3 workOffset) {
    if (tool) ShowRubHand(tool->position(), place, during, stroke, strokes, strokeSeconds, carried, workOffset);
}
void BaseGameViewController::RubHandOnRelease(Transform* tool, std::function<bool()> done, Action show, float delay) {
    auto* ui = UI();
    if (!ui || !done || !show) return;
    engine::Ref<BaseGameViewController> self(this);
    // The UI may ask after this view is gone. The check then answers "done" without calling the
    // recipe's function, which could refer to the dead view.
    ui->RubTipOnRelease(tool, [self, done = std::move(done)] { return !self || done(); },
                        engine::Bound(this, std::move(show)), delay);
}
void BaseGameViewController::HideMoveHand() {
    if (auto* ui = UI()) ui->HideHandTip();
}
void BaseGameViewController::ShowClickHand(Vector3 pos) {
    if (auto* ui = UI()) ui->ShowHandClickTip(pos);
}
void BaseGameViewController::ShowClickHand(Transform* trans) { ShowClickHand(trans->position()); }
void BaseGameViewController::HideClickHand() {
    if (auto* ui = UI()) ui->HideHandClickTip();
}
void BaseGameViewController::ShowArcClick(Vector3 pos) {
    if (auto* ui = UI()) ui->ShowArcClickTip(pos);
}
void BaseGameViewController::ShowArcClick(Transform* trans) { ShowArcClick(trans->position()); }
void BaseGameViewController::HideArcClick() {
    if (auto* ui = UI()) ui->HideArcClickTip();
}

// ---- progress-bar run --------------------------------------------------------------------

namespace {
engine::RectTransform* MarkRect(ProgressIndicator* pi) {
    return pi->mark ? engine::ComponentCast<engine::RectTransform>(pi->mark->transform()) : nullptr;
}
// This width is the full travel of the mark. Without a background it is 0, and the mark then stays
// where it is.
float BackgroundWidth(ProgressIndicator* pi) {
    auto* rt = pi->background ? engine::ComponentCast<engine::RectTransform>(pi->background->transform()) : nullptr;
    return rt ? rt->rect().width : 0.0f;
}
void MarkFirstChildOn(ProgressIndicator* pi) {
    if (pi->mark && pi->mark->transform()->childCount() > 0)
        pi->mark->transform()->GetChild(0)->gameObject()->SetActive(true);
}
}  // namespace

// Runs the bar from empty to full in lasttime seconds, then hides it and passes action on. With no
// indicator the action runs at once, so the recipe is not held up.
void BaseGameViewController::ShowIndicator(std::string name, float lasttime, Action action) {
    if (!indicator) {
        engine::Debug::LogWarning("ShowIndicator: no progress indicator");
        if (action) action();
        return;
    }
    ProgressIndicator* pi = indicator.get();
    pi->setProgress(name, 0);
    pi->showProgress(name);
    pi->progressFromTo(0, 1, lasttime);
    auto* mark = MarkRect(pi);
    if (mark) mark->localPosition(Vector3(0, 1, 0));
    MarkFirstChildOn(pi);
    AudioManager::Instance()->PlayMusic("magic/star1", 1, true, false);
    if (!mark) return;
    engine::Ref<ProgressIndicator> rpi = pi;
    engine::Ref<engine::RectTransform> rmark = mark;
    // The move is relative and linear to keep the mark level with the fill: on a background 400
    // wide it travels 400 from its start in the same lasttime. The callback holds Refs and no
    // pointer to the view; if the indicator has gone by then, it calls action itself.
    tween::AnchorPosX(mark, BackgroundWidth(pi), lasttime).SetRelative().SetEase(Ease::Linear).OnComplete(
        [rpi, rmark, action] {
            AudioManager::Instance()->StopMusicByPath("magic/star1");
            if (rmark) rmark->anchoredPosition({0, 1});
            if (rpi) {
                rpi->hideProgress(action);
            } else if (action) {
                action();
            }
            Sfx("often/magic");
        });
}

// Empties the fill, returns the mark to its start and hands back the background width, or 0 when
// there is no indicator or background.
float BaseGameViewController::ResetIndicator() {
    if (!indicator) return 0;
    if (indicator->progress) indicator->progress->fillAmount(0);
    if (auto* mark = MarkRect(indicator.get())) mark->anchoredPosition({0, 1});
    return BackgroundWidth(indicator.get());
}

// progress is a share of the bar: 0.25 on a background 400 wide moves the mark by 100. The fill
// runs from 0 on each call while the mark moves on from where it stands, so the two agree when the
// mark sets out from its start, as ResetIndicator leaves it.
void BaseGameViewController::ShowIndicatorByStep(float progress) {
    if (!indicator) return;
    ProgressIndicator* pi = indicator.get();
    pi->progressFromTo(0, progress, 0.2f);
    MarkFirstChildOn(pi);
    AudioManager::Instance()->PlayMusic("magic/star1", 1, true, false);
    if (auto* mark = MarkRect(pi))
        tween::AnchorPosX(mark, progress * BackgroundWidth(pi), 0.2f).SetRelative().SetEase(Ease::Linear);
}

// ---- paint pen -------------------------------------------------------------------------

void BaseGameViewController::ShowPaintPen(ScribbleTool* s, std::string num, std::string tex, Vector3 pos,
                                          Action callback) {
    (void)pos;       // the pen always glides to the same point
    (void)callback;  // nothing reports the painting through it
    RenderTexturePainter* canvas = s->painterCanvas.get();
    if (canvas) canvas->gameObject()->SetActive(true);
    // Parks the pen at the left, out of the way, so that the move at the end has somewhere to
    // glide in from.
    s->transform()->position(Vector3(-8, 0, 0));
    if (canvas) {
        // The checker is reset together with the canvas, so no progress from the last painting
        // counts towards this one.
        if (auto* checker = canvas->gameObject()->GetComponent<PaintCompleteChecker>()) checker->Reset();
        canvas->ClearCanvas();
    }
    if (auto* img = s->gameObject()->GetComponent<engine::Image>()) {
        img->sprite(SpriteLoader::LoadSprite(num));
        // Has to follow the sprite change, because the size is taken from the sprite now set.
        img->SetNativeSize();
    }
    s->SetDragEnable(true);
    engine::Ref<ScribbleTool> rs = s;
    // The texture arrives through a coroutine, so the pen may already be gliding in, with dragging
    // on, before it is there. Pen and canvas both receive it, and a pen destroyed meanwhile is
    // skipped.
    StartCoroutine(SpriteLoader::LoadTexture(SpriteLoader::ResourceType::Resources, tex,
                                             std::function<void(engine::Texture2D*)>([rs](engine::Texture2D* t) {
                                                 if (!rs) return;
                                                 rs->sourceTex = t;
                                                 if (rs->painterCanvas) rs->painterCanvas->sourceTexture(t);
                                             })));
    s->gameObject()->SetActive(true);
    // Ends a CancelPaint slide that may still be running; otherwise it would pull against the
    // glide below and then throw the pen to x 10.
    tween::Kill(s->transform());
    tween::Move(s->transform(), Vector3(1, 2, 0), 0.4f).SetEase(Ease::OutBack);
}

// Wipes and hides the canvas, then sends the pen away. The pen object itself stays active, parked
// to the side.
void BaseGameViewController::CancelPaint(ScribbleTool* s) {
    if (s->painterCanvas) {
        s->painterCanvas->ClearCanvas();
        s->painterCanvas->gameObject()->SetActive(false);
    }
    // Dragging is off only for the 0.1 second slide, so a finger still on the pen cannot fight the
    // tween; the callback turns it on again once the pen is away.
    s->SetDragEnable(false);
    engine::Ref<ScribbleTool> rs = s;
    tween::LocalMoveX(s->transform(), 700, 0.1f).OnComplete([rs] {
        if (!rs) return;
        rs->SetDragEnable(true);
        rs->transform()->position(Vector3(10, 0, 0));
    });
}

// Rewards a finished painting and makes the tool ready for another. Canvas, checker and
// m_SendComplete are all put back before CancelPaint hides the canvas and slides the pen off.
void BaseGameViewController::PaintComplete(ScribbleTool* tool) {
    if (tool_small) tool_small->Play();
    Sfx("vocal/magic1");
    if (auto* canvas = tool->painterCanvas.get()) {
        canvas->ClearCanvas();
        canvas->ResetCanvas();
        if (auto* checker = canvas->gameObject()->GetComponent<PaintCompleteChecker>()) checker->Reset();
    }
    tool->m_SendComplete = false;
    PlayAwardVo(false);
    CancelPaint(tool);
}

// ---- attention and chance --------------------------------------------------------------

engine::Routine BaseGameViewController::SpriteJumpAttention(Transform* t) {
    engine::Ref<Transform> rt = t;
    if (!rt) co_return;
    // Home is read once, and each hop lands there, so an object moved in the meantime is brought
    // back. The eight hops start 6 seconds apart, the last about 48 seconds in; the Ref is tested
    // again after each wait because the object may have gone.
    Vector3 home = rt->position();
    for (int i = 0; i < 8; ++i) {
        co_await engine::Seconds(6);
        if (!rt) co_return;
        Sfx("1/knead");
        tween::Jump(rt.get(), home, 1, 1, 1);
    }
}

void BaseGameViewController::PlayTargetMusicOcassional(std::string url, float factor, float delay) {
    // factor is the chance of playing, against a random value from 0 to 1: 0.3 plays about three
    // times in ten, and 0 never does.
    if (factor > engine::Random::value()) Sfx(url, delay);
}

// ---- adverts, play counts, leaving -------------------------------------------------------

void BaseGameViewController::AddADS() { AdsManager::Instance()->ShowAds(2722); }

int BaseGameViewController::rateus() { return GetPlayLvTimes(); }

int BaseGameViewController::GetPlayLvTimes() { return engine::PlayerPrefs::GetInt("myplaytime", 0); }

// Counts one play and saves at once. Restart raises the same key itself, so calling both for one
// play would count it twice.
void BaseGameViewController::AddPlayLvTimes() {
    engine::PlayerPrefs::SetInt("myplaytime", GetPlayLvTimes() + 1);
    engine::PlayerPrefs::Save();
}

void BaseGameViewController::Restart() {
    // The play and its completion land in one atomic save: a kill can never
    // keep one without the other.
    engine::PlayerPrefs::SetInt("myplaytime", GetPlayLvTimes() + 1);
    // Must stay ahead of Save, so that what it stores in the preferences is written together with
    // the play count.
    UnlockManager::instance()->CountLvComplete();
    engine::PlayerPrefs::Save();
    Sfx("UI/button_close");
    Loading::Create("MapPage", 1);
}

// Loads the level again without counting a play or a completion, unlike Restart. lockNum goes back
// to 0, with no Save call of its own here.
void BaseGameViewController::PlayAgain() {
    Loading::Create("Level1", 1.2f);
    engine::PlayerPrefs::SetInt("lockNum", 0);
}

}  // namespace game
