#pragma once

// Test components with a field of every kind the template loader knows (registered in
// template_test.cpp).
#include <string>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"

namespace test_assets {

using namespace engine;

enum class Mood { Calm, Busy };

// A component with a field of every kind the loader knows.
class Probe : public Component {
    ENGINE_COMPONENT(Probe, "Tests.Assets.Probe")

    bool flag = false;
    int count = 0;
    float percentage = 0;
    std::string label;
    Vec2 size{};
    Vec3 offset{};
    Color tint;
    Mood mood = Mood::Calm;
    Ref<GameObject> other;
    Ref<Probe> peer;
    std::vector<float> weights;
    std::vector<Ref<GameObject>> targets;
    SceneEvent onDone;

    bool awokeWithFields = false;
    std::vector<std::string> calls;

    void Awake() override { awokeWithFields = count != 0 || !label.empty(); }
    void Ping() { calls.push_back("Ping"); }
    void SetCount(int n) { calls.push_back("SetCount " + std::to_string(n)); }
    void Say(std::string s) { calls.push_back("Say " + s); }
    void Toggle(bool b) { calls.push_back(b ? "Toggle on" : "Toggle off"); }
    void Point(GameObject* go) { calls.push_back("Point " + (go ? go->name() : "null")); }
};

// A derived type takes over its base's fields and methods.
class LoudProbe : public Probe {
    ENGINE_COMPONENT(LoudProbe, "Tests.Assets.LoudProbe")
    float volume = 1;
};

}  // namespace test_assets

ENGINE_ENUM_NAMES(test_assets::Mood, {"Calm", test_assets::Mood::Calm},
                  {"Busy", test_assets::Mood::Busy})
