// Canvas: the root of a UI tree. Overlay canvases cover the screen in screen
// pixels and draw after every camera; camera canvases stand on a plane in
// front of their world camera and share its world coordinates (a UI element's
// world position is a world point, as a sprite's is); world-space canvases are
// placed by their own transform. CanvasScaler sets the scale that maps the
// reference resolution onto the screen; CanvasGroup fades and blocks a subtree;
// CanvasRenderer holds what a graphic draws.
//
// Scene fields (Canvas): "renderMode" (0 overlay, 1 camera, 2 world, or the
// names "ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"), "worldCamera"
// (ref to a Camera), "planeDistance" (100), "sortingLayerName", "sortingOrder",
// "overrideSorting", "referencePixelsPerUnit" (100).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class RectTransform;
class Texture;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

template <>
struct EnumNames<RenderMode> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{
            {"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}};
        return &n;
    }
};

class Canvas : public UIBehaviour {
public:
    RenderMode renderMode() const { return renderMode_; }
    void renderMode(RenderMode m) { renderMode_ = m; }
    Camera* worldCamera() const;
    void worldCamera(Camera* c);
    // Distance of a camera canvas's plane from its camera; beyond the camera's
    // far clip plane (e.g. 10000) the canvas is neither drawn nor hit.
    float planeDistance() const { return planeDistance_; }
    void planeDistance(float d) { planeDistance_ = d; }
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void sortingLayerName(const std::string& n) { sortingLayerName_ = n; }
    int sortingLayerID() const;
    // A root canvas's order, or a nested canvas's own order when it overrides sorting.
    int sortingOrder() const { return sortingOrder_; }
    void sortingOrder(int o) { sortingOrder_ = o; }
    bool overrideSorting() const { return overrideSorting_; }
    void overrideSorting(bool o) { overrideSorting_ = o; }
    bool pixelPerfect() const { return pixelPerfect_; }
    void pixelPerfect(bool p) { pixelPerfect_ = p; }
    float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void referencePixelsPerUnit(float v) { referencePixelsPerUnit_ = v; }
    // Screen pixels per canvas unit (set by a CanvasScaler; 1 otherwise).
    float scaleFactor() const;
    void scaleFactor(float s) { scaleFactor_ = s > 0 ? s : 1.0f; }

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The canvas whose sort key this canvas's graphics use (itself when root or overriding).
    const Canvas* sortingCanvas() const;
    RectTransform* rectTransform() const;
    // The camera that turns screen points into this canvas's world: none for overlay.
    Camera* eventCamera() const;
    // Whether a camera canvas lies inside its camera's clip planes (always true otherwise).
    bool planeVisible() const;
    // The pixel size the canvas covers: the screen, or its camera's target.
    Vector2 pixelSize() const;
    int registrationOrder() const { return registration_; }

    // Places a root canvas: size from the screen and scale factor, and for a
    // camera canvas the plane in front of its camera. The UI calls it before
    // input and before drawing.
    void UpdatePlacement();
    // Brings every canvas, rect and layout up to date at once.
    static void ForceUpdateCanvases();

    static void Describe(TypeInfo<Canvas>& t);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100.0f;
    std::string sortingLayerName_ = "Default";
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    bool pixelPerfect_ = false;
    float referencePixelsPerUnit_ = 100.0f;
    float scaleFactor_ = 1.0f;
    int registration_ = 0;
};

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

template <>
struct EnumNames<ScaleMode> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{
            {"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}, {"ConstantPhysicalSize", 2}};
        return &n;
    }
};
template <>
struct EnumNames<ScreenMatchMode> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}};
        return &n;
    }
};

// Sets its root canvas's scale factor. The default scales the reference
// resolution 768 x 1136 to the screen, matching width (0) or height (1) or a blend:
//   scale = 2 ^ lerp(log2(w / 768), log2(h / 1136), matchWidthOrHeight)
class CanvasScaler : public UIBehaviour {
public:
    ScaleMode uiScaleMode() const { return uiScaleMode_; }
    void uiScaleMode(ScaleMode m) { uiScaleMode_ = m; }
    Vector2 referenceResolution() const { return referenceResolution_; }
    void referenceResolution(Vector2 r) { referenceResolution_ = r; }
    ScreenMatchMode screenMatchMode() const { return screenMatchMode_; }
    void screenMatchMode(ScreenMatchMode m) { screenMatchMode_ = m; }
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void matchWidthOrHeight(float m) { matchWidthOrHeight_ = Mathf::Clamp01(m); }
    float scaleFactor() const { return scaleFactor_; }
    void scaleFactor(float s) { scaleFactor_ = s; }
    float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void referencePixelsPerUnit(float v) { referencePixelsPerUnit_ = v; }

