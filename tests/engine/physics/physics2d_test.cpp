/*
 * Checks the messages that trigger colliders send, the shapes that colliders take from their
 * transforms, and the point and ray queries. The trigger tests move objects, tick the world by
 * 0.02 s for one physics step, and read what a logging component heard. The shape and query tests
 * run without a tick, so a collider has to answer from the present state of its fields and
 * transforms.
 */
#include "engine/physics/physics2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

using namespace engine;

namespace {

// Records every trigger message in the order it arrives, under the name of the other object. Tests
// compare the whole list, so both the order and any extra message count.
struct TriggerLog : Component {
    std::vector<std::string> events;
    void OnTriggerEnter2D(Collider2D& o) override {
        events.push_back("enter " + o.gameObject().name());
    }
    void OnTriggerStay2D(Collider2D& o) override {
        events.push_back("stay " + o.gameObject().name());
    }
    void OnTriggerExit2D(Collider2D& o) override {
        events.push_back("exit " + o.gameObject().name());
    }
};

int Count(const std::vector<std::string>& events, const std::string& e) {
    return static_cast<int>(std::count(events.begin(), events.end(), e));
}

}  // namespace

TEST(Physics2D, TriggerEnterStayAndExitBetweenMovingColliders) {
    World world;
    GameObject* blade = world.CreateObject("blade");
    auto* box = blade->AddComponent<BoxCollider2D>();
    box->isTrigger = true;
    auto* bladeLog = blade->AddComponent<TriggerLog>();
    GameObject* bar = world.CreateObject("bar");
    bar->AddComponent<CircleCollider2D>()->radius = 0.5f;
    auto* barLog = bar->AddComponent<TriggerLog>();
    bar->transform().SetPosition({5, 0, 0});

    // A first step with the two five units apart shows that nothing is sent without contact.
    world.Tick(0.02);
    EXPECT_TRUE(bladeLog->events.empty());

    // Move the blade across the bar, one fixed step per frame.
    std::vector<std::string> seen;
    // The blade moves in half units from 3 to 7. The bound is 7.01 so that rounding in x cannot
    // drop the last position, at which the blade must have left the bar.
    for (float x = 3; x <= 7.01f; x += 0.5f) {
        blade->transform().SetPosition({x, 0, 0});
        world.Tick(0.02);
    }
    EXPECT_EQ(Count(bladeLog->events, "enter bar"), 1);
    EXPECT_EQ(Count(bladeLog->events, "exit bar"), 1);
    EXPECT_EQ(Count(barLog->events, "enter blade"), 1);
    // A lower bound, since the number of stays depends on how positions where the shapes barely
    // touch are judged. Enter and exit must come exactly once in any case.
    EXPECT_GE(Count(barLog->events, "stay blade"), 2);
    EXPECT_EQ(bladeLog->events.front(), "enter bar");
    EXPECT_EQ(bladeLog->events.back(), "exit bar");

    // Switching a side off while touching: the other side hears it leave.
    blade->transform().SetPosition({5, 0, 0});
    world.Tick(0.02);
    // Drops the messages of the sweep and of the new contact, so that the exit is the one thing
    // left to hear.
    barLog->events.clear();
    box->SetEnabled(false);
    world.Tick(0.02);
    EXPECT_EQ(barLog->events, (std::vector<std::string>{"exit blade"}));
}

TEST(Physics2D, EachStepSendsEntersAndStaysInPairOrderThenExits) {
    World world;
    auto box = [&](const char* name, float x) {
        GameObject* go = world.CreateObject(name);
        go->AddComponent<BoxCollider2D>()->isTrigger = true;
        go->transform().SetPosition({x, 0, 0});
        return go;
    };
    // The log sits on a alone. b and c also overlap each other in the second step, but that pair
    // is not recorded.
    GameObject* a = box("a", 0);
    auto* log = a->AddComponent<TriggerLog>();
    GameObject* b = box("b", 0.5f);
    GameObject* c = box("c", 10);
    // A step goes through its pairs in the order of their colliders' ids (the smaller first),
    // whatever order the objects were made or found in.
    auto id = [](GameObject* go) {
        const ObjectId i = go->GetComponent<BoxCollider2D>()->Id();
        return std::pair(i.index, i.generation);
    };
    // The pair's key puts the smaller id first, as the step does, so comparing two keys tells
    // which pair is handled first.
    auto pair = [&](GameObject* other) {
        return std::pair(std::min(id(a), id(other)), std::max(id(a), id(other)));
    };
    // Worked out at run time because ids need not follow the order of creation. The expected lists
    // that hold one message for b and one for c are arranged by it.
    const bool bFirst = pair(b) < pair(c);
    auto inOrder = [&](std::string ofB, std::string ofC) {
        return bFirst ? std::vector<std::string>{ofB, ofC} : std::vector<std::string>{ofC, ofB};
    };
    // The steps share one world and build on each other, so their order matters: each expects the
    // positions that the one before left behind. Where b leaves, "stay c" comes first whatever the
    // ids, because exits follow all enters and stays.
    const struct {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> heard;
    } steps[] = {
        {"b lies on a", [] {}, {"enter b"}},
        {"c comes too",
         [&] {
             c->transform().SetPosition({0.2f, 0, 0});
         },
         inOrder("stay b", "enter c")},
        {"b leaves",
         [&] {
             b->transform().SetPosition({-5, 0, 0});
         },
         {"stay c", "exit b"}},
        {"b comes back, c is destroyed (at the end of the frame)",
         [&] {
             b->transform().SetPosition({0, 0, 0});
             // The object lives until the end of the frame, so this step still sends its stay. The
             // next step then finds the collider gone and sends no exit for it.
             world.Destroy(c);
         },
         inOrder("enter b", "stay c")},
        {"c is gone without a word", [] {}, {"stay b"}},
    };
    for (const auto& step : steps) {
        log->events.clear();
        step.change();
        world.Tick(0.02);
        EXPECT_EQ(log->events, step.heard) << step.what;
    }
}

