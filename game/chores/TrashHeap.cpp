/*
 * Takes a tap or a scene call and plays a timed exit, entrance or swap of objects. Update filters
 * presses and passes an accepted one to StartTrashRemoval, which runs once per heap and picks one
 * of four motions from rules_. Pieces and items are laid out ahead as delayed calls: a running
 * offset `at` spaces them, and the same offset decides when Finish raises onCompletion. Only the
 * heap that moves its own object raises it at the end of its animation instead. StartEffect has to
 * record initialScale before any swell, either through Offer or at the start of the removal.
 */
#include "game/chores/TrashHeap.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/pointer_press.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_tweens.h"
#include "engine/tween/tweens.h"
#include "game/base/SettingsState.h"
#include "game/chores/TrashMovement.h"
#include "game/hud/UIManager.h"
#include "game/items/ItemRemovalUtility.h"

using engine::GameObject;
using engine::Ref;
using engine::Vec3;
namespace Tweens = engine::Tweens;

namespace {

// Applied to the heap's recorded scale, for pieces too: a heap at 0.8 swells its pieces to 1.2,
// whatever scale they had.
constexpr float kSwell = 1.5f;
// New items drop in from this far below, pass just under their place, and settle.
constexpr float kDropFrom = 15;
constexpr float kDropScale = 1.3f;
// Counted from the slot after the last departure: three pieces 0.2 s apart leave at 0, 0.2 and
// 0.4, so the first new item sets off at 0.6 + 0.5 = 1.1 s.
constexpr float kWaitBeforePlacing = 0.5f;
constexpr float kWaitBeforeLastPiece = 1;
const char* const kTopLayer = "TopSharpen";

// The drop-in of a new item or plank: the cover move, from below instead of the side, with
// no wobble and a short pause just under its place.
CoverMoveShape RiseInShape(const TrashHeap& heap) {
    return {.name = "rise in",
            .sideDistance = 0,
            .dip = 1.5f,
            .toDipSeconds = heap.scaleUpDuration,
            .finalSeconds = heap.moveDuration,
            .wobbleSeconds = 0,
            .riseFrom = kDropFrom,
            .settlePause = heap.rules().liftPause,
            .arrivingScale = kDropScale};
}

// A floating piece stops bobbing once it leaves, so its swell and lift are the only moves.
void StopFloating(GameObject& piece) {
    if (auto* floating = piece.GetComponent<TrashMovement>()) floating->StopFloating();
}

}  // namespace

void TrashHeap::Start() {
    // Without startsItself the flag keeps the value it was given, and Refused turns taps down
    // until something sets it.
    if (rules_.startsItself) isStarted = true;
}

void TrashHeap::Update() {
    if (!engine::PressedOnCollider(collider())) return;
    if (rules_.refusesOverUi && engine::Input::IsPointerOverUI()) {
        engine::Log::Info("Is PointerOverUI");
        return;
    }
    if (Refused()) return;
    Play(nullptr);
    engine::Log::Info("Clicked Trash");
    StartTrashRemoval();
}

// The first matching reason wins: a heap both unstarted and completed gives 1. With no HUD the
// panel checks do not refuse.
bool TrashHeap::Refused() const {
    const UIManager* hud = UIManager::Instance;
    const char* why = !isStarted                                                ? "1"
                      : isCompleted                                             ? "2"
                      : rules_.refusesUnderPanel && hud && hud->isPanelOpened   ? "3"
                      : rules_.refusesUnderPanel && hud && hud->isInternetPanel ? "4"
                                                                                : nullptr;
    if (why && rules_.logsRefusals) engine::Log::Info(why);
    return why != nullptr;
}

// Plays `clip` on the tap sound's source (the source's own clip when null), if sound is on.
void TrashHeap::Play(const engine::AudioClipPtr& clip) const {
    engine::AudioSource* source = sfx.Get();
    if (!source || !SettingsState::SoundState()) return;
    if (clip) source->SetClip(clip);
    source->Play();
}

