// What the page managers of the three levels' recipe scenes share: the page
// reports its level, is the running level page while it lives, and once the
// loading overlay is gone starts the recipe that sits on "GameView": input
// blocked, the view shown and preloading; when it has preloaded, the block goes,
// the UI drops in after 0.5 s and the recipe starts.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "game/flow/GamePageManager.h"

namespace game {

class LevelPageManagerBase : public GamePageManager {
public:
    void StartGame();

    void Awake() override;
    static void Describe(engine::TypeInfo<LevelPageManagerBase>&) {}

protected:
    // `levelName` is the level's namespace ("Level1" ...); its last character is
    // the level number.
    explicit LevelPageManagerBase(const char* levelName) : levelName_(levelName) {}

    void PreLoadComplete() override;
    void Init() override {}
    void OnLoadingRemoved() override;
    int GetLevelIndex() override;
    void OnDestroy() override;

    // The level page of the running scene when it is a `Page`; null when there is
    // none (the handle is weak: a page whose scene has ended reads back as null).
    template <class Page>
    static Page* Running() {
        return dynamic_cast<Page*>(Current());
    }
    // A level page's Awake: this one's, then `ui` and `view` hold the level's own
    // controllers on the objects of the page's UI and view (null where those
    // objects hold others).
    template <class UI, class View>
    void AwakeWith(engine::Ref<UI>& ui, engine::Ref<View>& view) {
        LevelPageManagerBase::Awake();
        engine::GameObject* uiObject = UiObject();
        engine::GameObject* viewObject = ViewObject();
        ui = uiObject ? uiObject->GetComponent<UI>() : nullptr;
        view = viewObject ? viewObject->GetComponent<View>() : nullptr;
    }

private:
    static LevelPageManagerBase* Current();
    // The objects of the page's UI and view controllers, or null.
    engine::GameObject* UiObject() const;
    engine::GameObject* ViewObject() const;
    void OnViewPreloaded();

    const char* levelName_;
    engine::Ref<BaseGameViewController> startedView;
};

}  // namespace game
