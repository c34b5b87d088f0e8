// Test content for the dialogs and popups: a page with a UI root "Canvas" (an
// overlay canvas) and an event system, and dialog templates whose buttons are
// bound to their controllers as in the game's own templates.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "tests/game/TempContent.h"

namespace gametest {

// A rect object: {"name": ..., "rect": ..., ...}.
inline std::string UIObject(const std::string& name, const std::string& rect, const std::string& components,
                            const std::string& children = "", bool active = true) {
    // The arguments are spliced in as they are, without escaping, so they must already be valid
    // JSON text. `components` and `children` are the comma-separated insides of arrays, without
    // the brackets. UIObject("a", R, "") starts as {"name": "a", "layer": "UI", "active": true,
    // "rect": R, "components": [] and gets its closing brace at the return.
    std::string s = R"({"name": ")" + name + R"(", "layer": "UI", "active": )" + (active ? "true" : "false") +
                    R"(, "rect": )" + rect + R"(, "components": [)" + components + "]";
    if (!children.empty()) s += R"(, "children": [)" + children + "]";
    return s + "}";
}

// Anchors in opposite corners with no extra size make the rect as large as its parent, whatever
// size that is.
inline std::string FullRect() { return R"({"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})"; }
inline std::string Rect(int x, int y, int w, int h) {
    // Rect(0, 80, 400, 100) gives {"anchoredPosition": [0, 80], "sizeDelta": [400, 100]}. Anchors
    // are not written, so they stay at the loader's default.
    return R"({"anchoredPosition": [)" + std::to_string(x) + ", " + std::to_string(y) + R"(], "sizeDelta": [)" +
           std::to_string(w) + ", " + std::to_string(h) + "]}";
}
// A button bound to `method` of the component `type` on the object at `target`.
inline std::string ButtonTo(const std::string& target, const std::string& type, const std::string& method) {
    // The result is two components, an Image and a Button, joined by a comma, so it fits straight
    // into the `components` argument of UIObject. The Image is what a tap's ray hits; the Button
    // then calls the method.
    return R"({"type": "Image"}, {"type": "Button", "transition": "None", "onClick": [{"target": {"ref": ")" + target +
           R"(", "component": ")" + type + R"("}, "method": ")" + method + R"(", "mode": "void"}]})";
}

// A dialog template: mask, panel with an info text, the confirmation's home and
// quit graphics, and yes / no buttons (the tip: one close button "yes"); the mask
// is a screen-wide button when `screenMethod` is given.
inline std::string AnswerDialogTemplate(const std::string& name, const std::string& type,
                                        const std::string& textField = "txtInfo",
                                        const std::string& screenMethod = "") {
    // References in the template are absolute paths from this root. The names in them (mask,
    // panel, info, home, quit) must match the objects built further down, so rename both together.
    const std::string root = "/" + name;
    // This is a fragment for the inside of the controller's component object: no outer braces and
    // no comma at the ends. `textField` changes the key alone; with "word" the info text is bound
    // as "word" and still points at panel/info.
    std::string fields = R"("mask": {"ref": ")" + root + R"(/mask", "component": "Image"},
        "container": {"ref": ")" + root + R"(/panel", "component": "RectTransform"},
        ")" + textField + R"(": {"ref": ")" + root + R"(/panel/info", "component": "Text"})";
    if (type == "ConfirmPopUpController")
        fields += R"(, "home": {"ref": ")" + root + R"(/panel/home"}, "quit": {"ref": ")" + root + R"(/panel/quit"})";
    // Both branches give the mask the same colour with a visible alpha of 0.8. That lets a test
    // see that the controller clears the alpha and keeps the other three channels.
    std::string mask = screenMethod.empty()
                           ? UIObject("mask", FullRect(), R"({"type": "Image", "color": [0.1, 0.2, 0.3, 0.8]})")
                           : UIObject("mask", FullRect(),
                                      R"({"type": "Image", "color": [0.1, 0.2, 0.3, 0.8]}, {"type": "Button", "transition": "None", "onClick": [{"target": {"ref": ")" +
                                          root + R"(", "component": ")" + type + R"("}, "method": ")" + screenMethod +
                                          R"(", "mode": "void"}]})");
    // Home starts active and quit inactive, in the panel of each answer dialog, whether or not its
    // controller has fields for them. The yes and no buttons are 160 wide with centres 240 apart,
    // which leaves a gap of 80, so a tap on the middle of one cannot land on the other.
    std::string panelChildren =
        UIObject("info", Rect(0, 80, 400, 100), R"({"type": "Text", "text": "Template text", "fontSize": 30})") + ", " +
        UIObject("home", Rect(0, 0, 50, 50), R"({"type": "Image"})") + ", " +
        UIObject("quit", Rect(0, 0, 50, 50), R"({"type": "Image"})", "", false) + ", " +
        (type == "GameTipPopUpController"
             ? UIObject("yes", Rect(0, -120, 160, 80), ButtonTo(root, type, "OnClickClose"))
             : UIObject("yes", Rect(-120, -120, 160, 80), ButtonTo(root, type, "OnClickYES")) + ", " +
                   UIObject("no", Rect(120, -120, 160, 80), ButtonTo(root, type, "OnClickNO")));
    std::string panel = UIObject("panel", Rect(0, 0, 500, 400), R"({"type": "Image"})", panelChildren);
    // The mask comes before the panel among the children, so the panel lies on top and its buttons
    // get the taps even when the mask is a button too.
    return R"({"objects": [)" +
           UIObject(name, FullRect(), R"({"type": ")" + type + R"(", )" + fields + "}", mask + ", " + panel) + "]}";
}

