#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/world.h"
#include "engine/math/mat4.h"
#include "engine/render/render_target.h"

namespace engine {

class Camera;
class Drawable;
class ScreenDrawable;

// Draws the world once per frame, in the Render phase, into whatever target the front end
// gave it (none: nothing is drawn, which is how plain logic tests run).
//
// A frame: the target is cleared to black; every enabled camera draws in rising depth (equal
// depths keep the order the cameras were made in), first filling its viewport with its
// background colour when it clears, then the active and enabled drawables its culling mask
// lets through, back to front by sorting layer, order in layer, then depth (larger z first);
// last, every active and enabled screen drawable in rising screenOrder() with a context in
// screen pixels.
class Renderer : public WorldService {
  public:
    explicit Renderer(World& world);
    ~Renderer() override;

    static Renderer& Get() { return World::Current().Service<Renderer>(); }

    void SetTarget(RenderTarget* target) { target_ = target; }
    RenderTarget* target() const { return target_; }

    // Draws the frame now; the Render phase calls it once per frame.
    void DrawFrame();

    struct FrameStats {
        int cameras = 0;
        int drawables = 0;  // draws made, summed over the cameras
        int screenDrawables = 0;
        int geometryCalls = 0;
        int blitCalls = 0;
    };
    const FrameStats& lastFrame() const { return stats_; }

    // World units to target pixels (top left origin) through a camera, the same mapping as
    // Camera::WorldToScreenPoint scaled from the screen to the target.
    static Mat4 WorldToTarget(const Camera& camera, int targetWidth, int targetHeight);
    // Screen pixels (bottom left origin) to target pixels.
    static Mat4 ScreenToTarget(int targetWidth, int targetHeight);

  private:
    struct SortedDrawable {
        Drawable* drawable;
        int layer;
        int order;
        float z;
        int group;  // 0 outside a sorting group; otherwise the group's number this frame
        int innerLayer;
        int innerOrder;
        float innerZ;
        uint32_t sequence;  // the order found, so equal keys draw the same way every frame
    };

    void CollectDrawables();
    // fillsBackground: false for the camera whose background already cleared the frame.
    void DrawCamera(Camera& camera, bool fillsBackground);
    void DrawScreen();

    World& world_;
    int hook_ = 0;
    RenderTarget* target_ = nullptr;
    FrameStats stats_;
    std::vector<SortedDrawable> drawables_;  // kept between frames for their capacity
    std::vector<Camera*> cameras_;
    std::vector<ScreenDrawable*> screenDrawables_;
};

}  // namespace engine
