/*
 * Keeps foam blobs on a set of grid points, with a map from point key to blob recording which
 * points are taken. Add and Remove both bring the world position into the container's space and
 * walk the points passed in, so they must be given the same points for the keys to match. The map
 * changes at once, while the visible growing and shrinking runs on in tweens; an object therefore
 * outlives its entry until RemoveAnim's tween destroys it.
 */
#include "game/tools/FoamGrid.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "game/tools/PaintCompleteChecker.h"
#include "game/tools/PaintToolCommon.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

namespace {
// Ignores z, so the depth offset that stacks the blobs has no effect on reach.
float Distance2D(Vector2 q, Vector3 p) {
    const float dx = q.x - p.x, dy = q.y - p.y;
    return std::sqrt(dx * dx + dy * dy);
}
}  // namespace

std::string FoamGrid::Key(Vector2 p) { return FloatKeyText(p.x) + "-" + FloatKeyText(p.y); }

void FoamGrid::Add(const std::vector<Vector2>& points, float reach, Vector3 worldPos, const AddSettings& s,
                   const std::function<bool()>& afterEach) {
    if (!s.container || !s.foamTemplate) return;
    const Vector3 p = s.container->InverseTransformPoint(worldPos);
    // Copied: a listener of the completion may change the grid.
    const std::vector<Vector2> grid = points;
    for (const Vector2& q : grid) {
        const std::string key = Key(q);
        // An entry whose reference has gone empty counts as free and gets a new blob.
        if (auto it = foams.find(key); it != foams.end() && it->second) continue;
        // Strict comparison: a reach of 0 lays nothing, even exactly on a point.
        if (!(Distance2D(q, p) < reach)) continue;
        engine::GameObject* blob = engine::Instantiate(s.foamTemplate, s.container, false);
        engine::Transform* t = blob->transform();
        t->localScale({0, 0, 0});
        const float rx = engine::Random::Range(-s.randomOffset, s.randomOffset);
        const float ry = engine::Random::Range(-s.randomOffset, s.randomOffset);
        // Each newer blob lies in front of the older ones.
        t->localPosition({q.x + rx, q.y + ry, -0.01f * s.container->childCount()});
        // Only the template's x scale is used, for a uniform size: with x = 1 and randomScale =
        // 0.5 blobs end between 0.5 and 1.5.
        const float scale = s.foamTemplate->transform()->localScale().x + engine::Random::Range(-s.randomScale, s.randomScale);
        auto grow = engine::tween::Scale(t, scale, 0.3f);
        if (s.breathe) {
            engine::Ref<engine::Transform> ref = t;
            grow.OnComplete([ref, scale] {
                if (!ref) return;
                // Relative to the grown size, so it has to wait for the growth to end: a blob of
                // scale 1 swings between 1 and 1.2, one second each way.
                engine::tween::Scale(ref.get(), 0.2f * scale, 1.0f)
                    .SetRelative(true)
                    .SetLoops(-1, engine::LoopType::Yoyo)
                    .SetEase(engine::Ease::InOutSine);
            });
        }
        // Recorded before afterEach runs, so a count taken there includes this blob.
        foams[key] = t;
        painttool::PlayEffect(s.sound, s.soundPath);
        if (afterEach && !afterEach()) return;
    }
}

void FoamGrid::RemoveAnim(engine::Transform* blob, RemoveStyle style, const engine::Ref<engine::AudioClip>& sound,
                          const std::string& soundPath) {
    if (!blob) return;
    painttool::PlayEffect(sound, soundPath);
    // An endless yoyo left running would work against the shrinking below.
    engine::tween::Kill(blob);  // the breathing stops
    engine::Ref<engine::GameObject> go = blob->gameObject();
    auto destroy = [go] {
        if (go) engine::Object::Destroy(go.get());
    };
    if (style == RemoveStyle::SinkAndShrink) {
        engine::tween::MoveY(blob, -0.3f, 0.3f).SetRelative(true);
        engine::tween::Scale(blob, 0.0f, 0.3f).OnComplete(destroy);
    } else {
        engine::tween::Scale(blob, 0.0f, 0.25f).OnComplete(destroy);
    }
}

int FoamGrid::Remove(const std::vector<Vector2>& points, engine::Transform* container, Vector3 worldPos, float radius,
                     RemoveStyle style, const engine::Ref<engine::AudioClip>& sound, const std::string& soundPath,
                     const std::function<bool()>& chance) {
    if (!container) return 0;
    const Vector3 p = container->InverseTransformPoint(worldPos);
    int removed = 0;
    for (const Vector2& q : points) {
        auto it = foams.find(Key(q));
        if (it == foams.end()) continue;
        if (!(Distance2D(q, p) < radius)) continue;
        // Asked just for blobs in range; a refused blob stays and can be drawn again on the next
        // call.
        if (chance && !chance()) continue;
        RemoveAnim(it->second.get(), style, sound, soundPath);
        foams.erase(it);
        ++removed;
    }
    return removed;
}

}  // namespace game
