// The privacy notice: a button that opens the privacy page in the browser and
// an accept button that records the acceptance and closes the notice.
#pragma once

#include <string>

#include "game/flow/BasePopUp.h"

namespace game {

class PrivacyPolicyPopup : public BasePopUp {
public:
    static inline const char* kAcceptedKey = "privacy";

    engine::Ref<engine::Transform> accept;
    // The privacy page's addresses (scene settings); the Android one is opened.
    std::string androidPrivacyUrl;
    std::string iosPrivacyUrl;

    void OnClickVisit();
    void OnClickAccept();

    static void Describe(engine::TypeInfo<PrivacyPolicyPopup>& t);
};

}  // namespace game
