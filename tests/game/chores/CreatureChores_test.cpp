// The creature chores (the magnifying glass and the spray bottle), the bug and the insect they
// find, and the hoe that plays its animation to the end or says why it cannot.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/animation/animator.h"
#include "engine/assets/registry.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/chores/CobWebs.h"
#include "game/chores/CreatureChores.h"
#include "game/chores/Creatures.h"
#include "game/chores/SurrondingClean.h"
#include "game/flow/Stage.h"

namespace {

using Quillmoth::Tidyvale::ModernHouseLawn::BugsMover;
// Run(kFrame) is exactly one tick of the world, and the waits in the tests below are made up of
// whole ticks this long.
constexpr double kFrame = 1.0 / 60;

// A stage with the chore under test as its only task but one plain task after it.
class ChoreStage {
  public:
    ChoreStage() {
        // With an orthographic half height of 5, the view spans 10 units from bottom to top, so a
        // point at y 5 lies on its upper edge. The sparkles start switched off, which lets a test
        // read from activeSelf whether an ending turned them on.
        engine::Screen::SetSize(1080, 1920);
        engine::GameObject* cam = world.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        auto* main = cam->AddComponent<engine::Camera>();
        main->orthographicSize = 5;
        engine::GameObject* stageObject = world.CreateObject("Stage");
        stage = stageObject->AddComponent<Stage>();
        stage->_mainCamera = main;
        sparkles = world.CreateObject("Sparkles", &stageObject->transform());
        sparkles->SetActive(false);
        stage->_sparkles = sparkles;
    }
    template <typename T>
    T* AddTask(const std::string& name) {
        // The object is switched off before the component goes on, so a test can fill in the
        // task's fields before the stage brings it up. Tasks join the stage in the order of the
        // calls.
        engine::GameObject* object = world.CreateObject(name);
        object->SetActive(false);
        T* task = object->AddComponent<T>();
        stage->_tasks.push_back(task);
        return task;
    }
    // Call this after the chore under test is in _tasks: the plain task is appended here and has
    // to come last, so that the chore has something to be followed by.
    void Start() {
        engine::GameObject* nextObject = world.CreateObject("Next");
        nextObject->SetActive(false);
        stage->_tasks.push_back(nextObject->AddComponent<Task>());
        stage->LoadStage(nullptr);
    }
    void Run(double seconds) {
        // The small tolerance keeps rounding in the running sum from adding a tick: 0.05 s gives
        // ticks at 0, 1/60 and 2/60, so three and not four. A time between two frames is rounded
        // up to the next whole one.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) world.Tick(kFrame);
    }
    // Something tagged "CollisionObject" (the glass's lens, the spray) over a point.
    engine::GameObject* Finder(engine::Vec3 at) {
        // Placing the finder triggers nothing by itself. The overlap is seen when the world ticks,
        // so a test must call Run afterwards. The object is returned so that the test can take it
        // away again.
        engine::GameObject* finder = world.CreateObject("Finder");
        finder->SetTag("CollisionObject");
        finder->transform().SetPosition(at);
        finder->AddComponent<engine::CircleCollider2D>()->isTrigger = true;
        return finder;
    }

