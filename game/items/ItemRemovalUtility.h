#pragma once

#include <functional>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/math/vec.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

// The one swing every loose object uses to arrive in a scene or leave it: it flies in from the
// right, dips, wobbles and settles at the spot it stood on; or it wobbles, dips (or lifts) and
// flies out to the side. Every point is relative to where the object rests when the move is
// asked for, in its parent's space, so the same call works for a cushion or a pipe.
//
// Each call starts its tweens and returns at once; the tweens belong to the moved object, so a
// move whose object is destroyed halfway simply stops, without calling back. `onComplete`
// (may be empty) runs on the frame the last tween ends. A non-empty `placingEvent` is
// reported once, when the move starts.
//
// Nothing is stopped first: a second move on an object that is still moving runs alongside
// the first. The removals leave the object where it ends (at scale 1.2, sorting order 20) and
// active; hiding it is the caller's business.
class ItemRemovalUtility {
  public:
    using Callback = std::function<void()>;
    ItemRemovalUtility() = delete;

    // Brings the object in from 12 units to the right of where it stands now, through a dip
    // of 1.5 units below, and settles it there at scale 1. Makes it active first. `itemOut`
    // sounds as it flies in, `placingItem` as it settles.
    static void PlaceCover(engine::GameObject* moveObj, std::string_view placingEvent,
                           engine::AudioSource* bumperSfx, engine::AudioClipPtr itemOut,
                           engine::AudioClipPtr placingItem, Callback onComplete = {});
    // Wobbles the object, dips it 1.5 units and sends it 12 units out to the right.
    // `removingItem` sounds as it wobbles, `itemOut` as it flies out.
    static void RemoveCover(engine::GameObject* moveObj, std::string_view placingEvent,
                            engine::AudioSource* bumperSfx, engine::AudioClipPtr removingItem,
                            engine::AudioClipPtr itemOut, Callback onComplete = {});
    // As RemoveCover, but lifts it 2 units and sends it out to the left.
    static void RemoveCoverUpward(engine::GameObject* moveObj, std::string_view placingEvent,
                                  engine::AudioSource* bumperSfx, engine::AudioClipPtr removingItem,
                                  engine::AudioClipPtr itemOut, Callback onComplete = {});

    // How long each move takes, from the call to the completion callback, at time scale 1.
    static constexpr float kPlaceSeconds = 0.5f + 0.75f;
    static constexpr float kRemoveSeconds = 0.25f + 0.5f + 0.75f;

  private:
    static void Remove(const char* moveName, engine::GameObject* moveObj,
                       std::string_view placingEvent, engine::AudioSource* bumperSfx,
                       engine::AudioClipPtr removingItem, engine::AudioClipPtr itemOut,
                       Callback onComplete, engine::Vec3 middleOffset, engine::Vec3 endOffset);
    // Adds the clean-list prefix during a replay and reports the name; an empty name is none.
    static void ReportEvent(std::string_view placingEvent);
    static void LogCustomEvent(const std::string& eventName);
    static bool MissingObject(const char* moveName, const engine::GameObject* moveObj,
                              const Callback& onComplete, float seconds);
};
