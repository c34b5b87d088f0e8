// Camera: an orthographic (or perspective) view of the world onto the screen or
// a render texture. Screen points are in pixels from the bottom left of the
// camera's target; viewport points run 0..1 over the camera's rect.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/render/Renderable.h"

namespace engine {

class RenderTexture;

struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};
    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

template <>
struct EnumNames<CameraClearFlags> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{
            {"Skybox", 1}, {"SolidColor", 2}, {"Color", 2}, {"Depth", 3}, {"Nothing", 4}};
        return &n;
    }
};


class Camera : public Behaviour {
public:
    bool orthographic = true;
    float orthographicSize = 5.0f;
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    int cullingMask = -1;
    Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Rect rect{0, 0, 1, 1};  // normalised viewport rectangle on the target
    Ref<RenderTexture> targetTextureRef;

    RenderTexture* targetTexture() const;
    void targetTexture(RenderTexture* rt);

    // The first enabled camera tagged "MainCamera" (null when none).
    static Camera* main();
    // Enabled cameras on active objects, in creation order.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    int pixelWidth() const;
    int pixelHeight() const;
    Rect pixelRect() const;
    float aspect() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;   // z: distance in front of the camera
    Vector3 ScreenToWorldPoint(Vector3 screen) const;  // z: distance in front of the camera
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    // Renders this camera at once into its target texture (the screen when none).
    void Render();

    // The view for draw sources.
    CameraView View() const;
    // World -> normalised device coordinates (-1..1, y up; z: view depth).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    static void Describe(TypeInfo<Camera>& t);

    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;
    uint64_t serial() const { return serial_; }

private:
    uint64_t serial_ = 0;
};

}  // namespace engine
