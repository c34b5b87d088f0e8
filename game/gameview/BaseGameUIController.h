// The base of every recipe UI controller, on the scene object "Canvas".
//
// It owns the in-game top buttons, the Next and Before buttons of the step flow,
// the three hand tips, the side and bottom icon bars (a first bar of drag tools
// and a second bar that shows one icon group at a time) and the panel slides.
// It talks to the view controller ("GameView") only by messages whose names it
// composes from object names:
//   "OnChange" + group             a tap on an icon of a group
//   "On" + group + "Confirmed"     a second bar closed
//   "On" + tool + "Hover"          a tool under "Tools" hovers over a target
//   "OnTool" + k + tool + "Hover"  the k-th active tool of a first bar hovers
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "game/flow/BasePopUp.h"

namespace engine {
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

namespace game {

class BaseTool;
class HorizontalLayoutGroup;
class VerticalLayoutGroup;

class BaseGameUIController : public engine::Behaviour {
public:
    using Action = std::function<void()>;

    // ---- fields, in declaration order ------------------------------------------
    engine::Ref<engine::RectTransform> btnHome;        // "HomeBtn"
    engine::Ref<engine::RectTransform> btnMoregame;    // "MoreBtnInGame"
    engine::Ref<engine::RectTransform> btnShare;       // "ShareBtn", optional, starts at scale 0
    engine::Ref<engine::RectTransform> btnNext;        // "NextBtn", optional, starts hidden
    engine::Ref<engine::RectTransform> btnbefore;      // "BeforeBtn", optional, starts hidden
    engine::Ref<engine::RectTransform> firstBar;       // "Left_Anchor/FirstBar"
    engine::Ref<engine::RectTransform> secondBar;      // "Left_Anchor/SecondBar", else the scene value
    engine::Ref<engine::RectTransform> m_SecondContent;
    engine::Ref<engine::RectTransform> handTip;        // "HandUITip"
    engine::Ref<engine::RectTransform> handClickTip;   // "HandClickTip"
    engine::Ref<engine::RectTransform> arcClickTip;    // "ArcClickTip"
    engine::Ref<engine::RectTransform> bottomFirstBar;   // "Bottom_Anchor/FirstBar"
    engine::Ref<engine::RectTransform> bottomSecondBar;  // "Bottom_Anchor/SecondBar"
    engine::Ref<engine::RectTransform> m_BottomSecondContent;
    engine::Ref<engine::RectTransform> bottomsecondgroups;  // scene data, not read
    engine::Sequence m_HandTipQue;              // the running moving-hand sequence
    std::vector<engine::Ref<VerticalLayoutGroup>> SecondIcons;          // side groups
    std::vector<engine::Ref<HorizontalLayoutGroup>> BottomSecondIcons;  // bottom groups
    std::vector<engine::Ref<BaseTool>> tools;          // tools of the last first bar set up
    float firstBarStayPosX = 103;
    float secondBarStayPosX = 90;
    float barHidePosX = -130;
    float firstBottomBarStayPosY = 30;
    float secondBottomBarStayPosY = 150;  // not read
    float firstBottomBarHidePosY = -280;
    float secondBottomBarHidePosY = 30;   // not read
    engine::Ref<engine::Transform> secondIconParent;        // "Left_Anchor/SecondIcons"
    engine::Ref<engine::Transform> secondIconParentBottom;  // "Bottom_Anchor/SecondIcons"
    std::vector<engine::Ref<engine::GameObject>> secondIconMessageReciever;
    bool hideSecondBarAutoShowFirstBar = true;  // closing a second bar brings its first bar back

    // ---- lifecycle -----------------------------------------------------------------
    // Creation handler: finds the buttons, tips and bars and wires the icon groups.
    void Awake() override;
    // Start: wires the tools of the first bars and of "Tools".
    void Start() override;
    // The moving hand's drawn path shows while the hand does (a dragged tool hides the hand).
    void LateUpdate() override;

    // ---- buttons -------------------------------------------------------------------
    // Routine: after `delay` s drops the top buttons in with sounds.
    engine::Routine ShowUI(float delay);
    // Shows the Next button unless it is visible; its tap runs the callback once.
    void ShowNextStepBtn(Action clickCallBack);
    void ShowBeforeStepBtn(Action clickCallBack);
    void ShowShareBtn();

