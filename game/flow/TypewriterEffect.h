#pragma once

#include <functional>
#include <string>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class AudioSource;
class Text;
}  // namespace engine

// Types a message into a text, one character every typingSpeed seconds, with an optional
// looping typing sound.
class TypewriterEffect : public engine::Component {
    ENGINE_COMPONENT(TypewriterEffect, "TypewriterEffect")

    engine::Ref<engine::Text> targetText;
    float typingSpeed = 0.05f;
    std::string textToTyping;  // kept for the assets that set it; the typing uses its argument
    engine::Ref<engine::AudioSource> typingAudioSource;

    // Stops a typing still running and types `text`; `onDone` runs when the last character is
    // shown (never for a typing that was stopped).
    void StartTyping(const std::string& text, std::function<void()> onDone);
    void StopTyping();
    bool isTyping() const { return static_cast<bool>(typing_); }

  private:
    engine::Routine Type(std::string text, std::function<void()> onDone);
    void Show(const std::string& text);

    engine::RoutineHandle typing_;
};
