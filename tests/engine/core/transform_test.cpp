/*
 * Checks how local and world values follow from each other along the parent chain, what
 * reparenting keeps, and how paths are looked up among children. The expected positions are worked
 * out by hand from simple placements, such as quarter turns and scales of 2, and compared within a
 * small tolerance because the maths is done in floats.
 */
#include "engine/core/transform.h"

#include <gtest/gtest.h>

#include "engine/core/misuse.h"
#include "engine/core/world.h"

using namespace engine;

namespace {
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

TEST(Transform, WorldValuesFollowTheParentChain) {
    World world;
    GameObject* parent = world.CreateObject("p");
    GameObject* child = world.CreateObject("c", &parent->transform());
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalEulerAngles({0, 0, 90});
    parent->transform().SetLocalScale({2, 2, 1});
    child->transform().SetLocalPosition({1, 0, 0});
    // Scale comes first, then rotation, then translation: (1, 0, 0) doubles to (2, 0, 0), turns by
    // 90 degrees to (0, 2, 0) and moves by 10 to (10, 2, 0).
    ExpectNear(child->transform().position(), {10, 2, 0});
    EXPECT_NEAR(child->transform().eulerAngles().z, 90, 1e-3f);

    // Changing the parent again moves the (cached) child.
    parent->transform().SetLocalPosition({0, 0, 0});
    ExpectNear(child->transform().position(), {0, 2, 0});

    // Setting a world position stores a local one: (3, 4, 0) turned back by 90 degrees is (4, -3,
    // 0), and halved it is (2, -1.5, 0).
    child->transform().SetPosition({3, 4, 0});
    ExpectNear(child->transform().position(), {3, 4, 0});
    ExpectNear(parent->transform().InverseTransformPoint({3, 4, 0}),
               child->transform().localPosition());
}

TEST(Transform, ReparentingKeepsTheWorldPlacementWhenAsked) {
    World world;
    GameObject* a = world.CreateObject("a");
    GameObject* b = world.CreateObject("b");
    GameObject* c = world.CreateObject("c");
    a->transform().SetLocalPosition({5, 5, 0});
    a->transform().SetLocalEulerAngles({0, 0, 45});
    a->transform().SetLocalScale({2, 2, 2});
    c->transform().SetLocalPosition({1, 2, 0});
    c->transform().SetParent(&a->transform(), true);
    ExpectNear(c->transform().position(), {1, 2, 0});
    // The new parent has a scale of 2, so keeping the world scale at 1 means the local scale
    // becomes 0.5.
    EXPECT_NEAR(c->transform().lossyScale().x, 1, 1e-4f);
    c->transform().SetParent(&b->transform(), false);
    // With false the local values are kept instead. Since b sits unrotated and unscaled at the
    // origin, world and local positions coincide.
    ExpectNear(c->transform().position(), c->transform().localPosition());
    // No cycles: refused, and logged (debug builds stop there; see misuse_test.cpp).
    {
        const MisuseTrapsOff releaseBehaviour;
        b->transform().SetParent(&c->transform());
    }
    EXPECT_EQ(b->transform().parent(), nullptr);
}

TEST(Quat, EulerRoundTripsAndComposes) {
    for (Vec3 e : {Vec3{0, 0, 30}, Vec3{10, 20, 30}, Vec3{0, 0, 270}, Vec3{80, 0, 0}}) {
        Vec3 back = Quat::Euler(e).EulerAngles();
        Quat a = Quat::Euler(e), b = Quat::Euler(back);
        // Different Euler angles can describe the same rotation, so the rotations are compared
        // rather than the angles themselves.
        EXPECT_LT(Quat::Angle(a, b), 0.05f) << e.x << "," << e.y << "," << e.z;
    }
    Vec3 p = Quat::Euler(0, 0, 90) * Vec3{1, 0, 0};
    ExpectNear(p, {0, 1, 0});
}

TEST(Transform, FindWalksChildPaths) {
    World world;
    GameObject* root = world.CreateObject("root");
    GameObject* a = world.CreateObject("a", &root->transform());
    GameObject* b = world.CreateObject("b", &a->transform());
    EXPECT_EQ(root->transform().Find("a/b"), &b->transform());
    // Each step of a path looks at direct children only, so a grandchild is not found by its bare
    // name.
    EXPECT_EQ(root->transform().Find("b"), nullptr);
    EXPECT_EQ(root->transform().Find("a/x"), nullptr);
}
