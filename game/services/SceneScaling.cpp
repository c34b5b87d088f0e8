/*
 * Holds two separate components. One copies a canvas's scale to a world layer once at start. The
 * other is a small state machine: scaleState says at which of three sizes the camera rests, and
 * scaleType says which way it is moving. The wheel is read only at rest; from then on each Update
 * moves the size one step until the next resting size is reached.
 */
#include "game/services/SceneScaling.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace game {

void Native2DLayerScaler::Start() {
    if (!referenceCanvas) return;
    // A canvas scale of 0.01 gives the layer a scale of 1.
    transform()->localScale(referenceCanvas->transform()->localScale() * 100.0f);
}

void Native2DLayerScaler::Describe(engine::TypeInfo<Native2DLayerScaler>& t) {
    t.Field("referenceCanvas", &Native2DLayerScaler::referenceCanvas);
}

REGISTER_COMPONENT(game::Native2DLayerScaler, Behaviour);

void SceneScaleController::Start() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        engine::Debug::LogWarning("SceneScaleController: no main camera; the wheel zoom stays off");
        return;
    }
    // The camera's size at start becomes the middle stop: 5 gives stops at 4.2 and 5.8.
    normalCameraSize = cam->orthographicSize;
    minCameraSize = normalCameraSize - cScaleRange;
    maxCameraSize = normalCameraSize + cScaleRange;
}

void SceneScaleController::Update() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    float size = cam->orthographicSize;
    switch (scaleType) {
        case SceneScaleType::sstNone: {
            const float wheel = engine::Input::GetAxis("Mouse ScrollWheel");
            // A smaller orthographic size shows less of the world, so wheel up zooms in. A turn
            // towards a limit already reached is ignored.
            if (wheel > 0 && scaleState != SceneScaleState::sssShrinked) scaleType = SceneScaleType::sstShrink;
            else if (wheel < 0 && scaleState != SceneScaleState::sstEnlarged) scaleType = SceneScaleType::sstEnlarge;
            break;
        }
        case SceneScaleType::sstShrink:
            size -= cScaleFactor;
            // One wheel turn moves one stop: from enlarged it ends at normal and does not run on
            // to the minimum. A full move of 0.8 takes about 16 frames at 0.05 each.
            if (scaleState == SceneScaleState::sstEnlarged && size <= normalCameraSize) {
                // Snapping to the exact stop keeps rounding and overshoot from adding up over many
                // zooms.
                size = normalCameraSize;
                scaleState = SceneScaleState::sssNormal;
                scaleType = SceneScaleType::sstNone;
            } else if (scaleState == SceneScaleState::sssNormal && size <= minCameraSize) {
                size = minCameraSize;
                scaleState = SceneScaleState::sssShrinked;
                scaleType = SceneScaleType::sstNone;
            }
            break;
        case SceneScaleType::sstEnlarge:
            size += cScaleFactor;
            if (scaleState == SceneScaleState::sssShrinked && size >= normalCameraSize) {
                size = normalCameraSize;
                scaleState = SceneScaleState::sssNormal;
                scaleType = SceneScaleType::sstNone;
            } else if (scaleState == SceneScaleState::sssNormal && size >= maxCameraSize) {
                size = maxCameraSize;
                scaleState = SceneScaleState::sstEnlarged;
                scaleType = SceneScaleType::sstNone;
            }
            break;
    }
    cam->orthographicSize = size;
}

void SceneScaleController::Describe(engine::TypeInfo<SceneScaleController>& t) {
    t.Field("normalCameraSize", &SceneScaleController::normalCameraSize)
        .Field("minCameraSize", &SceneScaleController::minCameraSize)
        .Field("maxCameraSize", &SceneScaleController::maxCameraSize)
        .Field("scaleType", &SceneScaleController::scaleType)
        .Field("scaleState", &SceneScaleController::scaleState);
}

REGISTER_COMPONENT(game::SceneScaleController, Behaviour);

}  // namespace game
