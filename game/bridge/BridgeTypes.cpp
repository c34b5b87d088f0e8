/*
 * Turns an advert kind into its enumerator's name, or into decimal digits otherwise: 2722 gives
 * "AdTypeInterstitialAds", 2721 gives "2721".
 */
#include "game/bridge/BridgeTypes.h"

namespace game {

std::string AdTypeName(int type) {
    switch (type) {
        case AdTypeNone: return "AdTypeNone";
        case AdTypeBannerAds: return "AdTypeBannerAds";
        case AdTypeInterstitialAds: return "AdTypeInterstitialAds";
        case AdTypeRewardedAds: return "AdTypeRewardedAds";
        case AdTypeCrosspromoAds: return "AdTypeCrosspromoAds";
        default: return std::to_string(type);
    }
}

}  // namespace game
