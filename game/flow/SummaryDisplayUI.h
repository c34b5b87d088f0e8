// The story page's narrated slideshow: a cover fades in with a start sound, the
// picture frame grows into place, then page by page the picture strip slides
// one picture on, a narration voice plays (soundPath + page number from 1) and
// the page's text is typed under the picture while a typing sound loops.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Reflection.h"
#include "engine/time/Routine.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class SummaryDisplayUI : public engine::Behaviour {
public:
    static constexpr float kFrameStartY = -137.0f;

    engine::Event<> OnFinished;  // "set" while it has a listener
    engine::Event<> OnSkiped;
    std::string startSoundPath;
    std::string soundPath;
    std::string typeSoundPath;
    std::vector<std::string> displayStrings;
    engine::Ref<engine::Transform> _maskImage;           // "Mask"
    engine::Ref<engine::Image> _BGImage;                 // "BG", the picture frame
    engine::Ref<engine::Image> _nextBgImage;             // "FrontBG", the cover
    engine::Ref<engine::Image> _textBgImage;             // "BG/TextBG"
    engine::Ref<engine::Text> _nextText;                 // the first text under "BG"
    engine::Ref<engine::Image> _btnSkip;                 // "SkipNextBtn"
    engine::Ref<engine::RectTransform> _displayParent;   // "BG/DisplayMask/Display"
    int soundIndex = 0;
    std::string _currentSoundName;

    // Starts the whole slideshow.
    void Show();
    engine::Routine StartDisplay();
    engine::Routine StartText();
    // Fades the cover out and starts the pages.
    void ShowText();
    // Slides the picture strip left by the width of its first child.
    void ShowNextDisplayImage();
    // Ends the slideshow at once (its skip button).
    void Skip();

    void Awake() override;
    static void Describe(engine::TypeInfo<SummaryDisplayUI>& t);

private:
    engine::Coroutine display_;
    engine::Coroutine text_;
};

}  // namespace game
