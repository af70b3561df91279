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
// asked for, in its parent's space, so the same call works for a cushion or a pipe. How far it
// flies, how deep it dips and how long each leg takes is its CoverMoveShape: the standard
// shapes serve most chores, and one with a move of its own gives its shape (the window's
// sheet and glass fly farther and dip deeper).
//
// Each call starts its tweens and returns at once; the tweens belong to the moved object, so a
// move whose object is destroyed halfway simply stops, without calling back. `onComplete`
// (may be empty) runs on the frame the last tween ends. A non-empty `placingEvent` is
// reported once, when the move starts.
//
// Nothing is stopped first: a second move on an object that is still moving runs alongside
// the first. The removals leave the object where it ends (at scale 1.2, sorting order 20) and
// active; hiding it is the caller's business.
// The shape of one such move: where it comes from or goes to, where it passes on the way, and
// how long each leg takes. The game's standard shapes are below; a chore with a move of its own
// (a longer flight, a deeper dip) passes its shape to Place or Remove.
struct CoverMoveShape {
    const char* name = "cover move";  // for log lines
    float sideDistance = 12;          // out to the right of the resting place (< 0: to the left)
    float dip = 1.5f;                 // passes this far below the resting place (< 0: above)
    float passSide = 0;               // and this far to its side there (< 0: to the left)
    float toDipSeconds = 0.5f;
    float finalSeconds = 0.75f;  // from the dip to the rest, or out to the side
    float wobbleSeconds = 0.1f;  // each way of the tilt, six times; 0: no wobble
    float pauseSeconds = 0;      // a removal's pause (real time) before it dips
    float riseFrom = 0;          // a placed object starts this far below its rest (and the side)
    float settlePause = 0;       // a placed object waits this long (game time) at the dip
    float settleClipDelay = 0;   // a placed object's settling clip sounds this long after the dip
    float arrivingScale = 1.2f;  // a placed object starts at this scale, a removed one ends so
    bool leavesLow = false;      // a removal flies out at the dip's height, not the rest's
    float fadeOutAt = -1;        // a removal's sprite fades out from this many real seconds
                                 // after the call, over kFadeOutSeconds; < 0: no fade

    // From the call to the completion callback, at time scale 1.
    constexpr float seconds() const {
        return pauseSeconds + toDipSeconds + settlePause + finalSeconds;
    }
};

class ItemRemovalUtility {
  public:
    using Callback = std::function<void()>;
    ItemRemovalUtility() = delete;

    static constexpr CoverMoveShape kPlaceShape{.name = "PlaceCover"};
    static constexpr CoverMoveShape kRemoveShape{
        .name = "RemoveCover", .wobbleSeconds = 0.2f, .pauseSeconds = 0.25f};
    // A fitting swapped for a new one (a tap, a strip of a frame): it wobbles, dips 3 units
    // and flies 20 units out to the right; the new one comes the same way back.
    static constexpr CoverMoveShape kSwapShape{.name = "swap",
                                               .sideDistance = 20,
                                               .dip = 3,
                                               .finalSeconds = 0.5f,
                                               .wobbleSeconds = 0.1f,
                                               .pauseSeconds = 0.25f};
    static constexpr float kFadeOutSeconds = 0.5f;
    static constexpr CoverMoveShape kRemoveUpwardShape{.name = "RemoveCoverUpward",
                                                       .sideDistance = -12,
                                                       .dip = -2,
                                                       .wobbleSeconds = 0.2f,
                                                       .pauseSeconds = 0.25f};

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

    // The same two moves in a shape of the caller's.
    static void Place(const CoverMoveShape& shape, engine::GameObject* moveObj,
                      std::string_view placingEvent, engine::AudioSource* bumperSfx,
                      engine::AudioClipPtr itemOut, engine::AudioClipPtr placingItem,
                      Callback onComplete = {});
    static void Remove(const CoverMoveShape& shape, engine::GameObject* moveObj,
                       std::string_view placingEvent, engine::AudioSource* bumperSfx,
                       engine::AudioClipPtr removingItem, engine::AudioClipPtr itemOut,
                       Callback onComplete = {});

    // How long each standard move takes, from the call to the completion callback.
    static constexpr float kPlaceSeconds = kPlaceShape.seconds();
    static constexpr float kRemoveSeconds = kRemoveShape.seconds();

    // Plays `clip` on `source`; without a clip it is silent and leaves what is playing alone.
    static void PlayClip(engine::AudioSource* source, engine::AudioClipPtr clip);

  private:
    // Adds the clean-list prefix during a replay and reports the name; an empty name is none.
    static void ReportEvent(std::string_view placingEvent);
    static void LogCustomEvent(const std::string& eventName);
    static bool MissingObject(const char* moveName, const engine::GameObject* moveObj,
                              const Callback& onComplete, float seconds);
};