TEST(Physics2D, AShapeFollowsEveryChangeMadeAfterItWasLastRead) {
    World world;
    GameObject* parent = world.CreateObject("parent");
    GameObject* go = world.CreateObject("go", &parent->transform());
    auto* box = go->AddComponent<BoxCollider2D>();
    auto* poly = world.CreateObject("poly")->AddComponent<PolygonCollider2D>();
    poly->points = {{0, 0}, {1, 0}, {0, 1}};
    auto* circle = world.CreateObject("circle")->AddComponent<CircleCollider2D>();
    // The changes add up. Once the parent is at (0, 3) and turned by 90 degrees, the box at local
    // (3, 0) lies at world (0, 6), and its local y axis points along world -x. That is why a size
    // of 4 in y reaches (1.5, 6), and why an offset of 5 in y moves the centre to (-5, 6).
    const struct {
        const char* what;
        Collider2D* collider;
        std::function<void()> change;
        Vec2 point;  // outside before the change, inside after it
    } cases[] = {
        {"the box moves",
         box,
         [&] {
             go->transform().SetPosition({3, 0, 0});
         },
         {3.2f, 0}},
        {"its parent moves",
         box,
         [&] {
             parent->transform().SetPosition({0, 3, 0});
         },
         {3, 3.2f}},
        {"its parent turns",
         box,
         [&] {
             parent->transform().SetEulerAngles({0, 0, 90});
         },
         {0, 6.2f}},
        {"it grows",
         box,
         [&] {
             box->size = {1, 4};
         },
         {1.5f, 6}},
        {"its offset moves",
         box,
         [&] {
             box->offset = {0, 5};
         },
         {-5, 6}},
        {"the polygon's points move",
         poly,
         [&] {
             poly->points[1] = {3, 0};
         },
         {2, 0.2f}},
        {"the polygon gets a point",
         poly,
         [&] {
             poly->points.push_back({-1, 0.5f});
         },
         {-0.5f, 0.4f}},
        {"the circle grows", circle, [&] { circle->radius = 2; }, {1.5f, 0}},
        {"the circle's object grows",
         circle,
         [&] {
             circle->transform().SetLocalScale({2, 2, 1});
         },
         {3.5f, 0}},
    };
    for (const auto& c : cases) {
        // Reading the shape before the change matters: a collider that kept the result of this
        // read would fail the checks below. Fields such as size and points are written directly,
        // with no call to tell the collider about it.
        EXPECT_FALSE(c.collider->OverlapPoint(c.point)) << c.what;
        c.change();
        EXPECT_TRUE(c.collider->OverlapPoint(c.point)) << c.what;
        // The bounds have to follow as well as the exact shape, since a query that sorts out
        // colliders by stale bounds would miss this point.
        EXPECT_TRUE(c.collider->bounds().Contains(c.point)) << c.what;
    }
}

TEST(Physics2D, PointQueriesFollowRotationScaleAndConcaveOutlines) {
    World world;
    GameObject* plank = world.CreateObject("plank");
    plank->AddComponent<BoxCollider2D>()->size = {4, 1};
    // The scale applies along the plank's own axes before the turn: 4 x 1 becomes 8 x 1, and
    // upright it covers x from -0.5 to 0.5 and y from -4 to 4.
    plank->transform().SetEulerAngles({0, 0, 90});
    plank->transform().SetLocalScale({2, 1, 1});
    Physics2D& physics = world.Service<Physics2D>();
    EXPECT_TRUE(physics.OverlapPoint({0, 3.5f}));  // long side now vertical, scaled to 8
    EXPECT_FALSE(physics.OverlapPoint({3.5f, 0}));

    // An L shape: the notch is outside.
    GameObject* ell = world.CreateObject("ell");
    ell->transform().SetPosition({10, 0, 0});
    ell->AddComponent<PolygonCollider2D>()->points = {{0, 0}, {2, 0}, {2, 1},
                                                      {1, 1}, {1, 2}, {0, 2}};
    // A ray of zero length serves as a point query. Relative to the object the points are (0.5,
    // 1.5) in the upright arm, (1.5, 1.5) in the notch and (1.5, 0.5) in the foot; a convex hull
    // would wrongly take in a part of the notch.
    EXPECT_TRUE(physics.Raycast({10.5f, 1.5f}, {0, 0}).collider);
    EXPECT_FALSE(physics.Raycast({11.5f, 1.5f}, {0, 0}).collider);
    EXPECT_EQ(physics.OverlapPoint({11.5f, 0.5f})->gameObject().name(), "ell");

    // The nearer collider (smaller z) comes first; layer masks filter.
    GameObject* front = world.CreateObject("front");
    front->AddComponent<CircleCollider2D>();
    front->transform().SetPosition({0, 0, -1});
    front->SetLayer(5);
    EXPECT_EQ(physics.OverlapPoint({0, 0})->gameObject().name(), "front");
    // The mask has every bit but that of layer 5, so the front circle is passed over and the plank
    // behind it answers.
    EXPECT_EQ(physics.OverlapPoint({0, 0}, ~(1 << 5))->gameObject().name(), "plank");
    RaycastHit2D hit = physics.Raycast({-10, 0.2f}, {1, 0}, 20);
    ASSERT_TRUE(hit.collider);
    EXPECT_NEAR(hit.point.x, -0.5f, 0.01f);  // the plank is one unit wide once turned
}