    // ---- hand tips -----------------------------------------------------------------
    // The moving hand. `carried`, when given, is a picture of the thing to take: it
    // is shown under the hand where the hand starts (over the thing) and rides with
    // it in every frame, fading with it, until the hand is hidden (HideHandTip, or
    // a drag that hides the hand); then it is switched off. A picture beside the
    // hand in the canvas is drawn just beneath it; any other keeps its own order.
    // While the hand loops a new call changes nothing (its picture included).
    void ShowHandTip(engine::Vector3 startPos, engine::Vector3 endPos, float during,
                     engine::Transform* carried = nullptr);
    // The moving hand for a tool that works by rubbing: it travels from the tool to
    // `endPos` in `during` s, like the plain hand, then strokes to and fro there
    // (±`stroke`, `strokes` times, each quarter stroke in `strokeSeconds`) before it
    // fades, so the child sees the gesture that works. ShowHandTip is the same pass
    // with no strokes. While it strokes, a two-headed arrow along the stroke is
    // drawn at `endPos` + `workOffset` (the place the tool works, when the hand
    // holds it away from that place) in place of the path's arrowhead.
    void ShowHandRubTip(engine::Vector3 startPos, engine::Vector3 endPos, float during, engine::Vector3 stroke,
                        int strokes = 3, float strokeSeconds = 0.18f, engine::Transform* carried = nullptr,
                        engine::Vector3 workOffset = {});
    void HideHandTip();
    // A picture of `tool` for the moving hand to carry (give it as `carried`): the
    // tool's sprite (its Image's, or its SpriteRenderer's) at the tool's drawn size
    // and turn, with copies of its drawn Image parts (a mat's stripes), which fade
    // with the hand as the picture does. It is made once into `slot`, switched off,
    // and taken afresh from the tool on each call, except while the hand carries
    // it. It lives in `layer` when given (the hand's layer, say), else just beneath
    // the tool among its siblings, so that a press on the tool reaches the tool.
    // Null when the tool draws nothing.
    engine::RectTransform* ToolPicture(engine::Ref<engine::RectTransform>& slot, engine::Transform* tool,
                                       engine::Transform* layer = nullptr, const std::string& name = "ToolHint");
    // The picture the moving hand carries now, or null.
    engine::Transform* carriedPicture() const { return carried_.get(); }
    // Where the carried picture sits from the hand: a hint that takes a tool off
    // its centre sets it so the picture stays on the tool.
    engine::Vector3 carriedOffset() const { return carriedOffset_; }
    void carriedOffset(engine::Vector3 offset) { carriedOffset_ = offset; }
    // Binds a rub hint to its tool (a BaseTool's object): whenever the tool is let
    // go while `done()` is false, the moving hand is hidden and, `delay` s later if
    // the tool has not been taken up again and the work is still not done, `show()`
    // draws the hint afresh. Once `done()` holds a release shows nothing. Binding a
    // tool again replaces its binding (the tool is listened to once).
    void RubTipOnRelease(engine::Transform* tool, std::function<bool()> done, Action show, float delay = 0);
    void ShowHandClickTip(engine::Vector3 pos);
    void HideHandClickTip();
    void ShowArcClickTip(engine::Vector3 pos);
    void HideArcClickTip();

    // ---- panels sliding in and out from the screen sides ---------------------------------
    static void SetupTransform(engine::Transform* t);
    static void ShowTransform(engine::Transform* t, Action callback = nullptr, bool sound = true);
    static void HideTransform(engine::Transform* t, Action callback = nullptr, bool sound = true);

    template <class T>
    T* ShowSecondPopup(const std::string& name, engine::Transform* startPos) {
        return BasePopUp::Show<T>(name, startPos);
    }

