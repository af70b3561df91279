#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "mix_meter.h"

namespace testing_support {

// A world, the mixer on the dummy driver, and a meter on its output. Every test starts and
// ends with nothing playing and the master switch on.
class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(engine::AudioSystem::Get().EnsureOpen());
        engine::AudioSystem::Get().StopAll();
        engine::AudioSystem::Get().SetMasterMute(false);
        meter.emplace();
    }
    void TearDown() override {
        meter.reset();
        engine::AudioSystem::Get().StopAll();
        engine::AudioSystem::Get().SetMasterMute(false);
    }

    // A source that waits to be told to play.
    engine::AudioSource* MakeSource(const std::string& clip, bool loop) {
        engine::GameObject* go = world.CreateObject("Speaker");
        auto* source = go->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        source->SetClip(engine::AudioClip::Load(clip));
        source->SetLoop(loop);
        return source;
    }

    // Polls real time: the dummy driver plays at the speed of the wall clock.
    static bool WaitUntil(const std::function<bool()>& done, Uint32 timeoutMs = 3000) {
        const Uint32 deadline = SDL_GetTicks() + timeoutMs;
        while (!done()) {
            if (SDL_TICKS_PASSED(SDL_GetTicks(), deadline)) return false;
            SDL_Delay(2);
        }
        return true;
    }

    engine::World world;
    std::optional<MixMeter> meter;  // listens once the mixer is open
};

}  // namespace testing_support
