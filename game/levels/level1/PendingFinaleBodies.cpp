// Stand-in bodies for finale operations of the base view controller that the
// recipe calls before the finale's own definitions are linked in. They are weak
// symbols: the real definitions replace them. This file goes once they exist.
#include "engine/core/Debug.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/services/AudioManager.h"
#include "game/services/SkeletonExtensions.h"

namespace game {

__attribute__((weak)) void BaseGameViewController::PlayCharacterAni(std::string num, Action callback, float delay) {
    if (characterAni) characterAni->gameObject()->SetActive(true);
    AudioManager::Instance()->PlaySoundEffect("vocal/" + num, 1, delay);
    engine::Ref<BaseGameViewController> self = this;
    auto wave = [self, callback] {
        if (!self) return;
        self->StartCoroutine(self->DelayCallBack(0.3f, [self, callback] {
            if (!self) return;
            self->StartCoroutine(self->Capture_wave([self, callback] {
                if (self && self->characterAni)
                    GameUtils::SkeletonExtensions::PlayAnimation(self->characterAni.get(), "1standby", false);
                if (callback) callback();
            }));
        }));
    };
    if (characterAni) GameUtils::SkeletonExtensions::PlayAnimation(characterAni.get(), num, wave);
    else wave();
}

__attribute__((weak)) void BaseGameViewController::EatStart() { engine::Debug::LogWarning("EatStart: finale pending"); }
__attribute__((weak)) void BaseGameViewController::PackageStart(engine::Transform*, engine::Transform*, Action) {
    engine::Debug::LogWarning("PackageStart: finale pending");
}
__attribute__((weak)) void BaseGameViewController::DecPackage() {}
__attribute__((weak)) void BaseGameViewController::TransPortStart() {}
__attribute__((weak)) void BaseGameViewController::PlayNPCWalk() {}

}  // namespace game
