// One fixed physics step with 200 dynamic bodies falling through a field of 500
// static colliders (pegs, floor and walls), contacts and transform sync included.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

struct Field {
    std::vector<GameObject*> pieces;
    std::vector<Vector3> starts;

    Field() {
        // 497 pegs in staggered rows, then a floor and two walls: 500 static colliders.
        int pegs = 0;
        for (int row = 0; pegs < 497; ++row)
            for (int col = 0; col < 25 && pegs < 497; ++col, ++pegs) {
                GameObject* g = GameObject::Create("peg");
                g->transform()->position({-12.0f + col + (row % 2) * 0.5f, 1.0f + row * 0.9f, 0});
                if (pegs % 2) g->AddComponent<CircleCollider2D>()->radius(0.15f);
                else g->AddComponent<BoxCollider2D>()->size({0.3f, 0.3f});
            }
        auto wall = [](Vector3 p, Vector2 size) {
            GameObject* g = GameObject::Create("wall");
            g->transform()->position(p);
            g->AddComponent<BoxCollider2D>()->size(size);
        };
        wall({0, -0.5f, 0}, {28, 1});
        wall({-13.5f, 10, 0}, {1, 22});
        wall({13.5f, 10, 0}, {1, 22});
        // 200 pieces of three shapes above the field.
        for (int i = 0; i < 200; ++i) {
            GameObject* g = GameObject::Create("piece");
            Vector3 p{-11.5f + (i % 40) * 0.58f, 20.0f + (i / 40) * 0.6f, 0};
            g->transform()->position(p);
            switch (i % 3) {
                case 0: g->AddComponent<CircleCollider2D>()->radius(0.18f); break;
                case 1: g->AddComponent<BoxCollider2D>()->size({0.3f, 0.3f}); break;
                default: g->AddComponent<CapsuleCollider2D>()->size({0.15f, 0.4f}); break;
            }
            g->AddComponent<Rigidbody2D>();
            pieces.push_back(g);
            starts.push_back(p);
        }
    }

    // Back to the top with no speed, so that the field never settles into sleep.
    void Reset() {
        for (size_t i = 0; i < pieces.size(); ++i) {
            pieces[i]->transform()->position(starts[i]);
            pieces[i]->GetComponent<Rigidbody2D>()->velocity({0, 0});
        }
    }
};

void BM_PhysicsStep_200Dynamic_500Static(benchmark::State& state) {
    engine::testing::Harness h;
    Field field;
    Physics2D::Simulate(0.02f);
    int steps = 0;
    for (auto _ : state) {
        if (++steps % 200 == 0) {  // four seconds of play: the pieces have landed
            state.PauseTiming();
            field.Reset();
            Physics2D::SyncTransforms();
            state.ResumeTiming();
        }
        Physics2D::Simulate(0.02f);
    }
    state.counters["bodies"] = 200;
    state.counters["static"] = 500;
}
BENCHMARK(BM_PhysicsStep_200Dynamic_500Static)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
