/*
 * Photographs chosen object trees through a camera and hands the picture to sprite renderers and
 * painters. Capture moves the targets to the \"ScreenShot\" layer, renders the area given by
 * CaptureRect, feeds the outputs and puts the layers back. The component remembers which textures
 * it fed and which sprites it made, so that later captures can free those no longer shown.
 * CaculateTransparentPercent uses the same capture to compare the amount of visible pixels with an
 * earlier count.
 */
#include "game/services/ScreenCaptureRect.h"

#include <algorithm>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/Project.h"
#include "engine/render/Draw.h"
#include "engine/render/Sprite.h"
#include "game/services/Native2dScreenUtil.h"
#include "game/services/PaintCanvasLink.h"

namespace game {

// Renders once into a temporary target and copies the `read` area into a new texture, which the
// caller then owns. The camera's own target and the previously active one are put back before the
// temporary target is destroyed, so neither is left pointing at it.
engine::Texture2D* CaptureCamera(engine::Camera* camera, int rtWidth, int rtHeight, int depthBits, engine::Rect read,
                                 int texWidth, int texHeight) {
    // Keeps the target at least one pixel in each direction.
    auto* rt = new engine::RenderTexture(std::max(1, rtWidth), std::max(1, rtHeight), depthBits);
    engine::RenderTexture* previous = engine::RenderTexture::active();
    engine::RenderTexture::active(rt);
    engine::Draw::Clear(true, true, engine::Color(1, 1, 1, 0));
    engine::RenderTexture::active(nullptr);
    engine::RenderTexture* previousTarget = camera->targetTexture();
    camera->targetTexture(rt);
    camera->Render();
    // ReadPixels copies from the active target, so the temporary one has to be active again at
    // this point.
    engine::RenderTexture::active(rt);
    auto* tex = new engine::Texture2D(texWidth, texHeight, engine::TextureFormat::RGBA32, false);
    tex->ReadPixels(read, 0, 0);
    tex->Compress(false);
    tex->Apply();
    camera->targetTexture(previousTarget);
    engine::RenderTexture::active(previous == rt ? nullptr : previous);
    engine::Object::DestroyImmediate(rt);
    return tex;
}

// At 100 pixels to the unit, a texture 200 pixels wide makes a sprite 2 units wide.
engine::Sprite* WholeTextureSprite(engine::Texture2D* texture) {
    return engine::Sprite::Create(texture,
                                  engine::Rect(0, 0, static_cast<float>(texture->width()),
                                               static_cast<float>(texture->height())),
                                  {0.5f, 0.5f}, 100.0f, 0, engine::SpriteMeshType::FullRect);
}

namespace {

void CollectTree(engine::Transform* t, std::vector<engine::GameObject*>& out) {
    out.push_back(t->gameObject());
    for (engine::Transform* c : t->children()) CollectTree(c, out);
}

void ScaleXY(engine::Transform* t, float kx, float ky) {
    engine::Vector3 s = t->localScale();
    t->localScale({s.x * kx, s.y * ky, s.z});
}

}  // namespace

void ScreenCaptureRect::Start() {
    // With no targets set in the scene, the working list stays as code has filled it.
    if (captureList.empty()) return;
    // The scene's targets come first; targets code added before this first frame are kept after them.
    std::vector<engine::Ref<engine::Transform>> early = std::move(_captureList);
    _captureList = captureList;
    for (auto& t : early)
        if (std::find(_captureList.begin(), _captureList.end(), t) == _captureList.end()) _captureList.push_back(t);
}

void ScreenCaptureRect::AddCaptureTarget(engine::Transform* target) { _captureList.emplace_back(target); }

// Resetting scaleOnce lets the next capture feed the array outputs and apply the scaling again.
void ScreenCaptureRect::ClearAllCaptureTarget() {
    _captureList.clear();
    scaleOnce = false;
}

// Gives the area in screen pixels. An active zone with at least two children spans it between the
// first two; otherwise it is a box centred on this object. Without a camera the result is an empty
// rectangle.
engine::Rect ScreenCaptureRect::CaptureRect() const {
    engine::Camera* cam = renderCamera.get();
    if (!cam) return {};
    engine::GameObject* zone = m_camereZone.get();
    if (zone && zone->activeInHierarchy() && zone->transform()->childCount() >= 2) {
        const engine::Vector3 p0 = cam->WorldToScreenPoint(zone->transform()->GetChild(0)->position());
        const engine::Vector3 p1 = cam->WorldToScreenPoint(zone->transform()->GetChild(1)->position());
        if (p0.x > p1.x || p0.y < p1.y)
            engine::Debug::LogWarning("ScreenCaptureRect: corner markers of " + gameObject()->name() +
                                      " are not top left / bottom right; using the box they span");
        return engine::Rect::MinMaxRect(std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x),
                                        std::max(p0.y, p1.y));
    }
    const engine::Vector3 s = cam->WorldToScreenPoint(transform()->position());
    // captureSize is in units of 100 pixels, while captureOffset is in plain pixels. A size of (2,
    // 1) at screen point (400, 300) with no offset gives x 300, y 250, width 200, height 100.
    const engine::Vector2 size = captureSize * 100.0f;
    return {s.x - size.x / 2 + captureOffset.x, s.y - size.y / 2 + captureOffset.y, size.x, size.y};
}