    // ---- icon bars ---------------------------------------------------------------------
    void ShowFirstBar(Action callBack = nullptr);
    void HideFirstBar();
    void ShowSecondBar(const std::string& barName);
    void ShowSecondBar(int index);
    void ShowSecondBar(engine::RectTransform* group);
    void HideSecondBar(bool showFirstBar);
    void ShowBottomFirstBar(Action callBack = nullptr);
    void HideBottomFirstBar();
    void ShowBottomSecondBar(const std::string& barName);
    void ShowBottomSecondBar(int index);
    void ShowBottomSecondBar(engine::RectTransform* group);
    void HideBottomSecondBar(bool showFirstBar);
    // Adopts a group made at run time (vertical: side, horizontal: bottom).
    void AddSecondIcons(engine::RectTransform* icons);

    static void Describe(engine::TypeInfo<BaseGameUIController>& t);

private:
    // The path the moving hand carries a thing along: dots from its start and an
    // arrowhead at its end, drawn just beneath the hand; made on first use.
    engine::RectTransform* HandPath();
    void ShowHandPath(engine::Vector3 from, engine::Vector3 to);
    void HideHandPath();
    engine::Ref<engine::RectTransform> handPath_;
    // The to-and-fro sign of a rub: two arrowheads pointing apart along the stroke
    // with dots between, drawn like the path; made with it.
    void PlaceSawSign(engine::Vector3 at, engine::Vector3 stroke);
    void ShowSawSign(bool on);
    engine::Ref<engine::RectTransform> sawSign_;
    bool sawShown_ = false;  // the sign belongs to the hand shown now and it strokes
    // The picture under the moving hand: it keeps its offset from the hand's start.
    void CarryPicture();
    void DropCarried();
    engine::Ref<engine::Transform> carried_;
    engine::Vector3 carriedOffset_;
    // The rub hints bound to their tools' release.
    struct ReleaseTip {
        engine::Ref<engine::Transform> tool;
        std::function<bool()> done;
        Action show;
        float delay = 0;
        int pickUps = 0;  // counts the tool's pick-ups: a wait ends unseen if it grew
    };
    std::vector<ReleaseTip> releaseTips_;
    ReleaseTip* ReleaseTipOf(engine::Transform* tool);
    void ToolLetGo(engine::Transform* tool);
    engine::Routine ShowTipAgain(engine::Ref<engine::Transform> tool, int pickUps, float delay);
    bool pathShown_ = false;  // the path belongs to the hand shown now
    // Puts a pointing hand's fingertip at `pos`, its body turned to the side with
    // room: on the screen, off the middle and the lower part (its word) of the
    // picture it points at.
    void PlaceHand(engine::RectTransform* tip, engine::Vector3 pos);
    // The scale that draws a hint at its one size on the screen: the scale the scene
    // gives it under the canvas (kept from creation, whatever a press or a fade left
    // it at), made up for the scale of any object it has been put under.
    engine::Vector3 RestScale(engine::RectTransform* tip, engine::Vector3 rest) const;
    engine::Vector3 handTipRest_{1, 1, 1}, handClickTipRest_{1, 1, 1};
    // What the tapping hand's side was chosen for (see ClickHandStillPlaced).
    struct ClickChoice {
        engine::Vector3 point;
        uint64_t hierarchy = 0;
        int width = 0, height = 0;
        engine::Ref<engine::Component> drawer;  // the picture it points at
        engine::Rect box;
        bool pointed = false;
    };
    ClickChoice clickChoice_;
    bool ClickHandStillPlaced() const;
    void ClearSecondBarContent();
    void ClearBottomSecondBarContent();
    // Slides a second bar away to `away` after `delay` behind a block; once away its
    // toggles are reset, its close button hidden and (with unblockWhenAway) the block removed.
    void CloseSecondBar(engine::RectTransform* bar, engine::RectTransform* content, float away, float delay,
                        bool unblockWhenAway);
    void SetupSecondIcon(engine::RectTransform* group);
    void SetupBottomSecondIcon(engine::RectTransform* group);
    void SetupBottomBar();
    void SetUpAllCollisionTriggerTools(engine::RectTransform* bar);
    void ShowStepButton(engine::RectTransform* btn, Action clickCallBack, bool sparkle);
    // Sends `message` to the view controller and then to each extra receiver.
    void SendToReceivers(const std::string& message, engine::Transform* viewArg, engine::GameObject* extraArg,
                         bool withArg);
    static void ResetGroupToggles(engine::Transform* content);
};

}  // namespace game
