// Frame cost of the animation runtimes: skeletons and armatures advancing and
// posing, and their draw items for one camera.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/anim/Armature.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderable.h"
#include "engine/testing/Harness.h"

namespace {

// A chain of `bones` bones, one slot with a placeholder attachment per bone,
// and a looping animation that turns and moves every bone.
std::string SkeletonJson(int bones) {
    // Four pieces grow side by side: bones, slots, skin entries and timelines. Only the bones open
    // their own bracket here, with the root b0 already in place; the closing brackets come in the
    // return.
    std::string b = R"([{"name": "b0"})", s, sk, tl;
    // Each bone hangs from the one before it, so the chain is as deep as it is long and a turn of
    // b0 carries through to the last bone.
    for (int i = 1; i < bones; ++i)
        b += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string(i - 1) + R"(", "x": 0.1})";
    for (int i = 0; i < bones; ++i) {
        std::string n = std::to_string(i);
        // A comma goes before every entry but the first, since JSON allows none at the end.
        if (i) s += ", ", sk += ", ", tl += ", ";
        s += R"({"name": "s)" + n + R"(", "bone": "b)" + n + R"(", "attachment": "a"})";
        // Every slot gets two attachments of different widths, but only s0 has a timeline that
        // swaps them, at half a second.
        sk += R"("s)" + n + R"(": {"a": {"width": 0.1, "height": 0.1}, "b": {"width": 0.2, "height": 0.1}})";
        // The angle returns to 0 at the end of the second, so the turn loops without a jump.
        tl += R"("b)" + n + R"(": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 20}, {"time": 1, "angle": 0}],
                 "translate": [{"time": 0, "x": 0.1, "y": 0}, {"time": 1, "x": 0.1, "y": 0.05}]})";
    }
    return R"({"bones": )" + b + R"(], "slots": [)" + s + R"(], "skins": {"default": {)" + sk +
           R"(}}, "animations": {"idle": {"duration": 1, "bones": {)" + tl +
           R"(}, "slots": {"s0": {"attachment": [{"time": 0, "name": "a"}, {"time": 0.5, "name": "b"}]}}}}})";
}

// Unlike the skeleton's chain, the bones here all hang from the root, so the hierarchy is two
// levels deep whatever the count. Ten slots give eleven bones, and only s0 switches its display.
std::string ArmatureJson(int slots) {
    std::string b = R"([{"name": "root"})", s, tl;
    for (int i = 0; i < slots; ++i) {
        std::string n = std::to_string(i);
        b += R"(, {"name": "b)" + n + R"(", "parent": "root", "x": )" + std::to_string(0.1 * i) + "}";
        if (i) s += ", ", tl += ", ";
        s += R"({"name": "s)" + n + R"(", "bone": "b)" + n +
             R"(", "displays": [{"name": "d0", "width": 0.1, "height": 0.1}, {"name": "d1", "width": 0.1, "height": 0.2}]})";
        tl += R"("b)" + n + R"(": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]})";
    }
    return R"({"bones": )" + b + R"(], "slots": [)" + s + R"(], "animations": [{"name": "work", "duration": 1, "playTimes": 0, "bones": {)" +
           tl + R"(}, "slots": {"s0": {"displayIndex": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]}}}]})";
}

void BM_FrameWithSkeletons(benchmark::State& state) {
    engine::testing::Harness h;
    // Parsed once and shared by all the skeletons, so the JSON costs nothing inside the timed
    // loop.
    auto* data = engine::SkeletonData::FromJson(SkeletonJson(20), "bench");
    for (int i = 0; i < state.range(0); ++i) {
        auto* sk = engine::GameObject::Create("sk")->AddComponent<engine::SkeletonAnimation>();
        sk->skeletonDataAsset = data;
        sk->state().SetAnimation(0, "idle", true);
    }
    // One frame runs untimed, which keeps any work done only on the first frame out of the figure.
    h.Step(1);
    for (auto _ : state) h.Step(1);
    // An item is one skeleton for one frame: with 200 skeletons, each iteration counts 200.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithSkeletons)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_FrameWithArmatures(benchmark::State& state) {
    engine::testing::Harness h;
    // Ten slots against the skeletons' twenty bones, so the per-item rates of the two benchmarks
    // compare objects of different sizes.
    auto* data = engine::ArmatureData::FromJson(ArmatureJson(10), "bench");
    for (int i = 0; i < state.range(0); ++i) {
        auto* arm = engine::GameObject::Create("arm")->AddComponent<engine::Armature>();
        arm->armatureData = data;
        // The data is assigned first, because "work" is a name from that data.
        arm->Play("work", 0);
    }
    h.Step(1);
    for (auto _ : state) h.Step(1);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithArmatures)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// Times Submit alone. No frame is stepped here, so the skeletons hold one pose and the figure
// leaves out animation.
void BM_SkeletonDrawItems(benchmark::State& state) {
    engine::testing::Harness h;
    auto* data = engine::SkeletonData::FromJson(SkeletonJson(20), "bench");
    std::vector<engine::SkeletonAnimation*> all;
    for (int i = 0; i < state.range(0); ++i) {
        auto* sk = engine::GameObject::Create("sk")->AddComponent<engine::SkeletonAnimation>();
        sk->skeletonDataAsset = data;
        // Set up by hand, as no frame runs in this benchmark to do it.
        sk->Initialize(true);
        all.push_back(sk);
    }
    engine::CameraView view;
    engine::DrawList list;
    for (auto _ : state) {
        // Emptied on each pass; otherwise the list would grow with the iteration count and the
        // passes would not be alike.
        list.Clear();
        for (auto* sk : all) sk->Submit(view, list);
        benchmark::DoNotOptimize(list.size());
    }
    // The 20 must match the bone count given to SkeletonJson above, one quad per slot: 200
    // skeletons make 4000 quads a pass.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 20);  // quads
}
BENCHMARK(BM_SkeletonDrawItems)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