// Returns null when there is no target, camera or layer. A texture that reached an output is freed
// by a later capture once it is no longer shown; one that reached none is left to the caller.
engine::Texture2D* ScreenCaptureRect::Capture() {
    // Targets that are gone no longer count.
    std::erase_if(_captureList, [](const engine::Ref<engine::Transform>& t) { return !t; });
    if (_captureList.empty()) return nullptr;
    engine::Camera* cam = renderCamera.get();
    if (!cam) {
        engine::Debug::LogError("ScreenCaptureRect: " + gameObject()->name() + " has no render camera");
        return nullptr;
    }
    // Looked up before any layer is changed, so the early exits have nothing to undo.
    const int shotLayer = engine::LayerMask::NameToLayer("ScreenShot");
    if (shotLayer < 0) {
        engine::Debug::LogError("ScreenCaptureRect: the project has no layer \"ScreenShot\"");
        return nullptr;
    }

    // Every object of every target tree goes to the capture layer; each gets its own layer back.
    _captureListLayer.clear();
    std::vector<std::pair<engine::Ref<engine::GameObject>, int>> saved;
    std::vector<engine::GameObject*> tree;
    for (auto& t : _captureList) {
        _captureListLayer.push_back(t->gameObject()->layer());
        tree.clear();
        CollectTree(t.get(), tree);
        for (engine::GameObject* go : tree) {
            saved.emplace_back(go, go->layer());
            go->layer(shotLayer);
        }
    }

    const engine::Rect r = CaptureRect();
    engine::Texture2D* tex = CaptureCamera(cam, engine::Screen::width(), engine::Screen::height(), 0, r,
                                           static_cast<int>(r.width), static_cast<int>(r.height));
    m_lastFed = FeedOutputs(tex) ? tex : nullptr;
    if (m_lastFed) FreeReplacedCaptures(tex);

    // Goes backwards because targets may overlap. An object on layer 0 that lies in two target
    // trees is saved first as 0 and then as the capture layer; undoing in reverse writes 0 last.
    for (auto it = saved.rbegin(); it != saved.rend(); ++it)
        if (it->first) it->first->layer(it->second);
    return tex;
}

// The array outputs are fed only while scaleOnce is unset, whereas the single outputs receive
// every picture. The same flag keeps the scale factors from being multiplied in again at each
// capture. Returns whether at least one output took the texture.
bool ScreenCaptureRect::FeedOutputs(engine::Texture2D* tex) {
    // If GetScreenWidth() gives 19.2 on a screen 960 pixels wide, kx is 1920 / 960 = 2.
    const float kx = Native2dScreenUtil::GetScreenWidth() * 100.0f / static_cast<float>(engine::Screen::width());
    const float ky = Native2dScreenUtil::GetScreenHeight() * 100.0f / static_cast<float>(engine::Screen::height());
    const bool scale = !scaleOnce;
    bool fed = false;
    if (scale)
        for (auto& s : outPutSprites)
            if (s) {
                ShowOn(s.get(), tex);
                ScaleXY(s->transform(), kx, ky);
                fed = true;
            }
    if (outPutSprite) {
        ShowOn(outPutSprite.get(), tex);
        if (scale) ScaleXY(outPutSprite->transform(), kx, ky);
        fed = true;
    }
    if (scale)
        for (auto& p : outPutPainters)
            if (p) {
                GiveToPainter(p.get(), tex);
                ScaleXY(p->transform(), kx, ky);
                fed = true;
            }
    if (outPutPainter) {
        GiveToPainter(outPutPainter.get(), tex);
        if (scale) ScaleXY(outPutPainter->transform(), kx, ky);
        fed = true;
    }
    scaleOnce = true;
    return fed;
}

// Records the texture last given to each painter, one entry apiece, because Shows reads that
// record instead of asking the painter. Entries of painters that are gone are dropped on the way.
void ScreenCaptureRect::GiveToPainter(engine::Behaviour* painter, engine::Texture2D* texture) {
    PaintCanvasLink::SetSource(painter, texture);
    std::erase_if(m_painterSources, [](const auto& r) { return !r.first; });
    for (auto& [p, t] : m_painterSources)
        if (p.get() == painter) {
            t = texture;
            return;
        }
    m_painterSources.emplace_back(painter, texture);
}

