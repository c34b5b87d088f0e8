/*
 * Handles the two buttons of the privacy popup: visiting opens a web page and leaves the popup up,
 * while accepting records the consent and closes it.
 */
#include "game/flow/PrivacyPolicyPopup.h"

#include "engine/io/PlayerPrefs.h"
#include "engine/platform/Application.h"
#include "game/services/AudioManager.h"

namespace game {

void PrivacyPolicyPopup::OnClickVisit() {
    AudioManager::Instance()->PlaySoundEffect("UI/button_common", 1, 0);
    engine::Application::OpenURL(androidPrivacyUrl);
}

void PrivacyPolicyPopup::OnClickAccept() {
    AudioManager::Instance()->PlaySoundEffect("UI/button_common", 1, 0);
    // Stored before Close, so code that runs on closing already finds the consent recorded.
    engine::PlayerPrefs::SetInt(kAcceptedKey, 1);
    Close();
}

void PrivacyPolicyPopup::Describe(engine::TypeInfo<PrivacyPolicyPopup>& t) {
    t.Field("accept", &PrivacyPolicyPopup::accept);
    t.Field("androidPrivacyUrl", &PrivacyPolicyPopup::androidPrivacyUrl).Field("iosPrivacyUrl", &PrivacyPolicyPopup::iosPrivacyUrl);
    t.Message("OnClickVisit", &PrivacyPolicyPopup::OnClickVisit).Message("OnClickAccept", &PrivacyPolicyPopup::OnClickAccept);
}

REGISTER_COMPONENT(game::PrivacyPolicyPopup, game::BasePopUp);

}  // namespace game
