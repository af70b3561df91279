/*
 * Checks that a component learns of a press on its own collider, on the frame of the press and on
 * no other. The fixture sets up a screen and a main camera, places unit boxes with a counter on
 * each, and turns world positions into screen positions to press there. A tap then runs whole
 * frames, in which the counters ask during their Update.
 */
#include "engine/physics/pointer_press.h"

#include <gtest/gtest.h>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"

using namespace engine;

namespace {

// Counts the frames on which its object saw a press on its own collider.
struct PressCounter : Component {
    int presses = 0;
    void Update() override {
        if (PressedOnCollider(gameObject().GetComponent<Collider2D>())) ++presses;
    }
};

class PointerPress : public ::testing::Test {
  protected:
    void SetUp() override {
        Screen::SetSize(1080, 1920);
        GameObject* cam = world_.CreateObject("Main Camera");
        // The press goes from the screen back to the world through a camera, and the tag marks
        // this one as the main camera.
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        camera_ = cam->AddComponent<Camera>();
        camera_->orthographicSize = 5;
    }
    // The depth comes from the separate parameter; the z of the position is not used.
    PressCounter* Box(const char* name, Vec3 at, float z = 0) {
        GameObject* o = world_.CreateObject(name);
        o->transform().SetPosition({at.x, at.y, z});
        o->AddComponent<BoxCollider2D>()->size = {1, 1};
        return o->AddComponent<PressCounter>();
    }
    Vec2 Screen(Vec3 at) const { return camera_->WorldToScreenPoint(at).xy(); }
    // The press is queued before the first tick, so that frame sees it go down. Held frames follow
    // without new input, and the release gets a frame of its own, so the next tap starts from a
    // raised pointer.
    void Tap(Vec3 at, int heldFrames = 0) {
        InputSystem& input = world_.Service<InputSystem>();
        input.Press(Screen(at));
        world_.Tick(0.016);
        for (int i = 0; i < heldFrames; ++i) world_.Tick(0.016);
        input.Release(Screen(at));
        world_.Tick(0.016);
    }
    World world_;
    Camera* camera_ = nullptr;
};

}  // namespace

TEST_F(PointerPress, CountsOnlyThePressFrameOnTheOwnColliderEvenUnderAnother) {
    PressCounter* heap = Box("heap", {2, 1}, 0);
    PressCounter* cover = Box("cover", {2, 1}, -1);  // nearer the camera, over the heap
    PressCounter* far = Box("far", {-2, -2});

    Tap({2, 1}, 5);  // held for a while: still one press
    EXPECT_EQ(heap->presses, 1);
    EXPECT_EQ(cover->presses, 1);
    EXPECT_EQ(far->presses, 0);

    // The heap covers x from 1.5 to 2.5, so 2.9 misses it and its count stays at 1.
    Tap({2.9f, 1});  // just outside the heap's box
    EXPECT_EQ(heap->presses, 1);
}

TEST_F(PointerPress, ADisabledColliderOrNoColliderIsNeverPressed) {
    PressCounter* heap = Box("heap", {0, 0});
    heap->gameObject().GetComponent<Collider2D>()->SetEnabled(false);
    PressCounter* bare = world_.CreateObject("bare")->AddComponent<PressCounter>();
    Tap({0, 0});
    EXPECT_EQ(heap->presses, 0);
    EXPECT_EQ(bare->presses, 0);
    // The same tap now counts, which shows that the disabled collider was the reason for the miss
    // and not the position.
    heap->gameObject().GetComponent<Collider2D>()->SetEnabled(true);
    Tap({0, 0});
    EXPECT_EQ(heap->presses, 1);
}
