/*
 * Converts points between world, viewport and screen space, and finds the world's main camera.
 * Viewport space is the middle step: the conversions between world and screen chain through it, so
 * each half deals with one change of units. Camera::main asks a cache that searches the world's
 * cameras again only when the world's state version has moved.
 */
#include "engine/camera/camera.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/device/device.h"

namespace engine {

// Width over height of the camera's own part of the screen: the left half of 1920x1080 gives 960 /
// 1080, about 0.89. With no height it falls back to 1, which avoids a division by zero.
float Camera::aspect() const {
    float w = Screen::width() * viewportWidth;
    float h = Screen::height() * viewportHeight;
    return h > 0 ? w / h : 1.0f;
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    // Cameras may be rotated about z (shakes); undo the camera's own transform.
    Vec3 local = transform().InverseTransformPoint(world);
    // Multiplying by the scale turns local units back into world units, so scaling the camera's
    // object does not zoom the view. With half width 10, a point 5 units to the right lands at 5 /
    // 20 + 0.5 = 0.75.
    Vec3 scale = transform().lossyScale();
    float hw = halfWidth(), hh = orthographicSize;
    float vx = hw > 0 ? (local.x * scale.x) / (2 * hw) + 0.5f : 0.5f;
    float vy = hh > 0 ? (local.y * scale.y) / (2 * hh) + 0.5f : 0.5f;
    return {vx, vy, world.z - transform().position().z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    Vec3 scale = transform().lossyScale();
    // A zero scale counts as 1, so the division below stays finite.
    auto safe = [](float s) { return s != 0 ? s : 1.0f; };
    Vec3 local{(viewport.x - 0.5f) * 2 * halfWidth() / safe(scale.x),
               (viewport.y - 0.5f) * 2 * orthographicSize / safe(scale.y), 0};
    Vec3 world = transform().TransformPoint(local);
    // Viewport z is the distance from the camera along world z, the same measure
    // WorldToViewportPoint returns, so it replaces the z the transform gave.
    world.z = transform().position().z + viewport.z;
    return world;
}

// On a screen 800 wide with viewportX and viewportWidth both 0.5, x = 600 gives (600 - 400) / 400
// = 0.5. ViewportToScreenPoint reverses it: 0.5 * 400 + 400 = 600.
Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const {
    float w = Screen::width() * viewportWidth, h = Screen::height() * viewportHeight;
    return {(screen.x - viewportX * Screen::width()) / w,
            (screen.y - viewportY * Screen::height()) / h, screen.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const {
    float w = Screen::width() * viewportWidth, h = Screen::height() * viewportHeight;
    return {viewport.x * w + viewportX * Screen::width(),
            viewport.y * h + viewportY * Screen::height(), viewport.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

void Camera::Bind(ClassBuilder<Camera>& c) {
    c.Field("orthographicSize", &Camera::orthographicSize)
        .Field("depth", &Camera::depth)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("clearColor", &Camera::clearColor)
        .Field("viewportX", &Camera::viewportX)
        .Field("viewportY", &Camera::viewportY)
        .Field("viewportWidth", &Camera::viewportWidth)
        .Field("viewportHeight", &Camera::viewportHeight);
}

namespace {

// The world's main camera, kept until something that could change the answer happens
// (a component added or destroyed, an object switched, a tag changed).
class MainCameraCache : public WorldService {
  public:
    explicit MainCameraCache(World& world) : world_(world) {}
    Camera* Get() {
        // Finding no camera is cached as well, so a world without one is not searched again on
        // each call.
        if (version_ != world_.stateVersion()) {
            camera_ = nullptr;
            for (Camera* c : world_.FindObjectsOfType<Camera>())
                if (c->enabled() && c->gameObject().CompareTag("MainCamera")) {
                    camera_ = c;
                    break;
                }
            version_ = world_.stateVersion();
        }
        return camera_;
    }

  private:
    World& world_;
    // Starts at the largest value, which a world's version is not expected to hold, so the first
    // Get searches.
    uint64_t version_ = ~uint64_t{0};
    Camera* camera_ = nullptr;
};

}  // namespace

Camera* Camera::main() {
    World* w = World::CurrentOrNull();
    return w ? w->Service<MainCameraCache>().Get() : nullptr;
}

}  // namespace engine

ENGINE_REGISTER(engine::Camera)