    // The world owns the objects, and the pointers below only refer into it, so they are good for
    // as long as this stage lives.
    engine::World world;
    Stage* stage = nullptr;
    engine::GameObject* sparkles = nullptr;
};

// Of the slide positions the test compares only x. The y and z values complete the picture but are
// not checked.
struct MemberCase {
    std::string type;
    engine::Vec3 rest;       // where the tool is in the scene
    engine::Vec3 entryFrom;  // where it starts its slide
    engine::Vec3 entryTo;
    float entrySeconds;
    engine::Vec3 exitTo;
    double endsAfter;  // seconds from the third success to onStageCompleted (0: at once)
    bool sparkles;
};

class CreatureMembers : public ::testing::TestWithParam<MemberCase> {};

// The successes are reported by calling CountSuccess directly, so this covers the counting, the
// ending and the tool's slides without any real bug or insect.
TEST_P(CreatureMembers, TheToolComesInThreeSuccessesEndTheChoreOnceAndTheToolLeaves) {
    const MemberCase& c = GetParam();
    ChoreStage s;
    engine::GameObject* object = s.world.CreateObject("Chore");
    object->SetActive(false);
    // The chore is built from its registered name, because the table of members holds strings.
    // That is why AddTask, which needs the type at compile time, is not used here.
    const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find(c.type);
    ASSERT_TRUE(type && type->create);
    auto* chore = dynamic_cast<CreatureChore*>(object->AddComponent(type->create()));
    // The cast gives null when the registered type is not a CreatureChore, and the test stops here
    // before using it.
    ASSERT_NE(chore, nullptr);
    s.stage->_tasks.push_back(chore);
    engine::GameObject* tool = s.world.CreateObject("Tool", &object->transform());
    tool->transform().SetLocalPosition(c.rest);
    chore->tool = tool;
    int ended = 0;
    chore->onStageCompleted.AddListener([&] { ++ended; });
    s.Start();
    s.Run(kFrame);
    // One frame into the slide: still near its start.
    EXPECT_NEAR(tool->transform().localPosition().x, c.entryFrom.x, 4);
    // The extra 0.05 s is three frames of slack, so that the slide has surely reached its end and
    // the tool stands exactly at its target.
    s.Run(c.entrySeconds + 0.05);
    EXPECT_NEAR(tool->transform().localPosition().x, c.entryTo.x, 1e-3f);
    EXPECT_TRUE(chore->isStarted);

    chore->CountSuccess();
    chore->CountSuccess();
    EXPECT_FALSE(chore->isCompleted);
    chore->CountSuccess();
    EXPECT_TRUE(chore->isCompleted);
    EXPECT_EQ(s.sparkles->activeSelf(), c.sparkles);
    // Calls after the third must leave the counter at 3. If it went on counting, a late find could
    // bring the ending round again.
    chore->CountSuccess();  // a fourth find ends nothing more
    chore->CountSuccess();
    EXPECT_EQ(chore->counter, 3);
    // No frame has run since the third success, so only a member that ends at once (endsAfter 0)
    // has raised the event by now.
    EXPECT_EQ(ended, c.endsAfter > 0 ? 0 : 1);
    // The 0.3 s on top covers the glass's exit slide, which goes on after its event. For the
    // bottle it makes 1.3 s, past the one second its exit takes.
    s.Run(c.endsAfter + 0.3);
    EXPECT_EQ(ended, 1);
    EXPECT_NEAR(tool->transform().localPosition().x, c.exitTo.x, 1e-3f);
    s.Run(2);
    EXPECT_EQ(ended, 1) << "ended twice";
}

// The two rows differ in their endings as well as their slides: the glass completes within the
// third success and shows the sparkles, while the bottle completes a second later and leaves them
// off.
INSTANTIATE_TEST_SUITE_P(
    Members, CreatureMembers,
    ::testing::Values(
        // The glass slides back from 20 to the left of where it rests, and leaves to x -20.
        MemberCase{
            "BugsRemoval", {2, -1, 0}, {-18, -1, 0}, {2, -1, 0}, 0.25f, {-20, 0, 0}, 0, true},
        // The bottle slides to the middle of its parent, and leaves to x -15 over a second.
        MemberCase{"InsectSpray", {6, 0, 0}, {6, 0, 0}, {0, 0, 0}, 0.5f, {-15, 0, 0}, 1.0, false}));

// The bug carries two sprites, its own and the big one seen through the glass. Being found must
// change both, and the second find must not restart the wait.
TEST(BugsMover, ABugFoundTwiceLeavesOnceOnTheGrassAndIsCountedOnceASecondLater) {
    ChoreStage s;
    engine::GameObject* bugObject = s.world.CreateObject("Bug");
    bugObject->AddComponent<engine::SpriteRenderer>()->sortingOrder = 4;
    bugObject->AddComponent<engine::BoxCollider2D>()->isTrigger = true;
    engine::GameObject* big = s.world.CreateObject("Big", &bugObject->transform());
    big->SetLayer(engine::Layers::kMagnified);
    big->AddComponent<engine::SpriteRenderer>()->sortingOrder = 5;
    auto* bug = bugObject->AddComponent<BugsMover>();
    // The bug has to stay at the origin until the finder is put there, or the overlap would depend
    // on where it had wandered.
    bug->moveOnStart = false;
    bug->zoomedBug = big;
    int counted = 0;
    float scaleWhenCounted = 0;  // read as it is counted: the bug runs off and goes right after
    bug->onCompletion.AddListener([&] {
        ++counted;
        scaleWhenCounted = bugObject->transform().localScale().x;
    });
    // One frame lets the components start before anything touches the bug.
    s.Run(kFrame);

    engine::GameObject* first = s.Finder({0, 0, 0});
    s.Run(0.05);
    ASSERT_TRUE(bug->bugOut);
    // The big sprite began on the magnified layer with order 5. Being found moves it to the grass
    // layer and raises it to 10.
    EXPECT_EQ(big->layer(), engine::Layers::kGrass);
    EXPECT_EQ(big->GetComponent<engine::SpriteRenderer>()->sortingOrder, 10);
    // With its collider off the bug can no longer be touched, which is what keeps the second
    // finder below from counting.
    EXPECT_FALSE(bugObject->GetComponent<engine::BoxCollider2D>()->enabled());
    EXPECT_EQ(bugObject->GetComponent<engine::SpriteRenderer>()->sortingLayerName, "TopSharpen");
    // Removing the first finder and placing another makes a fresh contact, not a continued one.
    s.world.Destroy(first);
    s.Finder({0, 0, 0});  // found again at once
    // Together with the 0.05 s above this is 0.95 s, just short of the second. The next 0.15 s
    // takes it to 1.1 s, so the count has to fall between the two checks.
    s.Run(0.9);
    EXPECT_EQ(counted, 0);
    s.Run(0.15);
    EXPECT_EQ(counted, 1);
    // The value was stored by the listener. The object itself is destroyed soon afterwards, so its
    // scale could not be read here.
    EXPECT_NEAR(scaleWhenCounted, 3, 1e-3f);
    s.Run(1);
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(s.world.Find("Bug"), nullptr) << "the bug stays after running off";
}

// A hit switches off the animator and the collider straight away, while the count and the drop
// come later. The checks follow that order.
TEST(InsectInfo, TheSprayStopsTheInsectWhichIsCountedOnceASecondLaterAndDrops) {
    ChoreStage s;
    engine::GameObject* object = s.world.CreateObject("Insect");
    auto* animator = object->AddComponent<engine::Animator>();
    object->AddComponent<engine::BoxCollider2D>()->isTrigger = true;
    auto* insect = object->AddComponent<InsectInfo>();
    int removed = 0;
    insect->OnInsectRemoved.AddListener([&] { ++removed; });
    s.Run(kFrame);
    s.Finder({0, 0, 0});
    s.Run(0.05);
    EXPECT_TRUE(insect->hit());
    EXPECT_FALSE(animator->enabled());
    EXPECT_FALSE(object->GetComponent<engine::BoxCollider2D>()->enabled());
    // This reaches 1.05 s after the finder appeared, just past the second the count waits for.
    s.Run(1.0);
    EXPECT_EQ(removed, 1);
    // Five more seconds are ample for the drop to end at y -25 with the scale at 1.25, and would
    // also show a second count.
    s.Run(5);
    EXPECT_EQ(removed, 1);
    EXPECT_NEAR(object->transform().localPosition().y, -25, 1e-3f);
    EXPECT_NEAR(object->transform().localScale().x, 1.25f, 1e-3f);
}

// A hoe animator: "HoeSoil" runs 1 s; "Pass" runs 1 s and moves on to "After".
constexpr const char* kHoe = R"({"defaultState": "Idle", "states": [
    {"name": "Idle", "clip": {"length": 1, "loop": true, "tracks": []}},
    {"name": "HoeSoil", "clip": {"length": 1, "loop": false, "tracks": []}},
    {"name": "Pass", "clip": {"length": 0.5, "loop": false, "tracks": []}, "next": "After"},
    {"name": "After", "clip": {"length": 1, "loop": true, "tracks": []}}]})";

