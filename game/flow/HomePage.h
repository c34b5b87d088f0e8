// The home page's page manager: the first page after the launch.
#pragma once

#include "game/flow/GamePageManager.h"

namespace game {

class HomePageManager : public GamePageManager {
public:
    static void Describe(engine::TypeInfo<HomePageManager>& t);

protected:
    void Init() override;
    void OnLoadingRemoved() override;
};

}  // namespace game
