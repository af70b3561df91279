/*
 * Checks where a tool is placed when the main camera reads the finger but an overlay camera of
 * another size draws the tool. Activating the tool finds both cameras and locks it, so tests
 * unlock it before moving it. Each move then reads the current finger position, shifts the tool
 * and updates its moving flag. The tests also cover a missing overlay, the lock and the inverse
 * lookup from tool to finger.
 */
#include "game/tools/Tool.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr double kFrame = 1.0 / 60;

// Drives the tool the way chores do: every frame the finger is held, MoveTool.
class FingerFollower : public engine::Component {
  public:
    explicit FingerFollower(Tool& tool) : tool_(tool) {}
    void Update() override {
        // No call is made without a finger down, so the moving flag is only refreshed during a
        // hold.
        if (engine::Input::GetMouseButton(0)) tool_.MoveTool();
    }

  private:
    Tool& tool_;
};

// A main camera with an overlay camera as its first child, and a tool built inactive.
class ToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Screen::SetSize(1080, 1920);
        GameObject* mainObject = world_.CreateObject("Main Camera");
        mainObject->SetTag("MainCamera");
        mainObject->transform().SetPosition({0, 0, -10});
        main_ = mainObject->AddComponent<Camera>();
        main_->orthographicSize = 10;
        // As a child of the main camera it moves along with it, so both views share a centre.
        GameObject* overlayObject = world_.CreateObject("Overlay Camera", &mainObject->transform());
        overlay_ = overlayObject->AddComponent<Camera>();
        overlay_->orthographicSize = 5;
        overlay_->depth = 1;

        toolObject_ = world_.CreateObject("Water gun");
        toolObject_->SetActive(false);
        tool_ = toolObject_->AddComponent<Tool>();
    }

    void Activate() {
        toolObject_->SetActive(true);
        // Must follow the activation, which locks the tool again each time.
        tool_->DisableMove(false);
    }
    void Frame() { world_.Tick(kFrame); }
    engine::InputSystem& input() { return world_.Service<engine::InputSystem>(); }
    // The screen point a finger over this main-world point is at.
    Vec2 FingerOver(Vec3 mainWorld) const { return main_->WorldToScreenPoint(mainWorld).xy(); }

    engine::World world_;
    Camera* main_ = nullptr;
    Camera* overlay_ = nullptr;
    GameObject* toolObject_ = nullptr;
    Tool* tool_ = nullptr;
};

