/*
 * Reveals a message by handing the target text a longer prefix at each step of a coroutine, with a
 * looping sound running alongside. StartTyping replaces a coroutine still running, while
 * StopTyping ends it and blanks the text. typing_ holds the running coroutine's handle, and
 * isTyping reads it.
 */
#include "game/flow/TypewriterEffect.h"

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8.h"

void TypewriterEffect::StartTyping(const std::string& text, std::function<void()> onDone) {
    if (typing_) StopRoutine(typing_);
    typing_ = StartRoutine(Type(text, std::move(onDone)));
}

engine::Routine TypewriterEffect::Type(std::string text, std::function<void()> onDone) {
    Show("");
    if (engine::AudioSource* sound = typingAudioSource.Get()) {
        sound->SetLoop(true);
        sound->Play();
    }
    // One character at a time: an accented letter is several bytes, shown together.
    size_t shown = 0;
    // For the UTF-8 text "né", shown goes to 1 and then to 3, since é takes two bytes. The min
    // keeps a sequence cut off at the end from pushing shown past the size.
    while (shown < text.size()) {
        shown += std::min(engine::Utf8SequenceLength(static_cast<unsigned char>(text[shown])),
                          text.size() - shown);
        Show(text.substr(0, shown));
        // The wait follows the last character too, so onDone comes one typingSpeed after it.
        co_await engine::WaitForSeconds(typingSpeed);
    }
    if (engine::AudioSource* sound = typingAudioSource.Get()) sound->Stop();
    // Cleared before onDone, so a callback that starts another typing does not stop the coroutine
    // it is called from.
    typing_ = {};
    if (onDone) onDone();
}

void TypewriterEffect::StopTyping() {
    if (typing_) {
        StopRoutine(typing_);
        typing_ = {};
    }
    if (engine::AudioSource* sound = typingAudioSource.Get(); sound && sound->isPlaying())
        sound->Stop();
    Show("");
}

void TypewriterEffect::Show(const std::string& text) {
    if (engine::Text* target = targetText.Get()) target->SetText(text);
}

void TypewriterEffect::Bind(engine::ClassBuilder<TypewriterEffect>& c) {
    c.Field("targetText", &TypewriterEffect::targetText)
        .Field("typingSpeed", &TypewriterEffect::typingSpeed)
        .Field("textToTyping", &TypewriterEffect::textToTyping)
        .Field("typingAudioSource", &TypewriterEffect::typingAudioSource);
}

ENGINE_REGISTER(TypewriterEffect)
