/*
 * Pins down the order in which a world calls its components' hooks and when destruction takes
 * effect. Recorder components append "name.Hook" lines to a shared log, and the tests compare that
 * log after ticks, activation changes, reparenting and Destroy calls. Further tests cover the game
 * clock, object counts and type queries after part of a tree is gone, and a very deep hierarchy. A
 * log must be declared before its world, because recorders may still write to it during teardown.
 */
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include "support/recorder.h"

using engine::GameObject;
using engine::World;
using testing_support::Recorder;

namespace {

struct Hierarchy {
    std::vector<std::string> log;  // outlives the world, whose teardown still logs
    World world;
    // The initialisers run in declaration order, so the world exists before its objects and each
    // parent before its child.
    GameObject* parent = world.CreateObject("parent");
    GameObject* child = world.CreateObject("child", &parent->transform());
    GameObject* grandchild = world.CreateObject("grandchild", &child->transform());

    Hierarchy() {
        parent->AddComponent<Recorder>(log, "parent");
        child->AddComponent<Recorder>(log, "child");
        grandchild->AddComponent<Recorder>(log, "grandchild");
        // Drops the Awake and OnEnable lines of the setup, so a test sees just what it causes
        // itself.
        log.clear();
    }
};

// Picks the lines that end in one hook's name and keeps their order, so the order of objects can
// be checked apart from other hooks.
std::vector<std::string> Only(const std::vector<std::string>& log, const std::string& hook) {
    std::vector<std::string> out;
    for (const auto& line : log)
        if (line.ends_with(hook)) out.push_back(line);
    return out;
}

}  // namespace

TEST(WorldLifecycle, AddingToAnActiveObjectWakesAndEnablesAtOnceThenStartsBeforeFirstUpdate) {
    std::vector<std::string> log;
    World world;
    GameObject* go = world.CreateObject("a");
    go->AddComponent<Recorder>(log, "a");
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    world.Tick(0.01);
    world.Tick(0.01);
    // Start comes once, ahead of the first Update; the second tick adds just Update and
    // LateUpdate.
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update",
                                             "a.LateUpdate", "a.Update", "a.LateUpdate"}));
}