TEST_F(ToolTest, TheToolSitsUnderTheFingerAsTheOverlayCameraDrawsIt) {
    // The finger's offset from the camera is scaled by overlay size over main size. In the last
    // case (5, 1) is (2, 3) from the camera at (3, -2); times 9/6 that is (3, 4.5), which lands at
    // (6, 2.5).
    struct Case {
        const char* name;
        float mainSize, overlaySize;
        Vec3 cameraAt, finger, expected;
    };
    const Case cases[] = {
        {"overlay half the size", 10, 5, {0, 0, -10}, {4, 2}, {2, 1}},
        {"equal sizes", 7, 7, {0, 0, -10}, {4, 2}, {4, 2}},
        {"moved camera, larger overlay", 6, 9, {3, -2, -10}, {5, 1}, {6, 2.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main_->orthographicSize = c.mainSize;
        overlay_->orthographicSize = c.overlaySize;
        main_->transform().SetPosition(c.cameraAt);
        // Switched off and on again so that every case goes through the camera lookup afresh.
        toolObject_->SetActive(false);
        Activate();
        ASSERT_EQ(tool_->overlayCamera.Get(), overlay_);

        input().Press(FingerOver(c.finger));
        // The tick lets the input take in the press before the tool asks for the finger's
        // position.
        Frame();
        tool_->MoveTool();
        const Vec3 at = toolObject_->transform().position();
        EXPECT_NEAR(at.x, c.expected.x, 1e-4);
        EXPECT_NEAR(at.y, c.expected.y, 1e-4);
        EXPECT_EQ(at.z, 0);
        // What the overlay camera draws there is under the finger, to the pixel.
        const Vec2 drawnAt = overlay_->WorldToScreenPoint(at).xy();
        EXPECT_NEAR(drawnAt.x, FingerOver(c.finger).x, 1e-2);
        EXPECT_NEAR(drawnAt.y, FingerOver(c.finger).y, 1e-2);
        // And a bot asking where to put the finger for that spot gets the same point back.
        const Vec2 finger = tool_->FingerPointFor(at);
        EXPECT_NEAR(finger.x, FingerOver(c.finger).x, 1e-2);
        EXPECT_NEAR(finger.y, FingerOver(c.finger).y, 1e-2);
        input().Release(FingerOver(c.finger));
        Frame();
    }
}

TEST_F(ToolTest, TheOverlayCameraIsAlwaysTheMainCamerasFirstChild) {
    GameObject* stray = world_.CreateObject("Stray Camera");
    // A wrong camera assigned beforehand must be replaced on activation, not kept.
    tool_->overlayCamera = stray->AddComponent<Camera>();
    Activate();
    EXPECT_EQ(tool_->mainCamera.Get(), main_);
    EXPECT_EQ(tool_->overlayCamera.Get(), overlay_);
}

TEST_F(ToolTest, WithoutAnOverlayCameraTheFingersPointIsUsedAsItIs) {
    world_.Destroy(&overlay_->gameObject());
    // Lets a frame pass after the destruction, before activation looks for the overlay.
    Frame();
    Activate();
    EXPECT_EQ(tool_->overlayCamera.Get(), nullptr);
    input().Press(FingerOver({4, 2}));
    Frame();
    tool_->MoveTool();
    EXPECT_NEAR(toolObject_->transform().position().x, 4, 1e-4);
    EXPECT_NEAR(toolObject_->transform().position().y, 2, 1e-4);
}

TEST_F(ToolTest, ALockedToolStaysPutAndSaysSoEveryCall) {
    toolObject_->transform().SetPosition({1, 1, 0});
    // Calls SetActive directly because Activate would unlock the tool.
    toolObject_->SetActive(true);  // every activation locks it
    ASSERT_TRUE(tool_->CheckDisableMove());
    input().Press(FingerOver({4, 2}));
    Frame();
    engine::LogCapture log;
    // Raised by hand to show that a locked call clears it, not merely leaves it alone.
    tool_->isMoving = true;
    tool_->MoveTool();
    tool_->MoveTool();
    EXPECT_FALSE(tool_->isMoving);
    EXPECT_EQ(toolObject_->transform().position(), (Vec3{1, 1, 0}));
    int lines = 0;
    for (const auto& line : log.Lines())
        lines += line.level == engine::LogLevel::Error && line.text == "DisableMove is : True";
    EXPECT_EQ(lines, 2);

    tool_->DisableMove(false);
    // The finger is still down at (4, 2), so the unlocked tool moves from (1, 1) to (2, 1) and the
    // flag comes on.
    tool_->MoveTool();
    EXPECT_TRUE(tool_->isMoving);
    toolObject_->SetActive(false);
    toolObject_->SetActive(true);
    EXPECT_TRUE(tool_->CheckDisableMove());
}

TEST_F(ToolTest, IsMovingOnlyWhileTheFingerMovesAndTheFirstMoveFlattensTheTool) {
    toolObject_->AddComponent<FingerFollower>(*tool_);
    // The finger at (4, 2) halves to (2, 1) with sizes 10 and 5, so x and y already match and only
    // the change in z can count as movement.
    toolObject_->transform().SetPosition({2, 1, 5});  // right under the finger, but not at z 0
    Activate();
    input().Press(FingerOver({4, 2}));
    Frame();
    EXPECT_TRUE(tool_->isMoving);
    EXPECT_EQ(toolObject_->transform().position().z, 0);
    Frame();  // held still
    EXPECT_FALSE(tool_->isMoving);
    input().Move(FingerOver({4.5f, 2}));
    Frame();
    EXPECT_TRUE(tool_->isMoving);
    // 4.5 times 5/10.
    EXPECT_NEAR(toolObject_->transform().position().x, 2.25f, 1e-4);
    Frame();
    EXPECT_FALSE(tool_->isMoving);
}

}  // namespace
