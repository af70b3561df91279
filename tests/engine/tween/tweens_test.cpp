/*
 * Runs tween shortcuts in a test world and compares the animated values with ones worked out by
 * hand. A test starts a tween on a transform, a component or a getter and setter pair, then steps
 * time with Frames(count, seconds), and the value changes only as those frames run. Where a test
 * names no ease, the expected values are those of a linear one. The later tests cover what
 * surrounds the motion: which object a tween belongs to, when its start and ease are fixed, and
 * which world moves it.
 */
#include "engine/tween/tweens.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/camera/camera.h"
#include "engine/math/quat.h"
#include "tests/engine/tween/tween_fixture.h"

using namespace engine;
using tween_testing::TweenTest;

namespace {

// Compares axis by axis, so a failure shows which axis is off. An eps of 0 demands exact equality.
void ExpectVec(Vec3 actual, Vec3 expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// A component of the kind other engine files add shortcuts for: one tweenable field.
class Gauge : public Component {
  public:
    float fill = 0;
    // Counts setter calls. A fill of 0 alone could not tell a tween that never wrote from one that
    // wrote its start value.
    int writes = 0;
};

// The getter and setter are free functions because FillTo passes them to Property as template
// arguments.
float Fill(Gauge& g) {
    return g.fill;
}
void SetFill(Gauge& g, float v) {
    g.fill = v;
    ++g.writes;
}

}  // namespace

// Added to Tweens the way another engine file adds a shortcut for its own component.
namespace engine::Tweens {
Tween FillTo(Gauge& gauge, float to, float duration) {
    return Property<Fill, SetFill>(gauge, to, duration);
}
}  // namespace engine::Tweens

using ShortcutTest = TweenTest;

TEST_F(ShortcutTest, TransformShortcutsReachTheirEndsAndLeaveOtherAxesAlone) {
    // One row per shortcut. The start and end are in the space that read reports, and for
    // single-axis shortcuts they differ in one component, so comparing whole vectors also catches
    // a tween that disturbs another axis.
    struct Case {
        const char* name;
        std::function<Tween(Transform&)> make;
        std::function<Vec3(Transform&)> read;
        Vec3 start;
        Vec3 end;
    };
    auto local = [](Transform& t) { return t.localPosition(); };
    // Hides the fixture's world for the rest of this test, so objects are made through
    // NewTransform here.
    auto world = [](Transform& t) { return t.position(); };
    auto scale = [](Transform& t) { return t.localScale(); };
    const Vec3 p0{1, 2, 3};
    const Case cases[] = {
        {"LocalMove",
         [](Transform& t) {
             return Tweens::LocalMove(t, {5, 6, 7}, 1);
         },
         local,
         p0,
         {5, 6, 7}},
        {"LocalMoveX",
         [](Transform& t) { return Tweens::LocalMoveX(t, 5, 1); },
         local,
         p0,
         {5, 2, 3}},
        {"LocalMoveY",
         [](Transform& t) { return Tweens::LocalMoveY(t, 6, 1); },
         local,
         p0,
         {1, 6, 3}},
        {"LocalMoveZ",
         [](Transform& t) { return Tweens::LocalMoveZ(t, 7, 1); },
         local,
         p0,
         {1, 2, 7}},
        // The parent sits at (10, 0, 0): world moves land in world space.
        {"Move",
         [](Transform& t) {
             return Tweens::Move(t, {15, 6, 7}, 1);
         },
         world,
         {11, 2, 3},
         {15, 6, 7}},
        {"MoveX",
         [](Transform& t) { return Tweens::MoveX(t, 15, 1); },
         world,
         {11, 2, 3},
         {15, 2, 3}},
        {"MoveY",
         [](Transform& t) { return Tweens::MoveY(t, 6, 1); },
         world,
         {11, 2, 3},
         {11, 6, 3}},
        {"MoveZ",
         [](Transform& t) { return Tweens::MoveZ(t, 7, 1); },
         world,
         {11, 2, 3},
         {11, 2, 7}},
        {"Scale",
         [](Transform& t) {
             return Tweens::Scale(t, Vec3{3, 5, 7}, 1);
         },
         scale,
         {1, 1, 1},
         {3, 5, 7}},
        {"ScaleUniform",
         [](Transform& t) { return Tweens::Scale(t, 3.0f, 1); },
         scale,
         {1, 1, 1},
         {3, 3, 3}},
        {"ScaleX",
         [](Transform& t) { return Tweens::ScaleX(t, 3, 1); },
         scale,
         {1, 1, 1},
         {3, 1, 1}},
        {"ScaleY",
         [](Transform& t) { return Tweens::ScaleY(t, 3, 1); },
         scale,
         {1, 1, 1},
         {1, 3, 1}},
        {"ScaleZ",
         [](Transform& t) { return Tweens::ScaleZ(t, 3, 1); },
         scale,
         {1, 1, 1},
         {1, 1, 3}},
    };
    Transform& parent = NewTransform("parent");
    // The parent is only shifted, not turned or scaled, so the local start (1, 2, 3) is (11, 2, 3)
    // in world space, the start used by the Move rows.
    parent.SetLocalPosition({10, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& t = NewTransform();
        t.SetParent(&parent, false);
        t.SetLocalPosition(p0);
        Tween tween = c.make(t);
        // Two quarter seconds are half of each one-second tween: LocalMove from (1, 2, 3) to (5,
        // 6, 7) should be at (3, 4, 5).
        Frames(2, 0.25);
        ExpectVec(c.read(t), Vec3::Lerp(c.start, c.end, 0.5f));
        Frames(2, 0.25);
        ExpectVec(c.read(t), c.end, 0);  // the end is exact
        // Holding the handle does not keep a finished tween active.
        EXPECT_FALSE(tween.IsActive());
    }
}

TEST_F(ShortcutTest, SingleAxisTweensRunSideBySide) {
    Transform& t = NewTransform();
    Tweens::LocalMoveX(t, 4, 1);
    Tweens::LocalMoveY(t, 8, 0.5f);
    Frames(2, 0.25);
    // At half a second x is at 2 of 4 and the shorter y tween has ended at 8. Each tween must
    // write only its own axis: if the x tween put back a whole position kept from its start, y
    // would fall to 0 again.
    ExpectVec(t.localPosition(), {2, 8, 0});
    Frames(2, 0.25);
    ExpectVec(t.localPosition(), {4, 8, 0});
}

TEST_F(ShortcutTest, FastRotationTakesTheShortWayRound) {
    Transform& t = NewTransform();
    t.SetLocalEulerAngles({0, 0, 350});
    Tweens::LocalRotate(t, {0, 0, 30}, 1);
    Frames(1, 0.25);  // 350 -> 390 the short way: 360 (that is 0) at a quarter
    // Compares rotations by the angle between them, because a tiny error could make the Euler z
    // read just under 360 instead of 0.
    EXPECT_NEAR(Quat::Angle(t.localRotation(), Quat::Euler(0, 0, 0)), 0, 1e-2f);
    Frames(3, 0.25);
    EXPECT_NEAR(t.localEulerAngles().z, 30, 1e-3f);
}

TEST_F(ShortcutTest, FastBeyond360TurnsTheWholeWay) {
    Transform& t = NewTransform();
    Tweens::LocalRotate(t, {0, 0, 720}, 1, RotateMode::FastBeyond360);
    Frames(1, 0.25);
    // A quarter of 720 is 180, and the next frame brings the time to 0.375, which gives 270. A
    // tween taking the short way would not move at all, since 720 degrees is the same rotation as
    // 0.
    EXPECT_NEAR(t.localEulerAngles().z, 180, 1e-2f);
    Frames(1, 0.125);
    EXPECT_NEAR(t.localEulerAngles().z, 270, 1e-2f);
    Frames(5, 0.125);
    EXPECT_NEAR(Quat::Angle(t.localRotation(), Quat::Identity()), 0, 1e-2f);
}

TEST_F(ShortcutTest, WorldRotationIsSetInWorldSpace) {
    Transform& parent = NewTransform("parent");
    parent.SetLocalEulerAngles({0, 0, 90});
    Transform& t = NewTransform();
    t.SetParent(&parent, false);
    Tweens::Rotate(t, {0, 0, 135}, 1);
    Frames(4, 0.25);
    EXPECT_NEAR(t.eulerAngles().z, 135, 1e-2f);
    // The parent is already turned by 90, so a world angle of 135 leaves 45 for the local
    // rotation.
    EXPECT_NEAR(t.localEulerAngles().z, 45, 1e-2f);
}

TEST_F(ShortcutTest, AddModesTurnAboutTheOwnOrTheParentAxes) {
    // Tilted about X first, then turned 90 degrees about Z: about its own Z axis the object's
    // own Z stays put; about the parent's Z every point keeps its height along world Z.
    const Quat tilt = Quat::Euler(60, 0, 0);
    const Vec3 probe{1, 0, 0};

    Transform& own = NewTransform("own");
    own.SetLocalRotation(tilt);
    Tweens::LocalRotate(own, {0, 0, 90}, 1, RotateMode::LocalAxisAdd);
    Transform& parentAxes = NewTransform("parent axes");
    parentAxes.SetLocalRotation(tilt);
    Tweens::LocalRotate(parentAxes, {0, 0, 90}, 1, RotateMode::WorldAxisAdd);
    Frames(4, 0.25);

    // An unmoved Z axis would also pass if nothing had turned, so the next check makes sure that
    // the object did turn by about 90 degrees.
    ExpectVec(own.localRotation() * Vec3{0, 0, 1}, tilt * Vec3{0, 0, 1});
    EXPECT_GT(Quat::Angle(own.localRotation(), tilt), 89.0f);
    const Vec3 before = tilt * Vec3{0, 1, 0};
    EXPECT_NEAR((parentAxes.localRotation() * Vec3{0, 1, 0}).z, before.z, 1e-4f);
    // The added turn multiplies from the left, so it acts after the tilt, about the parent's axes.
    ExpectVec(parentAxes.localRotation() * probe, Quat::Euler(0, 0, 90) * (tilt * probe));
}

TEST_F(ShortcutTest, AddModeIncrementalLoopsKeepTurning) {
    Transform& t = NewTransform();
    Tweens::LocalRotate(t, {0, 0, 90}, 0.5f, RotateMode::LocalAxisAdd)
        .SetLoops(3, LoopType::Incremental);
    // Each pair of frames spans one half-second loop. An incremental loop goes on from where the
    // last one ended, so the angle climbs by 90 each time: 90, 180, 270.
    Frames(2, 0.25);
    EXPECT_NEAR(t.localEulerAngles().z, 90, 1e-2f);
    Frames(2, 0.25);
    EXPECT_NEAR(t.localEulerAngles().z, 180, 1e-2f);
    Frames(2, 0.25);
    EXPECT_NEAR(t.localEulerAngles().z, 270, 1e-2f);
}

TEST_F(ShortcutTest, CameraOrthographicSize) {
    auto* camera = world.CreateObject("camera")->AddComponent<Camera>();
    camera->orthographicSize = 5;
    Tweens::OrthoSize(*camera, 7, 0.5f).SetEase(Ease::OutQuad);
    Frames(1, 0.25);
    // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75 of the way from 5 to 7, which is 6.5.
    EXPECT_NEAR(camera->orthographicSize, 5 + 2 * 0.75f, 1e-5f);
    EXPECT_EQ(Tweens::CountTarget(camera), 1);
    Frames(1, 0.25);
    EXPECT_EQ(camera->orthographicSize, 7);
}

TEST_F(ShortcutTest, GetterSetterTweensReadTheStartWhenTheyStart) {
    float value = 1;
    Color color{1, 1, 1, 1};
    // The lambdas hold references to the locals, so these must live for as long as the tween can
    // still run.
    Tween a = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 3, 1);
    Tweens::To([&] { return color; }, [&](Color c) { color = c; }, Color{1, 0, 0, 0}, 1);
    value = 2;  // changed after the tween is made but before it plays: it starts from here
    Frames(2, 0.25);
    // Halfway from 2 to 3. Had the start been read when the tween was made, this would be 2,
    // halfway from 1 to 3.
    EXPECT_FLOAT_EQ(value, 2.5f);
    EXPECT_FLOAT_EQ(color.g, 0.5f);
    EXPECT_FLOAT_EQ(color.a, 0.5f);
    EXPECT_FLOAT_EQ(color.r, 1);
    Frames(2, 0.25);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(color, (Color{1, 0, 0, 0}));
    EXPECT_FALSE(a.IsActive());
}

TEST_F(ShortcutTest, GetterSetterTweenWithATargetDiesWithIt) {
    GameObject* owner = world.CreateObject("owner");
    float value = 0;
    bool completed = false;
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 10, 1)
        .SetTarget(owner)
        .OnComplete([&] { completed = true; });
    Frames(1, 0.25);
    EXPECT_FLOAT_EQ(value, 2.5f);
    EXPECT_EQ(Tweens::CountTarget(owner), 1);
    DestroyNow(owner);
    Frames(4, 0.25);
    // The value stays at a quarter of 10: after the owner is gone the tween neither writes again
    // nor jumps to its end, and the completion callback does not run.
    EXPECT_FLOAT_EQ(value, 2.5f);
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(ShortcutTest, PropertyShortcutOfAnotherComponentBelongsToIt) {
    GameObject* go = world.CreateObject("gauge");
    auto* gauge = go->AddComponent<Gauge>();
    Tween tween = Tweens::FillTo(*gauge, 1, 1);
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(gauge->fill, 0.5f);
    EXPECT_EQ(Tweens::CountTarget(gauge), 1);
    EXPECT_EQ(Tweens::CountTarget(go), 0);  // it is the component's, not the object's

    // Destroying only the component stops the tween without touching freed memory (ASan).
    world.Destroy(gauge);
    Frames(3, 0.25);
    EXPECT_FALSE(tween.IsActive());

    auto* second = go->AddComponent<Gauge>();
    Tweens::FillTo(*second, 1, 1);
    // KillTarget returns how many tweens it stopped. This one is killed before its first frame,
    // and the write count of 0 below shows that making a tween does not call the setter either.
    EXPECT_EQ(Tweens::KillTarget(second), 1);
    Frames(1, 0.25);
    EXPECT_EQ(second->writes, 0);
}

TEST_F(ShortcutTest, DefaultEaseAppliesToTweensMadeAfterItIsSet) {
    // Setting Unset brings back the built-in default, whatever was set before.
    Tweens::SetDefaultEase(Ease::Unset);
    EXPECT_EQ(Tweens::DefaultEase(), Ease::OutQuad);  // the game's default
    Transform& a = NewTransform("a");
    Tweens::LocalMoveX(a, 1, 1);
    Tweens::SetDefaultEase(Ease::InQuad);
    Transform& b = NewTransform("b");
    Tweens::LocalMoveX(b, 1, 1);
    Transform& c = NewTransform("c");
    Tweens::LocalMoveX(c, 1, 1).SetEase(Ease::Linear).SetEase(Ease::Unset);  // back to default
    // Comes after all three tweens exist, and must change none of them. At half time OutQuad gives
    // a 0.75, while InQuad gives b and c 0.25; a tween that looked up the default while playing
    // would show 0.5. For c, the default is the one in force when Unset was passed.
    Tweens::SetDefaultEase(Ease::Linear);
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(a.localPosition().x, 0.75f);
    EXPECT_FLOAT_EQ(b.localPosition().x, 0.25f);
    EXPECT_FLOAT_EQ(c.localPosition().x, 0.25f);
}

TEST_F(ShortcutTest, TweensRunInTheWorldOfTheirObject) {
    Transform& here = NewTransform();
    {
        World other;  // now the current world
        Tween tween = Tweens::LocalMoveX(here, 1, 1);
        other.Tick(0.25);
        other.Tick(0.25);
        // The tween follows the world of its transform, not the current one, so ticking the other
        // world leaves it at its start.
        EXPECT_EQ(here.localPosition().x, 0);
        EXPECT_EQ(Tweens::ActiveCount(), 0);  // counts the current world's tweens
        world.Tick(0.25);
        world.Tick(0.25);
        EXPECT_FLOAT_EQ(here.localPosition().x, 0.5f);
        EXPECT_TRUE(tween.IsActive());
    }
    // A handle outlives its world safely.
    Tween stale;
    {
        World gone;
        float v = 0;
        stale = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1, 1);
    }
    // The variable that the lambdas refer to is gone as well, so the calls below must do nothing:
    // reaching the getter or setter would touch a dead local.
    EXPECT_FALSE(stale.IsActive());
    stale.Kill(true);
    stale.SetEase(Ease::OutBack).Complete();
    // A new world (likely where the old one lived) gets a manager of its own.
    for (int round = 0; round < 2; ++round) {
        World again;
        float v = 0;
        Tween t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1, 1);
        again.Tick(0.25);
        EXPECT_FLOAT_EQ(v, 0.25f);
        EXPECT_TRUE(t.IsActive());
        // A count of one in each round shows that no tween carries over from an earlier world.
        EXPECT_EQ(Tweens::ActiveCount(), 1);
    }
}
