// The rate-us popup: rating opens the store's rating page (the popup stays
// open); "not now" closes it and then asks a second, yes / no question.
#pragma once

#include "game/flow/BasePopUp.h"

namespace engine {
class Image;
}

namespace game {

class RateUsPopUp : public BasePopUp {
public:
    static inline const char* kSecondPopUp = "ReteUsSecondPopUp";
    static inline const char* kSecondQuestion =
        "Your suggestion and comments will be taken into consideration for our next app.";

    engine::Ref<engine::Image> bg, btnRateus, btnNotNow, btnClose;

    void OnClickRateUs();
    void OnClickWhy();

    static void Describe(engine::TypeInfo<RateUsPopUp>& t);

private:
    static void Rate();
    static void AskAgain();
};

}  // namespace game
