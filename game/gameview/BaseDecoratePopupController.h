// The decorate popup: the child decorates one item freely with pencils (finger
// painting in 15 pen colours), a base colour (15 choices), a pattern and up to 20
// stickers dragged onto it; the last first-bar icon clears everything after a
// yes. Closing tells the recipe "On" + messageKey + "Done" (the popup as the
// argument; a receiver is required) unless the key is empty.
//
// Template layout under the popup's container: "Content/HandUITip",
// "Content/CloseBtn" (UITouchScale), "Content/BottomUI/FirstBar" (ToolIconButtons:
// pencil, colour, pattern, sticker, clear), "Content/BottomUI/ScrollBar/Viewport/
// Content" (where one second bar shows) and "Content/SecondIcons/PencilIcons|
// PatternIcons|ColorIcons|StickerIcons". Painting and stickers count over the
// item's 2D colliders on the layer "UI" (the decoration area).
#pragma once

#include <array>
#include <utility>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "game/flow/BasePopUp.h"

namespace engine {
class ArmatureSlot;
class Material;
class RectTransform;
class SpriteRenderer;
}  // namespace engine

namespace game {

class RenderTexturePainter;

// The decorated item inside the popup's template.
class BaseDecorateItem : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> stickerContainer;  // child "StickerContainer"
    engine::Ref<RenderTexturePainter> mainPaint;       // the first paint canvas below the item
    engine::Ref<engine::SpriteRenderer> baseDisplay;   // child "BaseDisplay"
    engine::Ref<engine::SpriteRenderer> pattern;       // child "Pattern"
    engine::Ref<engine::ArmatureSlot> colorSlot;       // scene data, optional
    engine::Ref<engine::ArmatureSlot> patternSlot;     // scene data, optional

    void Awake() override;
    static void Describe(engine::TypeInfo<BaseDecorateItem>& t);
};

class BaseDecoratePopupController : public BasePopUp {
public:
    struct HSV {
        float h = 0, s = 0, v = 0;
    };

    engine::Ref<BaseDecorateItem> baseDecorateItem;
    engine::Ref<engine::RectTransform> secondContent;
    engine::Ref<engine::RectTransform> pencilIcons;
    engine::Ref<engine::RectTransform> patternIcons;
    engine::Ref<engine::RectTransform> colorIcons;
    engine::Ref<engine::RectTransform> stickerIcons;
    engine::Ref<engine::RectTransform> handTip;
    std::string messageKey;
    int defaultBgColorIndex = 14;
    int defaultPenColorIndex = 0;
    int defaultPatternIndex = -1;  // none
    std::string baseColorPath;     // streaming-assets prefixes
    engine::Ref<engine::Material> colorMat;
    std::string patternPath;
    std::string stickerPath;
    std::vector<engine::Ref<engine::RectTransform>> secondIcons;  // pencil, colour, pattern, sticker
    std::array<engine::Color32, 15> penColors;
    std::array<HSV, 15> _hsvs;

    static constexpr int kMaxStickers = 20;

    BaseDecoratePopupController();

    void ShowSecondBar(engine::RectTransform* bar);
    void ChangePenColor(engine::GameObject* go);
    void ChangeBgColor(engine::GameObject* go);
    void ChangePattern(engine::GameObject* go);
    void AddSticker(engine::GameObject* go);
    void ClearAll();

    void Awake() override;
    void Update() override;
    static void Describe(engine::TypeInfo<BaseDecoratePopupController>& t);

protected:
    engine::Routine FirstFrame() override;
    void OnStart() override;
    void OnShow() override;
    void OnClose() override;

private:
    void ChangePenColor(int index, bool sound = true);
    void ChangeBgColor(int index, bool sound = true);
    void ChangePattern(int index, bool sound = true);
    void ClearSecondBarContent();
    void SetStickerColliders(bool on);
    void ApplyDefaults();
    bool OverDecorationArea(engine::Vector3 world) const;
    void OnStickerDrag(engine::Transform* sticker);
    void OnStickerDrop(engine::Transform* sticker);
    engine::Transform* Path(const char* path) const;

    std::vector<engine::Ref<engine::GameObject>> closingStickers_;
    std::vector<std::pair<engine::Transform*, float>> lastDragX_;  // last pointer x of each dragged sticker
};

}  // namespace game