void TrashHeap::StartEffect() {
    // SendPieceAway reads initialScale when each piece's turn comes, so recording another scale
    // midway alters the swell of the pieces still to go.
    initialScale = transform().localScale();
    if (rules_.logsStartEffect) engine::Log::Info("StartEffect");
}

engine::Collider2D* TrashHeap::collider() const {
    return gameObject().GetComponent<engine::Collider2D>();
}

// Does not ask Refused, so a scene call clears a heap that would turn a tap down, for instance one
// not started yet.
void TrashHeap::StartTrashRemoval() {
    // A heap goes once, however often it is asked (a tap and a scene call in the same frame),
    // so it reports its completion once.
    if (removalStarted_) return;
    // Set before onStart is raised, so a listener that calls back into here returns at once.
    removalStarted_ = true;
    // True from the start of the motion, which makes Refused turn down further taps; the end is
    // told by onCompletion alone.
    isCompleted = true;
    // A heap nobody offered would swell to nothing: it swells from the scale it has now.
    if (initialScale.x == 0 && initialScale.y == 0 && initialScale.z == 0) StartEffect();
    if (rules_.raisesOnStart) onStart.Invoke();
    if (engine::Collider2D* own = collider()) world().Destroy(own);
    switch (rules_.motion) {
        case TrashHeapRules::Motion::OwnObjectAway:
            return SendOwnObjectAway();
        case TrashHeapRules::Motion::PiecesAway:
            return PlayPiecesAway(false);
        case TrashHeapRules::Motion::PiecesAwayThenPlace:
            return PlayPiecesAway(true);
        case TrashHeapRules::Motion::PiecesIn:
            return PlaceItems(trashGroups, false);
    }
}

void TrashHeap::handleStrokes(bool isEnable) {
    if (GameObject* mark = circleMark.Get()) mark->SetActive(isEnable);
    // In a heap that swaps old for new, trashOutlines holds the new items; hasOutlines then
    // decides whether hiding the strokes hides them as well.
    if (!rules_.hasOutlines) return;
    for (const Ref<GameObject>& outline : trashOutlines)
        if (GameObject* o = outline.Get()) o->SetActive(isEnable);
}

void TrashHeap::Offer(bool withOutlines) {
    StartEffect();
    if (withOutlines) {
        handleStrokes(true);
    } else if (GameObject* mark = circleMark.Get()) {
        mark->SetActive(true);
    }
    if (engine::Collider2D* own = collider()) own->SetEnabled(true);
}

bool TrashHeap::TapPoint(Vec3& point) const {
    const std::optional<Vec3> press = engine::PressPoint(collider());
    if (press) point = *press;
    return press.has_value();
}

// Null means nothing to move: the entry is gone, or it stands for a first child and has none. `i`
// must be below trashGroups.size().
GameObject* TrashHeap::Piece(size_t i) const {
    GameObject* entry = trashGroups[i].Get();
    if (!entry || !rules_.pieceIsFirstChild) return entry;
    const auto& children = entry->transform().children();
    return children.empty() ? nullptr : &children.front()->gameObject();
}

void TrashHeap::PlayPiecesAway(bool thenPlace) {
    float at = 0;
    // size() stands for none. The loop finds the last entry that can move, so exitAudio goes to a
    // real piece: with entries A, missing, B, missing, `last` is 2.
    size_t last = trashGroups.size();
    for (size_t i = 0; i < trashGroups.size(); ++i)
        if (Piece(i)) last = i;
    for (size_t i = 0; i < trashGroups.size(); ++i) {
        GameObject* piece = Piece(i);
        // A missing piece takes no time slot, since `at` grows only for pieces that are sent: A
        // and B above leave at 0 and 0.2 s.
        if (!piece) {
            if (!rules_.skipsMissing)
                engine::Log::Error(gameObject().name() + ": trashGroups[" + std::to_string(i) +
                                   "] has nothing to move; passed over");
            continue;
        }
        const Ref<GameObject> pieceRef(piece);
        const bool isLast = i == last;
        Tweens::DelayedCall(
            this, at,
            [this, pieceRef, isLast] {
                if (GameObject* p = pieceRef.Get()) SendPieceAway(p, isLast);
            },
            false);
        at += rules_.pieceStep;
    }
    // With no piece at all `at` is still 0 and the heap completes after endWait, so whoever waits
    // for onCompletion still hears of it.
    if (!thenPlace) return Finish(at + rules_.endWait);
    Tweens::DelayedCall(
        this, at + kWaitBeforePlacing,
        [this] { PlaceItems(trashOutlines, rules_.itemSounds || rules_.placingAudioEachItem); },
        false);
}

