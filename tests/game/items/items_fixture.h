#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "game/analytics/Analytics.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/flow/Stage.h"

namespace items_testing {

// A world on a 60 fps virtual clock, a store in memory, the mixer on the dummy driver, and
// every analytics event and log line kept for the test to read.
class ItemsTest : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        engine::Prefs::Use(store_.get());
        ASSERT_TRUE(engine::AudioSystem::Get().EnsureOpen());
        Analytics::SetFirebaseReady(true);
        client_ = Analytics::AddClient([this](const Analytics::Event& e) { events.push_back(e); });
    }
    void TearDown() override {
        Analytics::RemoveClient(client_);
        Analytics::SetFirebaseReady(false);
        engine::Time::SetTimeScale(1);
        engine::AudioSystem::Get().StopAll();
        engine::Prefs::Use(nullptr);
    }

    // Real seconds since the test started ticking.
    double now() const { return frames_ * kFrame; }
    // Ticks until `seconds` of real time have passed since the first tick.
    void RunTo(double seconds) {
        while (now() < seconds - 1e-6) {
            world.Tick(kFrame);
            ++frames_;
            if (everyFrame) everyFrame();
        }
    }
    void Run(double seconds) { RunTo(now() + seconds); }

    engine::AudioSource* MakeSpeaker() {
        auto* source = world.CreateObject("Speaker")->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        return source;
    }
    static std::string ClipName(const engine::AudioSource& source) {
        return source.clip() ? source.clip()->name() : std::string("(none)");
    }
    int CountEvents(const std::string& service) const {
        int n = 0;
        for (const Analytics::Event& e : events) n += e.service == service;
        return n;
    }

    // A Z angle read back from a rotation, in -180..180.
    static float SignedAngle(float degrees) {
        float a = std::fmod(degrees, 360.0f);
        if (a > 180) a -= 360;
        if (a <= -180) a += 360;
        return a;
    }

    // A stage with a main camera at the origin and sparkles switched off, for a chore to run in.
    Stage* MakeStage() {
        engine::GameObject* cam = world.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        mainCamera = cam->AddComponent<engine::Camera>();
        Stage* stage = world.CreateObject("Stage")->AddComponent<Stage>();
        stage->_mainCamera = mainCamera;
        sparkles = world.CreateObject("Sparkles");
        sparkles->SetActive(false);
        stage->_sparkles = sparkles;
        return stage;
    }
    engine::Camera* mainCamera = nullptr;
    engine::GameObject* sparkles = nullptr;

    // Called after every tick of RunTo, to watch a value between checkpoints.
    std::function<void()> everyFrame;

    std::unique_ptr<engine::PrefsStore> store_ = engine::PrefsStore::OpenInMemory();
    engine::World world;
    engine::LogCapture log;
    std::vector<Analytics::Event> events;
    const engine::AudioClipPtr itemIn = engine::AudioClip::Load("sounds/item_in");
    const engine::AudioClipPtr itemOut = engine::AudioClip::Load("sounds/item_out");

  private:
    int client_ = 0;
    long frames_ = 0;
};

}  // namespace items_testing