    // The factor for a screen of this size.
    float ComputeScaleFactor(Vector2 screenSize) const;
    // Applies the factor to the canvas on this object (root canvases only).
    void Handle();

    static void Describe(TypeInfo<CanvasScaler>& t);

    void OnEnable() override { Handle(); }
    void OnDisable() override;

private:
    ScaleMode uiScaleMode_ = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution_{768, 1136};
    ScreenMatchMode screenMatchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight_ = 0.0f;
    float scaleFactor_ = 1.0f;
    float referencePixelsPerUnit_ = 100.0f;
};

// Fades and gates the graphics and selectables below it: alpha multiplies the
// drawn alpha of every UI graphic in the subtree (sprites and other world
// renderers are not affected); interactable off makes selectables ignore input;
// blocksRaycasts off lets UI rays pass through. ignoreParentGroups stops the
// groups above from counting.
class CanvasGroup : public Behaviour, public ICanvasRaycastFilter {
public:
    float alpha() const { return alpha_; }
    void alpha(float a) { alpha_ = Mathf::Clamp01(a); }
    bool interactable() const { return interactable_; }
    void interactable(bool v) { interactable_ = v; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void blocksRaycasts(bool v) { blocksRaycasts_ = v; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void ignoreParentGroups(bool v) { ignoreParentGroups_ = v; }

    bool IsRaycastLocationValid(Vector2, Camera*) override { return blocksRaycasts_; }

    // Product of the alphas of the enabled groups over `go` (itself included).
    static float GroupAlpha(const GameObject* go);
    // False when an enabled group over `go` is not interactable.
    static bool GroupsAllowInteraction(const GameObject* go);

    static void Describe(TypeInfo<CanvasGroup>& t);

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

// Marks a canvas as a target of UI rays. Every root canvas is hit-tested; a
// disabled GraphicRaycaster on the canvas object turns that off.
class GraphicRaycaster : public Behaviour {
public:
    bool ignoreReversedGraphics = true;
    static void Describe(TypeInfo<GraphicRaycaster>& t);
};

// What one UI object draws: a mesh in the object's local space, its texture
// and material, a colour and alpha that multiply the vertex colours, and a
// cull flag. Graphics fill it in their rebuild; custom code may set a mesh of
// its own after that (SetMesh copies the mesh).
class CanvasRenderer : public Component {
public:
    void SetMesh(const Mesh* mesh);
    void SetVertices(const std::vector<UIVertex>& verts, const std::vector<int>& indices);
    void Clear();
    bool hasMesh() const { return !indices_.empty(); }
    const std::vector<UIVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

    int materialCount() const { return materialCount_; }
    void materialCount(int n) { materialCount_ = n < 0 ? 0 : n; }
    void SetMaterial(Material* m, int index);
    void SetMaterial(Material* m, Texture* tex) { SetMaterial(m, 0); SetTexture(tex); }
    Material* GetMaterial(int index = 0) const;
    void SetTexture(Texture* t);
    Texture* GetTexture() const;

    Color GetColor() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    float GetAlpha() const { return color_.a; }
    void SetAlpha(float a) { color_.a = a; }
    bool cull() const { return cull_; }
    void cull(bool c) { cull_ = c; }
    // Draw index within its canvas, set by the last draw or ray pass (-1: not drawn).
    int absoluteDepth() const { return depth_; }
    void absoluteDepth(int d) { depth_ = d; }

    static void Describe(TypeInfo<CanvasRenderer>&) {}

private:
    std::vector<UIVertex> vertices_;
    std::vector<int> indices_;
    std::vector<Ref<Material>> materials_;
    int materialCount_ = 0;
    Ref<Texture> texture_;
    Color color_ = Color::white();
    bool cull_ = false;
    int depth_ = -1;
};

}  // namespace engine