// One way for the hoe's animation to end or fail. An endsAfter of 0 means the chore finishes
// almost at once because there is nothing to wait for.
struct HoeCase {
    const char* state;
    bool animator;
    double endsAfter;    // seconds after the start, about
    const char* logged;  // the line that says how it ended
    engine::LogLevel level;
};

// In all four cases the chore completes once and shows the sparkles, so a wrong state name or a
// lost animator cannot hold up the stage. Only the log line and its level tell a normal end from a
// fallback.
TEST(SurrondingClean, FinishesWhenItsStateEndsAndOtherwiseSaysWhyInsteadOfWaitingForever) {
    const HoeCase cases[] = {
        {"HoeSoil", true, 1.0, "Animation completed.", engine::LogLevel::Info},
        {"Dig", true, 0, "has no state 'Dig'", engine::LogLevel::Warning},
        {"Pass", true, 0.5, "'Pass' moved on to 'After' before it ended",
         engine::LogLevel::Warning},
        {"HoeSoil", false, 0, "no animator to play 'HoeSoil'", engine::LogLevel::Warning},
    };
    for (const HoeCase& c : cases) {
        SCOPED_TRACE(c.state);
        ChoreStage s;
        auto* hoe = s.AddTask<SurrondingClean>("Hoe");
        hoe->animationStateName = c.state;
        // In the last case the hoe's animator is left unset, which is the condition being tested.
        if (c.animator) {
            auto* animator = s.world.CreateObject("Bed")->AddComponent<engine::Animator>();
            std::string error;
            animator->controller = engine::AnimatorController::FromJson(
                "hoe.json", nlohmann::json::parse(kHoe), error);
            ASSERT_TRUE(animator->controller) << error;
            hoe->animator = animator;
        }
        int ended = 0;
        hoe->onStageCompleted.AddListener([&] { ++ended; });
        // The capture has to begin before Start, because the cases with nothing to play may log as
        // soon as the task begins.
        engine::LogCapture log;
        s.Start();
        if (c.endsAfter > 0) {
            // For "HoeSoil" this checks at 0.9 s that nothing has ended, and the run below takes
            // it to 1.1 s. For "Pass" the two moments are 0.4 s and 0.6 s.
            s.Run(c.endsAfter - 0.1);
            EXPECT_EQ(ended, 0);
        }
        s.Run(0.2);
        EXPECT_EQ(ended, 1);
        EXPECT_TRUE(s.sparkles->activeSelf());
        EXPECT_TRUE(log.ContainsLevel(c.level, c.logged)) << log.Joined();
        s.Run(2);
        EXPECT_EQ(ended, 1);
    }
}

}  // namespace

