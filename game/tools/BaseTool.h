// The base of every tool the child drags out of a tool bar: it sits on a UI
// image beside a CanvasDrag and turns the drag into the tool's life cycle
// (pick-up pictures, hints and sounds; edge mirroring while moved; end sound,
// rest picture and hidden hints at release and return home), recognises clicks
// (jump and click sound), and lets swipes that are no tool drag scroll the
// bar's PageView.
//
// Events: onToolStart once per pick-up; onToolEnd at every release and again at
// every return home that code asks for (listeners tolerate repeats).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {
class AudioClip;
class GameObject;
class Image;
class Sprite;
class Transform;
}  // namespace engine

namespace game {

class CanvasDrag;
class PageView;

class BaseTool : public engine::Behaviour,
                 public engine::IPointerClickHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler,
                 public engine::IBeginDragHandler,
                 public engine::ICanvasRaycastFilter {
public:
    // The tool the painting, makeup and foam tools treat as selected (per engine).
    static engine::Ref<BaseTool>& currentTool();

    bool keepStatus = false;
    engine::Ref<engine::Image> tool_default_Image;
    engine::Ref<engine::Image> tool_bottom_img;
    engine::Ref<engine::Sprite> tool_used_sprite;
    engine::Ref<engine::GameObject> tool_default_go;
    engine::Ref<engine::GameObject> tool_use_go;
    bool enableClickAnim = false;
    float jumpHeight = 25;
    float rotateAngle = 15;
    bool canEdgeFlip = false;
    float edgeDistance = 20;
    engine::Event<> m_OnToolPreStart;
    engine::Event<> m_OnToolStart;
    engine::Event<> m_OnToolEnd;
    engine::Event<> m_OnToolClick;
    // A set clip wins over its path.
    engine::Ref<engine::AudioClip> clickToolSound;
    engine::Ref<engine::AudioClip> startDragSound;
    engine::Ref<engine::AudioClip> startDragVoice;
    engine::Ref<engine::AudioClip> dragingToolSound;
    engine::Ref<engine::AudioClip> endDragSound;
    std::string clickToolSoundPath;
    std::string startDragSoundPath;
    std::string startDragVoicePath;
    std::string dragingToolSoundPath;
    std::string endDragSoundPath;
    engine::Ref<engine::GameObject> dragDestroyTip;
    engine::Ref<engine::GameObject> dragHideTip;
    engine::Ref<engine::GameObject> draggingTip;
    std::vector<engine::Ref<engine::Transform>> draggingTips;
    float hideDragginTipsTime = 3;

    engine::Ref<engine::Sprite> m_tool_default_sprite;
    engine::Ref<CanvasDrag> m_drag;
    engine::Ref<PageView> m_pageView;
    engine::Vector3 m_cacheToolScale;
    engine::Vector3 m_cacheDefaultPos;
    engine::Vector3 m_cacheDefaultRotate;
    std::string m_dragingToolSoundId;
    // The live list of dragging hints: draggingTips plus those derived tools add.
    std::vector<engine::Ref<engine::Transform>> _draggingTips;
    bool m_isDragTool = false;
    int m_VoiceTime = 0;
    bool m_isDown = false;

    engine::Event<>& onToolPreStart() { return m_OnToolPreStart; }
    engine::Event<>& onToolStart() { return m_OnToolStart; }
    engine::Event<>& onToolEnd() { return m_OnToolEnd; }
    engine::Event<>& onToolClick() { return m_OnToolClick; }
    CanvasDrag* drager() const;

    // ---- overridable, in slot order ----
    void Start() override;
    virtual bool DragValidCheck(engine::PointerEventData* eventData);  // upward swipe within 60° of vertical
    virtual void ResetStatus() {}
    virtual void InitStatus() {}
    virtual void OnDragToolBegin(CanvasDrag* drag, engine::PointerEventData* eventData);
    virtual void OnDragTool(CanvasDrag* drag, engine::PointerEventData* eventData);
    virtual void FlipTool();
    virtual void OnDragToolEnd(CanvasDrag* drag, engine::PointerEventData* eventData);
    virtual void OnDragToolTweenStart(CanvasDrag* drag);
    virtual void OnDragToolTweenOver(CanvasDrag* drag);
    void OnPointerClick(engine::PointerEventData* eventData) override;
    void OnDrag(engine::PointerEventData* eventData) override;
    void OnBeginDrag(engine::PointerEventData* eventData) override;
    void OnEndDrag(engine::PointerEventData* eventData) override;
    virtual void OnClickTool();
    virtual void PlayJumpAnim();
    virtual void PlayRotateAnim();
    virtual void ResetAnim();
    virtual void SetTouchEnable(bool enable);
    virtual void SetDragEnable(bool enable);
    void OnDestroy() override;

    void HideDraggingTip();
    void HideTips();
    void StopSounds();
    bool GetTouchEnable() const;
    // Only while dragged: dragging off, then home with the drag's own effect.
    void CancelDrag();
    // True exactly while the tool is not in use as a dragged tool.
    bool IsRaycastLocationValid(engine::Vector2 screenPoint, engine::Camera* eventCamera) override;

    static void Describe(engine::TypeInfo<BaseTool>& t);

protected:
    // The pointer position of the last drag move (for the edge flip).
    engine::Vector2 lastPointer_;
    bool hasLastPointer_ = false;
    // First-frame caches and bindings; safe to call more than once.
    void Prepare();
    bool prepared_ = false;

private:
    void BindDrag();
    void UnbindDrag();
    bool bound_ = false;
};

}  // namespace game