// Renderers are asked for their current sprite, so a sprite swapped in from elsewhere counts as
// well; painters are judged by the record of GiveToPainter.
bool ScreenCaptureRect::Shows(const engine::Texture2D* texture) const {
    auto on = [texture](const engine::SpriteRenderer* r) { return r && r->sprite() && r->sprite()->texture() == texture; };
    if (on(outPutSprite.get())) return true;
    for (auto& s : outPutSprites)
        if (on(s.get())) return true;
    for (auto& [p, t] : m_painterSources)
        if (p && t.get() == texture) return true;
    return false;
}

void ScreenCaptureRect::FreeReplacedCaptures(engine::Texture2D* current) {
    m_fedTextures.emplace_back(current);
    // An earlier capture that no output shows any more has no other user here:
    // without this, every capture fed to an output would stay alive for good.
    std::erase_if(m_fedTextures, [&](const engine::Ref<engine::Texture2D>& t) {
        // A texture already destroyed elsewhere only loses its entry.
        if (!t) return true;
        if (t.get() == current || Shows(t.get())) return false;
        engine::Object::Destroy(t.get());
        return true;
    });
}

// Gives the renderer a new sprite for each picture and retires the one it replaces. Only sprites
// listed in m_madeSprites may be destroyed, as others belong to the scene.
void ScreenCaptureRect::ShowOn(engine::SpriteRenderer* renderer, engine::Texture2D* texture) {
    // Has to be read before the swap, after which the renderer no longer knows it.
    engine::Sprite* old = renderer->sprite();
    engine::Sprite* made = WholeTextureSprite(texture);
    m_madeSprites.emplace_back(made);
    renderer->sprite(made);
    auto mine = std::find_if(m_madeSprites.begin(), m_madeSprites.end(),
                             [old](const engine::Ref<engine::Sprite>& r) { return old && r.get() == old; });
    if (mine == m_madeSprites.end()) return;  // an authored sprite stays
    m_madeSprites.erase(mine);
    for (auto& s : outPutSprites)
        if (s && s->sprite() == old) return;  // still shown elsewhere
    engine::Object::Destroy(old);
}

// Asked after the capture has set `scaleOnce`: what the feeding recorded, not the
// flag, says whether the array painters took this picture.
bool ScreenCaptureRect::Fed(engine::Texture2D* texture) const { return texture && m_lastFed.get() == texture; }

void ScreenCaptureRect::OnDestroy() {
    for (auto& r : m_madeSprites)
        if (r) engine::Object::Destroy(r.get());
    m_madeSprites.clear();
}

// Counts pixels that are not fully transparent. The first call for a key stores its count as the
// reference and returns 1; later calls return their share of it, so 8000 pixels at first and 2000
// later give 0.25. The result can exceed 1 when more is visible than at first.
float ScreenCaptureRect::CaculateTransparentPercent(const std::string& key) {
    engine::Texture2D* tex = Capture();
    int count = 0;
    if (tex)
        for (const engine::Color32& c : tex->GetPixels32())
            if (c.a / 255.0f > 0.001f) ++count;
    // A capture made only to be counted is freed; one that an output shows stays.
    if (tex && !Fed(tex)) engine::Object::Destroy(tex);
    engine::Debug::Log("alphaCount: " + std::to_string(count));
    auto it = _alphaDic.find(key);
    if (it == _alphaDic.end()) {
        _alphaDic[key] = count;
        return 1;
    }
    if (it->second == 0) {
        // No share of an empty reference: nothing of it is left (and no division by zero).
        engine::Debug::LogWarning("ScreenCaptureRect: reference count of \"" + key + "\" is 0");
        return 0.0f;
    }
    return static_cast<float>(count) / static_cast<float>(it->second);
}

void ScreenCaptureRect::Describe(engine::TypeInfo<ScreenCaptureRect>& t) {
    using S = ScreenCaptureRect;
    t.Field("captureOffset", &S::captureOffset).Field("captureSize", &S::captureSize)
        .Field("renderCamera", &S::renderCamera).Field("m_camereZone", &S::m_camereZone)
        .Field("outPutPainter", &S::outPutPainter).Field("outPutPainters", &S::outPutPainters)
        .Field("outPutSprite", &S::outPutSprite).Field("outPutSprites", &S::outPutSprites)
        .Field("screenShotLayer", &S::screenShotLayer).Field("captureList", &S::captureList);
    t.Message("ClearAllCaptureTarget", &S::ClearAllCaptureTarget);
    t.Message("ClearAllTransparentPercent", &S::ClearAllTransparentPercent);
}

REGISTER_COMPONENT(game::ScreenCaptureRect, Behaviour);

}  // namespace game