TEST(WorldLifecycle, ComponentsOfAnInactiveObjectWakeOnFirstActivationOnly) {
    std::vector<std::string> log;
    World world;
    GameObject* go = world.CreateObject("a");
    go->SetActive(false);
    go->AddComponent<Recorder>(log, "a");
    world.Tick(0.01);
    EXPECT_TRUE(log.empty());
    go->SetActive(true);
    go->SetActive(false);
    go->SetActive(true);
    // Awake belongs to the first activation, while OnEnable comes with each one. There is no
    // Start, since no tick follows the activation.
    EXPECT_EQ(log,
              (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable"}));
}

TEST(WorldLifecycle, SwitchingAParentEnablesTopDownAndDisablesBottomUp) {
    Hierarchy h;
    h.parent->SetActive(false);
    EXPECT_EQ(h.log, (std::vector<std::string>{"grandchild.OnDisable", "child.OnDisable",
                                               "parent.OnDisable"}));
    EXPECT_FALSE(h.grandchild->activeInHierarchy());
    // activeSelf keeps the object's own switch, which the parent does not touch; activeInHierarchy
    // also takes the ancestors into account.
    EXPECT_TRUE(h.grandchild->activeSelf());
    h.log.clear();
    h.parent->SetActive(true);
    EXPECT_EQ(h.log, (std::vector<std::string>{"parent.OnEnable", "child.OnEnable",
                                               "grandchild.OnEnable"}));
}

TEST(WorldLifecycle, AChildSwitchedOffStaysOffWhenItsParentComesBack) {
    Hierarchy h;
    h.child->SetActive(false);
    h.parent->SetActive(false);
    h.log.clear();
    h.parent->SetActive(true);
    EXPECT_EQ(h.log, (std::vector<std::string>{"parent.OnEnable"}));
    // The grandchild was never switched off itself. It stays inactive because child, between it
    // and the parent, is still off.
    EXPECT_FALSE(h.grandchild->activeInHierarchy());
}

TEST(WorldLifecycle, ReparentingUnderAnInactiveObjectDisables) {
    Hierarchy h;
    GameObject* off = h.world.CreateObject("off");
    off->SetActive(false);
    h.child->transform().SetParent(&off->transform());
    // Parent logs nothing, as only the subtree that moved changes its state, and it goes from the
    // deepest object up.
    EXPECT_EQ(h.log, (std::vector<std::string>{"grandchild.OnDisable", "child.OnDisable"}));
}

TEST(WorldLifecycle, DestructionWaitsForTheEndOfTheFrameThenDisablesBeforeDestroying) {
    Hierarchy h;
    // Gets the recorders' Start and first updates out of the way, so the log below holds one frame
    // only.
    h.world.Tick(0.01);
    h.log.clear();

    // Destroy the parent from inside a frame: it still updates that frame.
    struct Killer : engine::Component {
        GameObject* target;
        explicit Killer(GameObject* t) : target(t) {}
        void Update() override { world().Destroy(target); }
    };
    GameObject* killer = h.world.CreateObject("killer");
    killer->AddComponent<Killer>(h.parent);
    // Taken before the destruction, to show afterwards that the handle no longer resolves.
    engine::Ref<GameObject> parentRef(h.parent);
    h.world.Tick(0.01);  // Killer starts, destroys in Update

    auto disables = Only(h.log, "OnDisable");
    auto destroys = Only(h.log, "OnDestroy");
    EXPECT_EQ(disables, (std::vector<std::string>{"grandchild.OnDisable", "child.OnDisable",
                                                  "parent.OnDisable"}));
    EXPECT_EQ(destroys, (std::vector<std::string>{"grandchild.OnDestroy", "child.OnDestroy",
                                                  "parent.OnDestroy"}));
    // Every OnDisable comes before the first OnDestroy, and updates of that frame still ran.
    auto firstDestroy = std::find(h.log.begin(), h.log.end(), "grandchild.OnDestroy");
    auto lastDisable = std::find(h.log.begin(), h.log.end(), "parent.OnDisable");
    // The two lists above fix parent.OnDisable as the last of its kind and grandchild.OnDestroy as
    // the first, so comparing this pair covers the rest.
    EXPECT_LT(lastDisable, firstDestroy);
    // LateUpdate runs after the Update in which Destroy was called, so this line shows that the
    // parent lived on through the frame.
    EXPECT_NE(std::find(h.log.begin(), h.log.end(), "parent.LateUpdate"), h.log.end());
    EXPECT_FALSE(parentRef);
    // Only the killer's own object is left.
    EXPECT_EQ(h.world.ObjectCount(), 1u);
}

TEST(WorldLifecycle, ComponentsAddedDuringUpdateStartNextFrameAndStaleRefsDoNotResolve) {
    std::vector<std::string> log;
    World world;
    struct Spawner : engine::Component {
        std::vector<std::string>& log;
        // Limits the spawning to one component, although Update runs in each frame.
        bool spawned = false;
        explicit Spawner(std::vector<std::string>& l) : log(l) {}
        void Update() override {
            if (spawned) return;
            spawned = true;
            gameObject().AddComponent<Recorder>(log, "late");
        }
    };
    GameObject* go = world.CreateObject("a");
    go->AddComponent<Spawner>(log);
    world.Tick(0.01);
    // Awake and OnEnable happen inside AddComponent, but Start, Update and even LateUpdate of the
    // newcomer are left for the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    world.Tick(0.01);
    EXPECT_EQ(log[2], "late.Start");

    engine::Ref<Recorder> ref(go->GetComponent<Recorder>());
    // Destroys the component alone; its object stays in the world.
    world.Destroy(go->GetComponent<Recorder>());
    EXPECT_TRUE(ref);  // still there until the end of the frame
    world.Tick(0.01);
    EXPECT_FALSE(ref);
    // A new object reusing the slot does not answer for the old handle.
    GameObject* other = world.CreateObject("b");
    other->AddComponent<Recorder>(log, "b");
    EXPECT_FALSE(ref);
}

TEST(WorldClock, FixedStepsFollowGameTimeAndTimeScale) {
    World world;
    int fixed = 0;
    struct Counter : engine::Component {
        int& n;
        explicit Counter(int& c) : n(c) {}
        void FixedUpdate() override { ++n; }
    };
    world.CreateObject("a")->AddComponent<Counter>(fixed);
    // A tick of no length lets the component start without moving the clock, so the count begins
    // from zero game time.
    world.Tick(0.0);  // Start
    world.Tick(0.1);
    // A tick of 0.1 gives five calls, that is one for each 0.02 of game time.
    EXPECT_EQ(fixed, 5);
    world.clock().timeScale = 0;
    world.Tick(0.1);
    EXPECT_EQ(fixed, 5);
    // Real time adds up both ticks, 0.1 + 0.1, while game time stood still during the second.
    EXPECT_NEAR(world.clock().unscaledTime, 0.2, 1e-9);
    EXPECT_NEAR(world.clock().time, 0.1, 1e-9);
}

TEST(WorldDestruction, ATreeGoesWholeAndTheRestKeepsItsOrderAndItsTypeQueries) {
    std::vector<std::string> log;
    World world;
    GameObject* root = world.CreateObject("root");
    std::vector<GameObject*> branches;
    for (int b = 0; b < 3; ++b) {
        GameObject* branch = world.CreateObject("branch" + std::to_string(b), &root->transform());
        branch->AddComponent<Recorder>(log, "branch" + std::to_string(b));
        for (int leaf = 0; leaf < 4; ++leaf)
            world.CreateObject("leaf", &branch->transform())->AddComponent<Recorder>(log, "leaf");
        branches.push_back(branch);
    }
    world.Tick(0.01);
    // Three branches with four leaves each carry a recorder apiece: 3 * (1 + 4) = 15. The root has
    // none, so the world holds 16 objects.
    ASSERT_EQ(world.FindObjectsOfType<Recorder>().size(), 15u);  // asked before: now cached

    engine::Ref<GameObject> gone(branches[1]);
    world.Destroy(branches[1]);
    world.Tick(0.01);
    EXPECT_FALSE(gone);
    // A branch takes its four leaves with it, so 5 of the 16 objects and 5 of the 15 recorders go.
    EXPECT_EQ(world.ObjectCount(), 11u);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>().size(), 10u);
    ASSERT_EQ(root->transform().childCount(), 2);
    EXPECT_EQ(root->transform().GetChild(0)->gameObject().name(), "branch0");
    EXPECT_EQ(root->transform().GetChild(1)->gameObject().name(), "branch2");
    // Objects made after the destruction are found and destroyed like any other.
    GameObject* late = world.CreateObject("late", &branches[2]->transform());
    late->AddComponent<Recorder>(log, "late");
    EXPECT_EQ(world.FindObjectsOfType<Recorder>().size(), 11u);
    world.Destroy(branches[2]);
    world.Tick(0.01);
    // With late added there were 12 objects and 11 recorders; branch2, its four leaves and late
    // take away 6 of each.
    EXPECT_EQ(world.ObjectCount(), 6u);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>().size(), 5u);
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), branches[0]->GetComponent<Recorder>());
}

TEST(WorldDestruction, AVeryDeepChainSwitchesOffAndIsDestroyed) {
    World world;
    GameObject* top = world.CreateObject("top");
    engine::Transform* at = &top->transform();
    // Each new link becomes the parent of the next, so at ends on the deepest of 20000 levels.
    // Code that called itself once per level would need as many nested calls, which could exhaust
    // the stack.
    for (int i = 0; i < 20000; ++i) at = &world.CreateObject("link", at)->transform();
    top->SetActive(false);
    EXPECT_FALSE(at->gameObject().activeInHierarchy());
    top->SetActive(true);
    EXPECT_TRUE(at->gameObject().activeInHierarchy());
    world.Destroy(top);
    world.Tick(0.01);
    EXPECT_EQ(world.ObjectCount(), 0u);
}
