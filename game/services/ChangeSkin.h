// Swaps the picture of something on screen: the source picture of a paint canvas
// and of its scribble tool, a canvas's size, the sprite of a sprite renderer or
// a UI image (from the resource folders or the streaming-assets folder), and the
// frame of a frame display or an armature slot chosen by the number that ends an
// icon's name. Routines are started by the caller on a component of its own.
//
// The paint tools live above the shared services, so their module hands the
// skin changer what it needs of them: the painter's picture through
// PaintCanvasLink, the rest through InstallPaintToolHooks. Painters and scribble
// tools are passed as their components (engine::Behaviour).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"

namespace engine {
class ArmatureSlot;
class GameObject;
class Image;
class SpriteRenderer;
class Texture2D;
}  // namespace engine

namespace game {

class DisplaySpriteFrames;

class ChangeSkin {
public:
    enum class ResourceType { Resources = 0, StreamingAssets = 1 };

    struct PaintToolHooks {
        void (*setScribbleSource)(engine::Behaviour* scribbleTool, engine::Texture2D* texture) = nullptr;
        void (*setCanvasSize)(engine::Behaviour* painter, int width, int height) = nullptr;
        void (*fillCanvas)(engine::Behaviour* painter) = nullptr;
        void (*resetCanvas)(engine::Behaviour* painter) = nullptr;
        void (*setDragEnable)(engine::Behaviour* tool, bool enable) = nullptr;
    };
    // Called once by the paint tools' module, from a static initialiser.
    static void InstallPaintToolHooks(PaintToolHooks hooks);
    static PaintToolHooks paintToolHooks();

    static ChangeSkin* GetInstance();

    // Reads url + ".png" from the streaming-assets folder, clamps it, and makes it
    // the source picture of the painter and of the scribble tool.
    engine::Routine ChangeSourceTex(std::string url, engine::Ref<engine::Behaviour> rtp, engine::Ref<engine::Behaviour> st);
    // The same for each position in turn, one read after the other. Only the
    // positions all three lists have are done (a length mismatch is logged).
    engine::Routine ChangeSourceTexs(std::vector<std::string> urls, std::vector<engine::Ref<engine::Behaviour>> rtps,
                                     std::vector<engine::Ref<engine::Behaviour>> sts);
    void ChangeCanvas(engine::Behaviour* rtp, int weith, int height);
    // Reads url + ".png" from the streaming-assets folder and shows it as a new
    // sprite (clamped), leaving the previous sprite alone.
    engine::Routine ChangeSpriteRender(std::string url, engine::Ref<engine::SpriteRenderer> sr);
    // Logs url + ".png" and loads it into the sprite renderer of the image's object.
    engine::Routine ChangeSpriteRenderSP(std::string url, engine::Ref<engine::Image> image);
    // Frame display: index = the icon name's number - 1. Armature slot: the number.
    // A name without a number after its last "_" is logged and changes nothing.
    void ChangePicWithIcon(engine::GameObject* icon, DisplaySpriteFrames* display);
    void ChangePicWithIcon(engine::GameObject* icon, engine::ArmatureSlot* slot);
    // Stops the tool's dragging, fills the painter's canvas, resets it, then calls back.
    void PaintOver(engine::Behaviour* st, engine::Behaviour* rtp, std::function<void()> callBack);

    // Shows the picture in the image at its native size, then calls back. A
    // streamed picture frees the image's previous sprite and texture first.
    static engine::Routine LoadTexture(ResourceType type, std::string url, engine::Ref<engine::Image> image,
                                       std::function<void()> callBack);
    // The same for a sprite renderer.
    static engine::Routine LoadTexture(ResourceType type, std::string url, engine::Ref<engine::SpriteRenderer> sr,
                                       std::function<void()> callBack);
    // Reads `url` itself (no extension added) from the streaming-assets folder and
    // shows it, leaving the previous sprite alone.
    static engine::Routine LoadSprite(std::string url, engine::Ref<engine::SpriteRenderer> sr);

    // The number after the last "_" of a name; false when there is none.
    static bool IconNumber(const std::string& name, int& number);
};

}  // namespace game
