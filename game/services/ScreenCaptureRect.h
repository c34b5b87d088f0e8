// Turns what a camera sees into a new texture. ScreenCaptureRect renders only
// its capture targets (moved to the layer "ScreenShot" for the capture) through
// its render camera and cuts a rectangle out: around its own screen position,
// or between two corner markers. It can hand the picture to sprite renderers
// and paint canvases, and measure how much of it is not transparent.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace game {

// Renders `camera` once into a transparent-white render texture of rtWidth x
// rtHeight (made and destroyed here), and reads `read` (pixels from the bottom
// left) into a new texture of texWidth x texHeight owned by the caller.
engine::Texture2D* CaptureCamera(engine::Camera* camera, int rtWidth, int rtHeight, int depthBits, engine::Rect read,
                                 int texWidth, int texHeight);
// A sprite of the whole texture: centre pivot, 100 pixels per unit, full-rectangle mesh.
engine::Sprite* WholeTextureSprite(engine::Texture2D* texture);

class ScreenCaptureRect : public engine::Behaviour {
public:
    engine::Vector2 captureOffset;                // screen pixels, added to the rectangle's corner
    engine::Vector2 captureSize{0.5f, 0.5f};      // world units at 100 pixels per unit
    engine::Ref<engine::Camera> renderCamera;
    engine::Ref<engine::GameObject> m_camereZone;  // child 0: top left corner, child 1: bottom right
    // Paint canvases ("RenderTexturePainter"), reached through PaintCanvasLink.
    engine::Ref<engine::Behaviour> outPutPainter;
    std::vector<engine::Ref<engine::Behaviour>> outPutPainters;
    engine::Ref<engine::SpriteRenderer> outPutSprite;
    std::vector<engine::Ref<engine::SpriteRenderer>> outPutSprites;
    std::string screenShotLayer = "ScreenShot";
    std::vector<engine::Ref<engine::Transform>> captureList;

    std::vector<engine::Ref<engine::Transform>> _captureList;
    std::vector<int> _captureListLayer;
    std::map<std::string, int> _alphaDic;
    bool scaleOnce = false;

    void AddCaptureTarget(engine::Transform* target);
    void ClearAllCaptureTarget();
    // A new texture owned by the caller; null without targets or render camera.
    engine::Texture2D* Capture();
    // Share of non-transparent pixels against the count first measured under `key` (1 the first
    // time, 0 against an empty reference).
    float CaculateTransparentPercent(const std::string& key);
    void ClearTransparentPercent(const std::string& key) { _alphaDic.erase(key); }
    void ClearAllTransparentPercent() { _alphaDic = {}; }

    // The capture rectangle in screen pixels (x, y from the bottom left).
    engine::Rect CaptureRect() const;

    void Start() override;
    static void Describe(engine::TypeInfo<ScreenCaptureRect>& t);

    void OnDestroy() override;

private:
    // Hands the capture to the outputs due this time; true when at least one took it.
    bool FeedOutputs(engine::Texture2D* texture);
    // Shows a capture on a renderer; the sprite this component made for the previous
    // capture there is freed.
    void ShowOn(engine::SpriteRenderer* renderer, engine::Texture2D* texture);
    void GiveToPainter(engine::Behaviour* painter, engine::Texture2D* texture);
    // Whether the last capture went to an output.
    bool Fed(engine::Texture2D* texture) const;
    // Whether an output still shows the texture (a renderer's sprite, or the last picture given to a painter).
    bool Shows(const engine::Texture2D* texture) const;
    // Frees the earlier captures handed to outputs that no output shows any more.
    void FreeReplacedCaptures(engine::Texture2D* current);
    std::vector<engine::Ref<engine::Sprite>> m_madeSprites;
    std::vector<engine::Ref<engine::Texture2D>> m_fedTextures;
    std::vector<std::pair<engine::Ref<engine::Behaviour>, engine::Ref<engine::Texture2D>>> m_painterSources;
    engine::Ref<engine::Texture2D> m_lastFed;
};

}  // namespace game