// Swells, pauses, then lifts and fades together, each step started by the end of the one before.
// With the default times a piece is gone 0.5 + 0.2 + 0.5 = 1.2 s after it sets off.
void TrashHeap::SendPieceAway(GameObject* piece, bool last) {
    if (rules_.hidesStrokes) handleStrokes(false);
    StopFloating(*piece);
    if (auto* sprite = piece->GetComponent<engine::SpriteRenderer>()) {
        sprite->sortingOrder *= rules_.sortingFactor;
        if (rules_.toTopLayer) sprite->sortingLayerName = kTopLayer;
    }
    engine::Transform& t = piece->transform();
    const Ref<GameObject> pieceRef(piece);
    const engine::AudioClipPtr clip =
        rules_.itemSounds ? (last ? exitAudio : placingAudio) : nullptr;
    // Copied so that the lift and the fade need only the piece and not the heap's fields.
    const Vec3 away = moveDirection;
    const float move = moveDuration, fade = fadeDuration, liftPause = rules_.liftPause;
    Tweens::Scale(t, initialScale * kSwell, scaleUpDuration)
        .OnComplete([this, pieceRef, clip, away, move, fade, liftPause] {
            if (clip) Play(clip);
            Tweens::DelayedCall(
                pieceRef.Get(), liftPause,
                [pieceRef, away, move, fade] {
                    GameObject* p = pieceRef.Get();
                    if (!p) return;
                    Tweens::Move(p->transform(), p->transform().position() + away, move);
                    if (auto* sprite = p->GetComponent<engine::SpriteRenderer>())
                        engine::Tweens::Fade(*sprite, 0, fade);
                    // Waits for the longer of the two: a 0.5 s move with a 0.8 s fade destroys the
                    // piece after 0.8 s.
                    Tweens::DelayedCall(
                        p, std::max(move, fade),
                        [pieceRef] {
                            if (GameObject* gone = pieceRef.Get()) gone->world().Destroy(gone);
                        },
                        false);
                },
                false);
        });
}

// Unlike the piece motions this one does not use Finish: endWait plays no part, and completion
// comes when the move and the fade are both over. It leaves the strokes as they are.
void TrashHeap::SendOwnObjectAway() {
    StopFloating(gameObject());
    auto* sprite = gameObject().GetComponent<engine::SpriteRenderer>();
    if (sprite) sprite->sortingOrder *= rules_.sortingFactor;
    const Vec3 away = moveDirection;
    const float move = moveDuration, fade = fadeDuration;
    Tweens::Scale(transform(), initialScale * kSwell, scaleUpDuration)
        .OnComplete([this, away, move, fade] {
            Tweens::DelayedCall(
                this, rules_.liftPause,
                [this, away, move, fade] {
                    Tweens::Move(transform(), transform().position() + away, move);
                    if (auto* s = gameObject().GetComponent<engine::SpriteRenderer>())
                        engine::Tweens::Fade(*s, 0, fade);
                    Tweens::DelayedCall(
                        this, std::max(move, fade),
                        [this] {
                            // Raised before the object is destroyed, so listeners still find the
                            // heap.
                            onCompletion.Invoke();
                            world().Destroy(&gameObject());
                        },
                        false);
                },
                false);
        });
}

