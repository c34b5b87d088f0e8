// The shared behaviour of the app's yes / no dialogs (the confirmation, the alert
// and the congratulation): made from a resource template under the UI root, they
// open with a darkening mask and a panel that grows in, take one answer, shrink
// away and hand the answer to their callbacks only once the close has finished.
// They stand apart from the popup base: no preload, no input block.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Reflection.h"

namespace engine {
class Graphic;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class AnswerDialog : public engine::Behaviour {
public:
    engine::Ref<engine::Graphic> mask;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::Text> txtInfo;
    engine::Event<bool> OnCallBack;
    bool m_result = false;

    // Opens the dialog with `info` (empty keeps the template's own text); each
    // call adds `callBack` to OnCallBack.
    virtual void Show(const std::string& info, std::function<void(bool)> callBack);
    virtual void OnClickYES();
    virtual void OnClickNO();

    void Awake() override;
    void OnDestroy() override;
    static void Describe(engine::TypeInfo<AnswerDialog>& t);

    // Places the resource template `name` under `parent` (kept at the root when
    // there is none) at local position 0 and scale 1; null when it is missing.
    static engine::GameObject* Place(const std::string& name, engine::GameObject* parent);

protected:
    // The info text of Show, when not empty.
    virtual void ShowInfo(const std::string& info);
    // Records this dialog as its class's latest (on) or forgets it (off).
    virtual void Track(bool on) = 0;
    // The answer of a control: taken only while the component is enabled.
    void Answer(bool result);
    void Close();

private:
    void Finish();
};

// The "latest dialog" slot of one dialog class, per engine.
template <class T>
struct DialogSlot {
    engine::Ref<T> instance;
    static T* Get() { return engine::PerEngine<DialogSlot>().instance.get(); }
    static void Track(T* self, bool on) {
        auto& s = engine::PerEngine<DialogSlot>();
        if (on)
            s.instance = self;
        else if (s.instance.get() == self)
            s.instance = nullptr;  // a newer dialog keeps its place
    }
};

}  // namespace game
