#pragma once

#include <string>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vec.h"
#include "game/items/ItemRemovalUtility.h"

namespace engine {
class AudioSource;
class Collider2D;
class GameObject;
}  // namespace engine

// How one tappable heap differs from its siblings. Every heap waits for a tap on its own
// collider, then plays its pieces one after another, 0.2 s apart, and says when it is done;
// what changes is which pieces move, which way, and which taps it refuses.
struct TrashHeapRules {
    enum class Motion {
        OwnObjectAway,        // the heap's own sprite swells, lifts and fades (no pieces)
        PiecesAway,           // each piece swells, lifts and fades, then is destroyed
        PiecesAwayThenPlace,  // the old pieces go, then the new items drop in
        PiecesIn,             // the pieces rise in from below (a fence section's planks)
    };
    Motion motion = Motion::PiecesAway;
    bool pieceIsFirstChild = false;  // each entry stands for its first child
    bool refusesOverUi = true;       // a press over the HUD is not a tap
    bool refusesUnderPanel = true;   // nor while a HUD panel or the no-internet popup is up
    bool logsRefusals = false;       // a refused tap logs a digit saying why
    bool hidesStrokes = false;       // the hint strokes go when the first piece moves
    bool hasOutlines = true;         // trashOutlines belong to the strokes
    bool raisesOnStart = true;       // onStart on the tap
    bool startsItself = true;        // isStarted set when the component starts
    bool skipsMissing = false;       // a missing piece is passed over (else logged)
    bool logsStartEffect = true;
    int sortingFactor = 2;    // a leaving piece's order in layer is multiplied by this
    bool toTopLayer = true;   // and it moves to the top layer
    bool itemSounds = false;  // exitAudio and placingAudio mark the pieces and items
    float endWait = 1;        // seconds from the last piece to onCompletion
    float pieceStep = 0.2f;   // seconds between two pieces (or two new items) setting off
    float liftPause = 0.2f;   // a swollen piece waits this long before it lifts away
    // Every new item sounds placingAudio as it settles (else the first sounds exitAudio on its
    // way in and only the later ones placingAudio).
    bool placingAudioEachItem = false;
    // Once the new items are in, brokenPiece slides in from the left: the last part of a bar.
    bool slidesLastPieceIn = false;
};

// The shared behaviour of the tappable heaps: a rubbish bag, a heap of litter, a group of
// old items to swap for new ones, a gap in a fence that new planks rise into. Each member
// is a small subclass that gives its rules and binds its fields under the names its scenes
// use. The chore that owns the heaps (TrashChore) offers them one at a time.
class TrashHeap : public engine::Component {
    // Registered so that a chore's list of heaps takes any member.
    ENGINE_COMPONENT(TrashHeap, "TrashHeap")

  public:
    std::vector<engine::Ref<engine::GameObject>> trashGroups;
    std::vector<engine::Ref<engine::GameObject>> trashOutlines;  // or placeItems
    engine::Vec3 moveDirection{0, 10, 0};
    engine::Ref<engine::GameObject> circleMark;
    engine::SceneEvent onCompletion;
    engine::SceneEvent onStart;
    engine::Ref<engine::AudioSource> sfx;
    engine::AudioClipPtr exitAudio;
    engine::AudioClipPtr placingAudio;
    engine::Ref<engine::GameObject> brokenPiece;  // slidesLastPieceIn: the part slid in last
    bool isCompleted = false;
    float fadeDuration = 0.5f;
    float moveDuration = 0.5f;
    float scaleUpDuration = 0.5f;
    engine::Vec3 initialScale{0, 0, 0};
    bool isStarted = false;

    const TrashHeapRules& rules() const { return rules_; }

    void Start() override;
    void Update() override;

    // Records the heap's scale; every swell is relative to it.
    void StartEffect();
    // Sends the heap on its way, as a tap does: counted as cleared at once, and the collider
    // goes so that it cannot be tapped again.
    void StartTrashRemoval();
    // Shows or hides the hint mark (and the outlines).
    void handleStrokes(bool isEnable);
    // Offers the heap: its scale recorded, its mark shown (with the outlines when
    // `withOutlines`) and its collider on.
    void Offer(bool withOutlines);
    engine::Collider2D* collider() const;
    // Where a finger would tap it; false when there is nothing to tap.
    bool TapPoint(engine::Vec3& point) const;

    // The fields whose scene names differ between members.
    struct Names {
        const char* outlines = "trashOutlines";  // empty: none
        bool sounds = false;                     // exitAudio, placingAudio
        bool brokenPiece = false;
    };
    template <typename T>
    static void BindShared(engine::ClassBuilder<T>& c, const Names& names);

  protected:
    explicit TrashHeap(TrashHeapRules rules) : rules_(rules) {}

  private:
    bool Refused() const;
    engine::GameObject* Piece(size_t i) const;
    void PlayPiecesAway(bool thenPlace);
    void SendPieceAway(engine::GameObject* piece, bool last);
    void PlaceItems(const std::vector<engine::Ref<engine::GameObject>>& items, bool withSounds);
    void SendOwnObjectAway();
    void SlideLastPieceIn();
    void BringIn(engine::GameObject* item, const CoverMoveShape& shape, bool withSounds,
                 const engine::AudioClipPtr& atStart, const engine::AudioClipPtr& onTheWay,
                 const engine::AudioClipPtr& settled);
    void Finish(float afterSeconds);
    void Play(const engine::AudioClipPtr& clip) const;

    TrashHeapRules rules_;
    bool removalStarted_ = false;
};

template <typename T>
void TrashHeap::BindShared(engine::ClassBuilder<T>& c, const Names& names) {
    c.template Base<TrashHeap>();
    c.Field("trashGroups", &TrashHeap::trashGroups);
    if (names.outlines && *names.outlines) c.Field(names.outlines, &TrashHeap::trashOutlines);
    c.Field("moveDirection", &TrashHeap::moveDirection)
        .Field("circleMark", &TrashHeap::circleMark)
        .Field("onCompletion", &TrashHeap::onCompletion)
        .Field("onStart", &TrashHeap::onStart)
        .Field("sfx", &TrashHeap::sfx);
    if (names.sounds)
        c.Field("exitAudio", &TrashHeap::exitAudio).Field("placingAudio", &TrashHeap::placingAudio);
    if (names.brokenPiece) c.Field("brokenPiece", &TrashHeap::brokenPiece);
    c.Field("isCompleted", &TrashHeap::isCompleted)
        .Field("fadeDuration", &TrashHeap::fadeDuration)
        .Field("moveDuration", &TrashHeap::moveDuration)
        .Field("scaleUpDuration", &TrashHeap::scaleUpDuration)
        .Field("initialScale", &TrashHeap::initialScale)
        .Field("isStarted", &TrashHeap::isStarted)
        .Method("StartEffect", &TrashHeap::StartEffect)
        .Method("StartTrashRemoval", &TrashHeap::StartTrashRemoval)
        .Method("handleStrokes", &TrashHeap::handleStrokes);
}