namespace {

// Two cobwebs, each with its own bone, rubbed by a broom collider.
struct Webs {
    ChoreStage s;
    CobWebEffect* web[2] = {};
    engine::GameObject* bone[2] = {};
    engine::GameObject* broom = nullptr;

    Webs() {
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* object = s.world.CreateObject("Web" + std::to_string(i));
            // The webs stand at x -2 and x 2, far enough apart for the broom's circle of radius
            // 0.3 to touch one at a time.
            object->transform().SetPosition({i * 4.0f - 2, 0, 0});
            object->AddComponent<engine::BoxCollider2D>()->isTrigger = true;
            object->AddComponent<engine::SpriteRenderer>();
            bone[i] = s.world.CreateObject("Bone", &object->transform());
            web[i] = object->AddComponent<CobWebEffect>();
            // Each web shakes its own bone, so a test can tell from the bones which web is moving.
            web[i]->boneTransform = bone[i];
            web[i]->spriteRenderer = object->GetComponent<engine::SpriteRenderer>();
        }
        broom = s.world.CreateObject("Broom");
        // Five units above the webs the broom is out of reach. Lift brings it back to this same
        // place.
        broom->transform().SetPosition({0, 5, 0});
        broom->AddComponent<engine::CircleCollider2D>()->radius = 0.3f;
        s.Run(kFrame);
        // The webs are armed only after a frame has let their components start.
        for (CobWebEffect* w : web) w->StartEffect();
    }
    engine::InputSystem& input() { return s.world.Service<engine::InputSystem>(); }
    engine::Vec2 Screen(engine::Vec3 p) const {
        return s.stage->_mainCamera->WorldToScreenPoint(p).xy();
    }
    // The finger down with the broom on web i.
    void Rub(int i) {
        // Rubbing takes the finger and the broom together. No tool component moves the broom here,
        // so it is put on the web by hand, and the contact counts from the next tick.
        input().Press(Screen({i * 4.0f - 2, 0, 0}));
        broom->transform().SetPosition({i * 4.0f - 2, 0, 0});
    }
    void Lift() {
        input().Release(Screen({0, 0, 0}));
        broom->transform().SetPosition({0, 5, 0});
    }
};