// A popup-base template of `type` with a mask, a panel and one button per method.
inline std::string PopUpTemplate(const std::string& name, const std::string& type, const std::string& fields,
                                 const std::vector<std::pair<std::string, std::string>>& buttons,
                                 const std::string& extraChildren = "") {
    const std::string root = "/" + name;
    std::string panelChildren;
    // Buttons are laid out from the left in list order: three of them sit at x = -240, -80 and 80.
    // Each is 100 wide, so neighbours are 60 apart.
    int x = -240;
    for (auto& [child, method] : buttons) {
        if (!panelChildren.empty()) panelChildren += ", ";
        panelChildren += UIObject(child, Rect(x, -120, 100, 80), ButtonTo(root, type, method));
        x += 160;
    }
    // The separator is added when buttons came before. With an empty button list the extra
    // children start the array themselves, as a leading comma would be invalid JSON.
    if (!extraChildren.empty()) panelChildren += (panelChildren.empty() ? "" : ", ") + extraChildren;
    std::string f = R"("mask": {"ref": ")" + root + R"(/mask", "component": "Image"},
        "container": {"ref": ")" + root + R"(/panel", "component": "RectTransform"})";
    // `fields` must neither begin nor end with a comma, since this line supplies the one in front
    // of it.
    if (!fields.empty()) f += ", " + fields;
    return R"({"objects": [)" +
           UIObject(name, FullRect(), R"({"type": ")" + type + R"(", )" + f + "}",
                    UIObject("mask", FullRect(), R"({"type": "Image", "color": [0, 0, 0, 0]})") + ", " +
                        UIObject("panel", Rect(0, 0, 600, 500), R"({"type": "Image"})", panelChildren)) +
           "]}";
}

inline std::string PageScene() {
    // The raycaster on the canvas and the event system are what let a simulated tap reach a
    // button. The root must keep the name "Canvas", because the confirmation test looks it up as
    // "/Canvas" and expects dialogs to be its children.
    return R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "pos": [0, 0, -10],
       "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 5.68}]},
      {"name": "Canvas", "tag": "Canvas", "layer": "UI",
       "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [768, 1136]},
       "components": [{"type": "Canvas", "renderMode": "ScreenSpaceOverlay"},
                      {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [768, 1136]},
                      {"type": "GraphicRaycaster"}]},
      {"name": "EventSystem", "components": [{"type": "EventSystem"}]}]})";
}

// The shared content folder of the dialog tests.
inline TempContent& DialogContent() {
    // The folder is built on the first call and never deleted, so all tests in the process share
    // one copy. A test may write further templates into it, as the wheel popup's test does, and
    // these stay for the tests that follow.
    static TempContent* c = [] {
        auto* t = new TempContent();
        t->Write("scenes/Page.scene.json", PageScene());
        t->Write("Resources/BlockLayer2.template.json",
                 R"({"objects": [{"name": "BlockLayer2", "components": [{"type": "BlockLayer"}]}]})");
        // No restart template is written here on purpose of the confirmation test: it expects
        // CreateRestart to return null on this content.
        t->Write("Resources/ConfirmPopUp.template.json", AnswerDialogTemplate("ConfirmPopUp", "ConfirmPopUpController"));
        t->Write("Resources/ReteUsSecondPopUp.template.json",
                 AnswerDialogTemplate("ReteUsSecondPopUp", "ConfirmPopUpController"));
        t->Write("Resources/AlertPopUp.template.json", AnswerDialogTemplate("AlertPopUp", "AlertPopUpController"));
        t->Write("Resources/CongratulationPopUp.template.json",
                 AnswerDialogTemplate("CongratulationPopUp", "CongratulationPopUpController", "txtInfo", "OnClickScreen"));
        // The button names in the list become the object names under the panel, so the path in
        // btnRateus has to end in one of them, here "rate".
        t->Write("Resources/RateUsPopUp.template.json",
                 PopUpTemplate("RateUsPopUp", "RateUsPopUp",
                               R"("btnRateus": {"ref": "/RateUsPopUp/panel/rate", "component": "Image"})",
                               {{"rate", "OnClickRateUs"}, {"notnow", "OnClickWhy"}, {"close", "Close"}}));
        t->Write("Resources/PrivacyPolicyPopup.template.json",
                 PopUpTemplate("PrivacyPolicyPopup", "PrivacyPolicyPopup",
                               R"("accept": {"ref": "/PrivacyPolicyPopup/panel/accept"},
                                  "androidPrivacyUrl": "https://privacy.example.com/android",
                                  "iosPrivacyUrl": "https://privacy.example.com/ios")",
                               {{"visit", "OnClickVisit"}, {"accept", "OnClickAccept"}}));
        // The tip's controller binds its text as "word", and the template gives it one centred
        // close button in place of the yes/no pair.
        t->Write("Resources/GameTipAlertPop.template.json",
                 AnswerDialogTemplate("GameTipAlertPop", "GameTipPopUpController", "word"));
        return t;
    }();
    return *c;
}

// A harness on the dialog content with the page loaded and the dialog sounds present.
class DialogHarness : public engine::testing::Harness {
public:
    DialogHarness() : engine::testing::Harness(DialogContent().Options()) {
        // The clips exist before the page is loaded, and last 0.2 s each.
        for (const char* s : {"UI/pop_up_open", "UI/pop_up_close", "UI/button_common"}) AddClip(s, 0.2f);
        LoadSceneFile((DialogContent().root() / "scenes/Page.scene.json").string());
        // One frame runs on the loaded page before a test body starts.
        Step();
    }
};

}  // namespace gametest
