// A two-person conversation as speech bubbles: each turn opens the speaker's
// bubble (its picture fetched from the streaming-assets folder), slides in a
// text strip and optionally the speaker's icon, and plays the turn's voice. A
// pulsing next button, usable once per enabling, lets the child go on.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/time/Routine.h"

namespace engine {
class Image;
class RectTransform;
class Texture2D;
}  // namespace engine

namespace game {

class TalkUIController : public engine::Behaviour {
public:
    enum class Person { None = 0, Left = 1, Right = 2 };

    // Anchored x positions of the strips and icons, in canvas units.
    static constexpr float kTxtStartX = 600, kTxtShownX = 307, kTxtHiddenX = 600;
    static constexpr float kIconStartX = 480, kIconShownX = 238, kIconHiddenX = 580;

    engine::Ref<engine::RectTransform> leftBg;
    engine::Ref<engine::RectTransform> rightTxt;
    engine::Ref<engine::RectTransform> leftIcon;
    engine::Ref<engine::RectTransform> rightBg;
    engine::Ref<engine::RectTransform> leftTxt;
    engine::Ref<engine::RectTransform> rightIcon;
    engine::Ref<engine::RectTransform> btnNext;
    std::function<void()> onNext;  // run once by the next button, then cleared
    Person m_currPersion = Person::None;
    std::string m_currentSound;
    float m_btnNextSc = 1;

    void Reset();
    void ShowLeft(std::string infoUrl, std::string soundUrl, bool showIcon);
    void ShowRight(std::string infoUrl, std::string soundUrl, bool showIcon);
    void ShowNextBtn();
    void Hide();
    void OnClickNext();
    void StopSound();
    engine::Routine LoadSpriteAndReplace(std::string url, engine::Image* sr,
                                         std::function<void(engine::Texture2D*)> callBack);

    void Awake() override;
    static void Describe(engine::TypeInfo<TalkUIController>& t);

private:
    // One side's turn: `bg` opens to x scale `bgScaleX`; `txt` and `icon` slide
    // from their start x to their shown x, on the side their sign gives.
    void ShowTurn(Person who, engine::RectTransform* bg, engine::RectTransform* txt, engine::RectTransform* icon,
                  float txtSign, float iconSign, float bgScaleX, std::string infoUrl, std::string soundUrl,
                  bool showIcon);
};

}  // namespace game