TEST(CobWebEffect, RubbingAddsUpOverStrokesAndEachWebShakesOnItsOwn) {
    Webs w;
    int gone = 0;
    w.web[0]->onCompletion.AddListener([&] { ++gone; });
    w.Rub(0);
    w.s.Run(1.5);
    EXPECT_TRUE(w.web[0]->isOscillating);
    w.Lift();
    w.s.Run(0.1);
    EXPECT_FALSE(w.web[0]->isOscillating);
    // The shake moves the bone about its rest, so after the finger lifts it must stand exactly
    // where its web does, at x -2.
    EXPECT_NEAR(w.bone[0]->transform().position().x, -2, 1e-4f) << "the bone is not back";

    // The other web shakes; the first one reset again meanwhile leaves it shaking.
    w.Rub(1);
    w.s.Run(0.3);
    ASSERT_TRUE(w.web[1]->isOscillating);
    bool moved = false;
    // Six frames are sampled, since a shaking bone may happen to pass through its rest position in
    // any single one.
    for (int frame = 0; frame < 6; ++frame) {
        w.s.Run(kFrame);
        moved = moved || std::abs(w.bone[1]->transform().position().x - 2) > 1e-3f;
    }
    EXPECT_TRUE(moved) << "the second web stopped shaking";
    w.Lift();
    w.s.Run(0.1);

    w.Rub(0);  // 0.5 s more brings the first web to its 2 s
    // The first stroke gave 1.5 s, so 0.6 s more passes the 2 s needed. If lifting the broom
    // cleared the time, this stroke would be far too short.
    w.s.Run(0.6);
    EXPECT_TRUE(w.web[0]->isCompleted);
    w.s.Run(1.1);  // the fade
    EXPECT_EQ(gone, 1);
    EXPECT_FALSE(w.web[0]->gameObject().activeSelf());
    // The second web was rubbed for only about 0.4 s, so time credited to the wrong web would show
    // up here.
    EXPECT_FALSE(w.web[1]->isCompleted);
}

TEST(CobWebRemoval, EndsWhenEveryWebIsGoneAndAtOnceWithoutAny) {
    for (int webs : {2, 0}) {
        SCOPED_TRACE(webs);
        // Both webs exist in either round. Only as many as the round asks for are handed to the
        // chore, so the second round runs with an empty list.
        Webs w;
        engine::GameObject* object = w.s.world.CreateObject("Sweep");
        object->SetActive(false);
        auto* chore = object->AddComponent<CobWebRemoval>();
        w.s.stage->_tasks.push_back(chore);
        engine::GameObject* broom = w.s.world.CreateObject("BroomTool", &object->transform());
        broom->transform().SetPosition({3, 0, 0});
        chore->tool = broom;
        for (int i = 0; i < webs; ++i) {
            chore->_cobWebEffects.push_back(w.web[i]);
            // The helper has already armed the webs. This undoes it, so the check after the
            // broom's slide proves that the chore arms them itself.
            w.web[i]->isStarted = false;
            w.web[i]->onCompletion.AddListener([chore] { chore->CountSuccess(); });
        }
        int ended = 0;
        chore->onStageCompleted.AddListener([&] { ++ended; });
        w.s.Start();
        w.s.Run(0.6);
        EXPECT_NEAR(broom->transform().position().x, 0, 1e-3f) << "the broom did not come in";
        for (int i = 0; i < webs; ++i) EXPECT_TRUE(w.web[i]->isStarted) << "not armed";
        // With no webs to wait for, a single CountSuccess is enough to finish the chore.
        if (webs == 0) {
            chore->CountSuccess();
            w.s.Run(0.3);
            EXPECT_EQ(ended, 1);
            continue;
        }
        // The web is marked as done before the success is reported, and one finished web of two
        // must not complete the chore.
        w.web[0]->isCompleted = true;
        chore->CountSuccess();
        EXPECT_FALSE(chore->isCompleted);
        w.web[1]->isCompleted = true;
        chore->CountSuccess();
        EXPECT_TRUE(chore->isCompleted);
        // The chore is completed at once, but its event follows between 0.2 and 0.3 s later, and
        // by then the chore has been put away.
        w.s.Run(0.2);
        EXPECT_EQ(ended, 0);
        w.s.Run(0.1);
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(object->activeSelf());
    }
}

}  // namespace

TEST(CockroachMover, WaitsHalfASecondThenFacesItsTargetRunsThereAndIsGone) {
    ChoreStage s;
    engine::GameObject* target = s.world.CreateObject("Target");
    target->transform().SetPosition({0, 4, 0});
    engine::GameObject* roach = s.world.CreateObject("Cockroach");
    auto* mover = roach->AddComponent<CockroachMover>();
    mover->targetPoint = target;
    mover->moveDuration = 1;
    s.Run(0.4);
    EXPECT_NEAR(roach->transform().position().y, 0, 1e-4f) << "it ran before its half second";
    s.Run(0.2);
    // The target is straight above, from (0, 0) to (0, 4), and that direction is 90 degrees
    // counted from the x axis.
    EXPECT_NEAR(roach->transform().eulerAngles().z, 90, 1e-2f) << "it does not face straight up";
    EXPECT_TRUE(roach->activeSelf());
    // This makes 1.6 s in all, just past the half second of waiting plus the one second of
    // running.
    s.Run(1);
    EXPECT_NEAR(roach->transform().position().y, 4, 1e-3f);
    EXPECT_FALSE(roach->activeSelf()) << "it stays once it has arrived";
}