void TrashHeap::PlaceItems(const std::vector<Ref<GameObject>>& items, bool withSounds) {
    // Needed here too, since with PiecesIn no SendPieceAway has run to hide the strokes.
    if (rules_.hidesStrokes) handleStrokes(false);
    const CoverMoveShape shape = RiseInShape(*this);
    float at = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const Ref<GameObject> itemRef = items[i];
        if (!itemRef.Get()) {
            engine::Log::Error(gameObject().name() + ": item " + std::to_string(i) +
                               " to bring in is missing; passed over");
            continue;
        }
        // Either the first item sounds exitAudio on its final leg and the others placingAudio
        // once settled, or every one placingAudio once settled.
        const bool each = rules_.placingAudioEachItem;
        const bool first = i == 0;
        const engine::AudioClipPtr onTheWay = first && !each ? exitAudio : nullptr;
        const engine::AudioClipPtr settled = !first || each ? placingAudio : nullptr;
        Tweens::DelayedCall(
            this, at,
            [this, itemRef, withSounds, shape, onTheWay, settled] {
                BringIn(itemRef.Get(), shape, withSounds, nullptr, onTheWay, settled);
            },
            false);
        at += rules_.pieceStep;
    }
    if (!rules_.slidesLastPieceIn) return Finish(at + rules_.endWait);
    // Three items set off at 0, 0.2 and 0.4 s, so the last piece follows at 0.6 + 1 = 1.6 s and
    // completion, with endWait 1, at 2.6 s.
    Tweens::DelayedCall(
        this, at + kWaitBeforeLastPiece, [this] { SlideLastPieceIn(); }, false);
    Finish(at + kWaitBeforeLastPiece + rules_.endWait);
}

// The last part of a bar comes from the left, passes just short of its place and settles.
void TrashHeap::SlideLastPieceIn() {
    // passSide is -15 / 10 = -1.5, on the same side as the start at -15, so the pause falls before
    // the place is reached. Both legs take moveDuration.
    const CoverMoveShape shape{.name = "last piece in",
                               .sideDistance = -kDropFrom,
                               .dip = 0,
                               .passSide = -kDropFrom / 10,
                               .toDipSeconds = moveDuration,
                               .finalSeconds = moveDuration,
                               .wobbleSeconds = 0,
                               .settlePause = rules_.liftPause,
                               .arrivingScale = kDropScale};
    BringIn(brokenPiece.Get(), shape, true, exitAudio, nullptr, placingAudio);
}

// One new part into place on the top layer, back on its own layer (a fence plank on the
// scenery's) once it has settled. Each clip plays only when sound is on.
void TrashHeap::BringIn(GameObject* item, const CoverMoveShape& shape, bool withSounds,
                        const engine::AudioClipPtr& atStart, const engine::AudioClipPtr& onTheWay,
                        const engine::AudioClipPtr& settled) {
    if (!item) return;
    auto* sprite = item->GetComponent<engine::SpriteRenderer>();
    // Read before the sprite is raised, or the top layer would be taken for its own.
    const std::string layer = sprite ? sprite->sortingLayerName : "Default";
    if (sprite) sprite->sortingLayerName = kTopLayer;
    // Sampled once for the whole move; Play asks the setting again, so a settling clip stays
    // silent if sound was switched off on the way.
    const bool sound = withSounds && SettingsState::SoundState();
    const std::string settledLayer =
        rules_.motion == TrashHeapRules::Motion::PiecesIn ? "Default" : layer;
    if (sound && atStart) Play(atStart);
    const Ref<GameObject> itemRef(item);
    ItemRemovalUtility::Place(shape, item, "", sound ? sfx.Get() : nullptr, nullptr, onTheWay,
                              [this, itemRef, sound, settled, settledLayer] {
                                  GameObject* placed = itemRef.Get();
                                  if (!placed) return;
                                  if (sound && settled) Play(settled);
                                  if (auto* s = placed->GetComponent<engine::SpriteRenderer>())
                                      s->sortingLayerName = settledLayer;
                              });
}

// A plain timer, not tied to the tweens: raising moveDuration or fadeDuration does not delay it.
// With the defaults it falls due pieceStep + endWait = 1.2 s after the last piece sets off, just
// as that piece is gone.
void TrashHeap::Finish(float afterSeconds) {
    Tweens::DelayedCall(
        this, afterSeconds, [this] { onCompletion.Invoke(); }, false);
}

// The members bind their fields themselves, under their own names.
void TrashHeap::Bind(engine::ClassBuilder<TrashHeap>&) {}

ENGINE_REGISTER(TrashHeap)
