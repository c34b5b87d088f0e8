// Steps still being built.
#include "game/levels/level2/GameViewController.h"
#include "engine/core/GameObject.h"
namespace game::Level2 {
using engine::Transform;
void GameViewController::ColorStart() {}
void GameViewController::SlideColor() {}
void GameViewController::MouldFruit() {}
void GameViewController::ClickColor() {}
void GameViewController::PickStart() {}
void GameViewController::StrawberryStart() {}
void GameViewController::KiwiFruitStart() {}
void GameViewController::BlueberryStart() {}
void GameViewController::GrapeStart() {}
void GameViewController::PineappleStart() {}
void GameViewController::PlantStart(const std::string& fruit, const std::string& voice, Action endAction) {}
void GameViewController::PickReadyMethod(const std::string& pickName, Action endAction) {}
void GameViewController::PickEffectMethod(Transform* trans, Transform* targetTrans, Action endAction) {}
void GameViewController::PineappleEffect(Transform* tran, Transform* path, Action endAction) {}
// The co_return is what makes this body a coroutine; a body without any co_ keyword would have to
// return a Routine object itself. `liset` is taken by value so that the routine owns its list: a
// reference could dangle once the routine has suspended and the caller has moved on.
engine::Routine GameViewController::PineapplePath(std::vector<engine::Ref<engine::Transform>> liset, Action endAction) { co_return; }
void GameViewController::ShowHintOnFirstSlot(const std::string& pickName) {}
// The vector is returned by value, so the caller owns it. An empty one is a valid result: a loop
// over it runs zero times, but taking the first element needs a check beforehand.
std::vector<engine::Transform*> GameViewController::Slots(const std::string& pickName) const { return {}; }
void GameViewController::DisableSlotTaps(const std::string& pickName) {}
void GameViewController::FruitCarStart() {}
void GameViewController::CarryBasketHover(engine::GameObject* g1, engine::GameObject* g2) {}
void GameViewController::PresentBasket(bool first) {}
void GameViewController::CutBerryStart() {}
void GameViewController::CutBerryMethod(Action action, bool isJump) {}
void GameViewController::LanZiDongHua(Transform* tran, Action callBack, bool isJump) {}
void GameViewController::BerryAniMethod(Action action) {}
void GameViewController::AddBerryToBowlStart() {}
void GameViewController::BerryTOBowl(Action action) {}
// The transforms come as Ref handles, not as the raw pointers the plain methods take, because a
// routine can outlive the objects it works on. A handle can be tested again after a wait.
engine::Routine GameViewController::OutToBowl(engine::Ref<engine::Transform> outTrans, engine::Ref<engine::Transform> targetTrans, Action action) { co_return; }
void GameViewController::SpriteLoaderBowl(const std::string& fruitName) {}
void GameViewController::SprietNullBowl() {}
void GameViewController::SetPipeSlots(int index) {}
void GameViewController::CutPineappleStart() {}
void GameViewController::PullleaveWork() {}
void GameViewController::CutPineappleWork() {}
void GameViewController::CutKiwiStart() {}
void GameViewController::WaterPipeWork() {}
void GameViewController::WashWork() {}
void GameViewController::HandWashKiwi(Transform* hand, Transform* target) {}
engine::Routine GameViewController::WashComplete() { co_return; }
void GameViewController::PeelStart() {}
void GameViewController::PeelWork() {}
void GameViewController::PeelWork2() {}
void GameViewController::CutPeelKiwi() {}
void GameViewController::KiwiTOBowl() {}
void GameViewController::IceFruitStart() {}
void GameViewController::IceFruitClick(Action loaded) {}
void GameViewController::AddMachineStart() {}
void GameViewController::FruitEntry(const std::string& fruit, Transform* stage, int colour, Action firstExtra) {}
void GameViewController::AddStrawberryStart() {}
void GameViewController::AddBlueberryStart() {}
void GameViewController::AddKiwiFruitStart() {}
void GameViewController::AddGrapeStart() {}
void GameViewController::AddPineappleStart() {}
void GameViewController::ChangeSlotPipeAni(int number) {}
void GameViewController::BowlAddInMachine(const std::string& fruitName, Transform* pos, Transform* target, Action action) {}
void GameViewController::AddPipeAniClick(Action actionEnd, Action action) {}
void GameViewController::Juicing(std::vector<std::string> shrink, Transform* stage, Action next, bool advert) {}
void GameViewController::StrawberryLemon() {}
void GameViewController::StrawberrySqueeze() {}
void GameViewController::StarwberryBanana() {}
void GameViewController::PeelingBanana(Transform* banana) {}
void GameViewController::CutBanana() {}
void GameViewController::BananaAddToMachine() {}
void GameViewController::Squeezer(Transform* stage, Action after) {}
void GameViewController::Shaker(engine::SkeletonComponent* shaker, int slotIndex, const std::string& voice, const std::string& sound, const std::string& grows, bool growOutBack, Action after) {}
void GameViewController::GrowExtra(const std::string& name, float scale, float seconds, bool outBack) {}
void GameViewController::BlueberrySqueeze() {}
void GameViewController::BlueberrySalt() {}
void GameViewController::KiwiFruitSalt() {}
void GameViewController::KiwiFruitYogurt() {}
void GameViewController::GrapeCoconut() {}
void GameViewController::GrapeCream() {}
void GameViewController::PineappleSalt() {}
void GameViewController::PineappleSyrup() {}
void GameViewController::JuiceStart() {}
void GameViewController::JuicePipeWork() {}
// The result is 0 whatever `mould` is, so moulds 1 and 3 both give index 0.
int GameViewController::JuiceIndexOf(int mould) const { return 0; }
void GameViewController::RodDec() {}
void GameViewController::IceJuiceStart() {}
void GameViewController::DragRodIce(Action action) {}
void GameViewController::OnPineappleToolHover(CollisionTriggerTool*) {}
void GameViewController::OnChangerod(Transform*) {}
}
