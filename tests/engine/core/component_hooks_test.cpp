/*
 * Checks which hooks a component type reports through DeclaredHooks(), and that a world still
 * calls the ones it overrides. The first test compares the reported set with the expected one type
 * by type. The second ticks a world three times and counts the calls that arrive, including an
 * Update inherited from a base.
 */
#include <gtest/gtest.h>

#include "engine/assets/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"

using namespace engine;

namespace {

struct Quiet : Component {
    ENGINE_COMPONENT(Quiet, "Test.Quiet")
};
struct Ticker : Component {
    ENGINE_COMPONENT(Ticker, "Test.Ticker")
    int updates = 0;
    void Update() override { ++updates; }
};
// Declares LateUpdate itself and inherits Ticker's Update.
struct LateTicker : Ticker {
    ENGINE_COMPONENT(LateTicker, "Test.LateTicker")
    void LateUpdate() override {}
};
struct Toucher : Component {
    ENGINE_COMPONENT(Toucher, "Test.Toucher")
    void OnTriggerStay2D(Collider2D&) override {}

  private:
    void FixedUpdate() override {}
};
// A subclass without ENGINE_COMPONENT of its own: its base declares nothing, it does.
struct Unnamed : Quiet {
    // Reporting Quiet's empty set would lose both overrides, so DeclaredHooks() gives kEveryHook
    // for this type: more than the two it uses, but with neither left out.
    int updates = 0, stays = 0;
    void Update() override { ++updates; }
    void OnTriggerStay2D(Collider2D&) override { ++stays; }
};

}  // namespace

TEST(ComponentHooks, ATypeDeclaresTheHooksItOrItsBasesOverride) {
    World world;
    GameObject* go = world.CreateObject("go");
    const struct {
        const char* type;
        Component* component;
        HookSet hooks;
    } cases[] = {
        {"Quiet", go->AddComponent<Quiet>(), 0},
        {"Ticker", go->AddComponent<Ticker>(), kUpdateHook},
        {"LateTicker", go->AddComponent<LateTicker>(), kUpdateHook | kLateUpdateHook},
        {"Toucher (one of them private)", go->AddComponent<Toucher>(),
         kTriggerStayHook | kFixedUpdateHook},
        {"BoxCollider2D", go->AddComponent<BoxCollider2D>(), 0},
        {"Unnamed subclass", go->AddComponent<Unnamed>(), kEveryHook},
    };
    for (const auto& c : cases) EXPECT_EQ(c.component->DeclaredHooks(), c.hooks) << c.type;
}

TEST(ComponentHooks, ASubclassOfAQuietTypeStillHearsItsUpdatesAndTriggers) {
    World world;
    GameObject* a = world.CreateObject("a");
    a->AddComponent<BoxCollider2D>()->isTrigger = true;
    auto* unnamed = a->AddComponent<Unnamed>();
    auto* ticker = a->AddComponent<LateTicker>();
    world.CreateObject("b")->AddComponent<BoxCollider2D>();
    for (int frame = 0; frame < 3; ++frame) world.Tick(0.02);
    EXPECT_EQ(unnamed->updates, 3);
    EXPECT_EQ(ticker->updates, 3);
    // A lower bound, unlike the exact 3 updates above: it leaves room for a physics step in which
    // the overlap is only just found.
    EXPECT_GE(unnamed->stays, 2);
}
