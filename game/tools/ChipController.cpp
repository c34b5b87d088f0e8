#include "game/tools/ChipController.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace game {

using engine::Vector3;

namespace {
constexpr float kStep = 0.2f;    // height of one chip
constexpr float kDepth = -0.1f;  // each chip nearer the viewer
constexpr int kMaxChips = 20;
}  // namespace

Vector3 ChipController::LayoutPosition(int index) {
    return Vector3{0, kStep * index, kDepth * (index + 1)};
}

void ChipController::PruneDead() {
    // Chips destroyed by someone else leave the pile rather than break it.
    chips.erase(std::remove_if(chips.begin(), chips.end(), [](const engine::Ref<engine::Transform>& c) { return !c; }),
                chips.end());
}

void ChipController::Record(engine::Transform* chip) { posDic[chip->id()] = chip->localPosition(); }

void ChipController::RebuildPositions() {
    posDic.clear();
    for (auto& c : chips)
        if (c) Record(c.get());
}

engine::GameObject* ChipController::AddAChip() {
    PruneDead();
    for (auto& c : chips)
        if (!c->gameObject()->activeSelf()) return c->gameObject();
    if (!chipPerfab) {
        engine::Debug::LogError("ChipController.AddAChip: no chip template");
        return nullptr;
    }
    int n = static_cast<int>(chips.size());
    Vector3 at = transform()->position() + Vector3{0, kStep * n, 0};
    engine::GameObject* chip = engine::Instantiate(chipPerfab.get(), at, engine::Quaternion::identity(), transform());
    engine::Transform* t = chip->transform();
    t->localPosition(t->localPosition() + Vector3{0, 0, kDepth * (n + 1)});
    chips.push_back(t);
    Record(t);
    return chip;
}

void ChipController::AddAthing(engine::GameObject* thing) {
    if (!thing) return;
    PruneDead();
    engine::Transform* t = thing->transform();
    int n = static_cast<int>(chips.size());
    t->SetParent(transform(), true);
    t->localPosition(Vector3{0, kStep * n, 0});
    t->localPosition(t->localPosition() + Vector3{0, 0, kDepth * (n + 1)});
    chips.push_back(t);
    Record(t);
    thing->SetActive(false);
}

void ChipController::RemoveAChip(engine::Transform* chip) {
    if (!chip) return;
    auto it = std::find_if(chips.begin(), chips.end(),
                           [chip](const engine::Ref<engine::Transform>& c) { return c.get() == chip; });
    if (it != chips.end()) chips.erase(it);
    engine::Object::Destroy(chip->gameObject());
}

engine::Routine ChipController::SortChips() {
    PruneDead();
    posDic.clear();
    for (size_t k = 0; k < chips.size(); ++k) chips[k]->localPosition(LayoutPosition(static_cast<int>(k)));
    RebuildPositions();
    co_await engine::NextFrame();
}

engine::Routine ChipController::UpDownShake() {
    PruneDead();
    if (static_cast<int>(chips.size()) > kMaxChips) {
        engine::Ref<engine::Transform> bottom = chips.front();
        chips.erase(chips.begin());
        engine::Object::Destroy(bottom->gameObject());
        // Each chip keeps its height; the bottom place stays empty.
        for (size_t k = 0; k < chips.size(); ++k) {
            float i = static_cast<float>(k + 1);
            chips[k]->localPosition(Vector3{0, kStep * i, kDepth * i});
        }
        RebuildPositions();
    }
    if (chips.empty()) co_return;
    // The pile as it stands now: chips taken away during the wobble are skipped.
    std::vector<engine::Ref<engine::Transform>> pile = chips;
    int n = static_cast<int>(pile.size());
    for (int k = n - 1; k >= 0; --k) {
        engine::Transform* chip = pile[k].get();
        if (chip) {
            auto found = posDic.find(chip->id());
            Vector3 rest = found != posDic.end() ? found->second : chip->localPosition();
            chip->localPosition(rest);
            float power = -1.5f * shakescale * static_cast<float>(k) / static_cast<float>(n);
            engine::tween::LocalJump(chip, rest, power, 1, 0.4f);
        }
        auto wait = engine::Seconds(0.02f);
        co_await wait;
    }
}

void ChipController::Describe(engine::TypeInfo<ChipController>& t) {
    t.Field("chips", &ChipController::chips)
        .Field("chipPerfab", &ChipController::chipPerfab)
        .Field("shakescale", &ChipController::shakescale);
    t.Message("AddAChip", static_cast<engine::GameObject* (ChipController::*)()>(&ChipController::AddAChip));
    t.Message("AddAthing", &ChipController::AddAthing);
    t.Message("RemoveAChip", &ChipController::RemoveAChip);
    t.Message("SortChips", &ChipController::SortChips);
    t.Message("UpDownShake", &ChipController::UpDownShake);
    t.Message("LeftRightShake", &ChipController::LeftRightShake);
}

}  // namespace game

REGISTER_COMPONENT(game::ChipController, Behaviour);
