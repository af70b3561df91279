/*
 * Runs the grinding chores together with the blade that does the cutting. StartTask checks the
 * lists and slides the tool in, ToolArrived opens the input, and Update moves the tool with the
 * finger. The blade's trigger then adds contact time to the chore's timers and calls Cut, which
 * starts the fall and later counts the piece through RemovePart. The last piece leads to AllCut,
 * where the rules choose how the new parts appear, and Done closes the chore. Pieces, blade list
 * and timers are matched by index, so their order has to agree.
 */
#include "game/chores/ContactCutter.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/haptics/haptics.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_tweens.h"
#include "engine/tween/tweens.h"
#include "game/flow/Stage.h"
#include "game/hud/ProgressBar.h"
#include "game/hud/UIManager.h"

namespace Tweens = engine::Tweens;
using engine::GameObject;
using engine::Ref;
using engine::Vec3;

namespace {

const char* const kPieceTag = "IronBars";
const char* const kSparkTag = "CollisionObject";

// A bar falls straight off the wall as it fades.
constexpr Vec3 kDropBy{0, -10, 0};
constexpr float kDropSeconds = 0.75f;
// A fixing lifts a little, wobbling, then swings out to the left.
constexpr Vec3 kLiftBy{0, 0.5f, 0};
constexpr float kLiftSeconds = 0.6f;
// Added to the piece's starting place, as kLiftBy is, so the same 0.5 in y keeps it at the height
// the lift reached.
constexpr Vec3 kSwingTo{-10, 0.5f, 0};
constexpr float kSwingSeconds = 0.55f;
constexpr float kWobbleDegrees = 4;
constexpr float kWobbleSeconds = 0.1f;
// Six legs of 0.1 s last 0.6 s, exactly the lift, and an even number of yoyo legs ends at the
// starting angle.
constexpr int kWobbles = 6;
constexpr float kFadeSeconds = 0.5f;

// The bot holds the blade this much longer than the grinding takes, so the piece comes loose
// under the finger.
constexpr float kHoldMargin = 0.4f;

// Takes a share from 0 to 1; without a HUD or a bar the step is simply not shown.
void SetProgress(float fraction) {
    if (UIManager* hud = UIManager::Instance; hud && hud->_progressBar.Get())
        hud->_progressBar->UpdateProgress(fraction);
}

}  // namespace

std::string ContactCutter::Who() const {
    const std::string stage = _stage ? _stage->gameObject().name() + ": " : "";
    return stage + TypeName() + " '" + gameObject().name() + "'";
}

// Has to run before any contact is timed, since it makes sure that every index the blade can find
// has a timer. Times already in the list are kept and count as grinding already done.
void ContactCutter::CheckLists() {
    const std::string who = Who();
    if (ladderCollisions.empty())
        engine::Log::Error(who + ": ladderCollisions is empty; there is nothing to cut, so the " +
                           "new parts are fitted at once");
    if (timer.size() < ladderCollisions.size()) {
        engine::Log::Error(who + ": timer has " + std::to_string(timer.size()) + " entries for " +
                           std::to_string(ladderCollisions.size()) +
                           " pieces; the missing ones start at 0");
        // Only appends: two entries for five pieces become five, the last three at 0.
        timer.resize(ladderCollisions.size(), 0);
    }
    CutterBlade* blade = Blade();
    if (!blade) {
        engine::Log::Error(who + ": buffMachine has no CutterBlade on its blade; nothing can be " +
                           "cut, so the new parts are fitted at once");
        return;
    }
    if (blade->scratchObjects.empty() && !ladderCollisions.empty()) {
        // Every piece would add to the first timer, and all but the first would come loose
        // at a touch: the blade cuts the chore's own pieces instead.
        engine::Log::Error(who + ": the blade's scratchObjects is empty; it cuts the " +
                           std::to_string(ladderCollisions.size()) + " ladderCollisions");
        blade->scratchObjects = ladderCollisions;
    }
    // Comes after the blade's list may have been filled above, so it measures the list that will
    // really be used.
    if (blade->scratchObjects.size() > timer.size()) {
        engine::Log::Error(who + ": the blade lists " +
                           std::to_string(blade->scratchObjects.size()) + " pieces but timer " +
                           std::to_string(timer.size()) + "; the missing ones start at 0");
        timer.resize(blade->scratchObjects.size(), 0);
    }
    // A blade already linked to a chore keeps that link; only an empty one is pointed here.
    if (!blade->ironBarRemove) blade->ironBarRemove = this;
}

// Looks on the tool itself, then on its direct children; a blade nested deeper counts as missing,
// and StartTask then skips the cutting.
CutterBlade* ContactCutter::Blade() const {
    const Tool* tool = buffMachine.Get();
    if (!tool) return nullptr;
    if (auto* own = tool->gameObject().GetComponent<CutterBlade>()) return own;
    for (const engine::Transform* child : tool->transform().children())
        if (auto* blade = child->gameObject().GetComponent<CutterBlade>()) return blade;
    return nullptr;
}

// The pointer leads into the vector and dies when the vector is resized, so use it at once and
// don't store it.
float* ContactCutter::Timer(int index) {
    if (index < 0 || index >= static_cast<int>(timer.size())) return nullptr;
    return &timer[index];
}

void ContactCutter::StartTask(Stage* stage) {
    Task::StartTask(stage);
    counter = 0;
    finished_ = false;
    onStageStarted.Invoke();
    CheckLists();
    // With nothing to cut, or nothing to cut it with, all pieces are counted as off and the chore
    // goes straight to its ending instead of waiting for contacts that can't come.
    if (ladderCollisions.empty() || !Blade()) {
        counter = PieceCount();
        AllCut();
        return;
    }
    WaterGunToggle(true);
    // No null check is needed: Blade() returned a blade above, which it can do only when
    // buffMachine is set.
    Tool* tool = buffMachine.Get();
    engine::Transform& t = tool->transform();
    // Read before the tool is shifted, because this is where the slide ends. A tool resting at x =
    // 3 starts at 23 and is back at 3 after 0.25 s.
    const Vec3 rest = t.localPosition();
    t.SetLocalPosition(rest + Vec3{kSlideFrom, 0, 0});
    Tweens::LocalMove(t, rest, kSlideSeconds).OnComplete([self = Ref<ContactCutter>(this)] {
        if (ContactCutter* c = self.Get()) c->ToolArrived();
    });
}

void ContactCutter::ToolArrived() {
    if (isCompleted) return;
    // Left until the slide is over, so that the tween and the finger do not both set the tool's
    // position.
    EnableInputs();
    // Reveals the first piece if the scene kept it hidden; RemovePart does the same for the later
    // ones.
    if (counter < PieceCount())
        if (GameObject* piece = ladderCollisions[counter].Get()) piece->SetActive(true);
}

void ContactCutter::Update() {
    Task::Update();
    if (!isStarted || isCompleted) return;
    Tool* tool = buffMachine.Get();
    // A finger already down when the tool has slid in (held on from the chore before) takes
    // the tool as a fresh press would.
    if (isTapped && tool && tool->CheckDisableMove()) tool->DisableMove(false);
    // Back down on a blade that still rests on the frame: the sparks fly again.
    if (isTappedDown)
        if (const CutterBlade* blade = Blade(); blade && blade->TouchesFrame()) ShowSparks(true);
    // Handled before the early return below, which a released finger would take. The blade's frame
    // contacts are not touched, so pressing again on the frame can bring the sparks back.
    if (isTappedUp) {
        ShowSparks(false);
        if (GameObject* sound = audioObject.Get()) sound->SetActive(false);
    }
    // True while the finger is down, even if the tool stands still; the blade reads it before
    // showing grinding sparks.
    isMoving = isTapped;
    if (!isTapped) return;
    if (GameObject* sound = audioObject.Get(); sound && !sound->activeSelf())
        sound->SetActive(true);
    if (tool) {
        tool->MoveTool();
        _mousePosition = tool->transform().position();
    }
}

void ContactCutter::WaterGunToggle(bool value) {
    if (Tool* tool = buffMachine.Get()) tool->gameObject().SetActive(value);
}

void ContactCutter::ShowSparks(bool on) {
    // The state is compared first, so repeated calls with the same value do nothing.
    if (GameObject* sparks = chingariParticles.Get(); sparks && sparks->activeSelf() != on)
        sparks->SetActive(on);
}

bool ContactCutter::SparksShown() const {
    const GameObject* sparks = chingariParticles.Get();
    return sparks && sparks->activeSelf();
}

void ContactCutter::PlayFallingAudio() {
    if (engine::AudioSource* clank = metalFallingSound.Get()) clank->Play();
}

// Starts the fall of a piece and schedules its counting. The collider doubles as the once-only
// mark: it is switched off on the first call, so later calls return early and NextPiece passes the
// piece over while it is still visible. A piece without a collider is never cut.
void ContactCutter::Cut(GameObject& piece) {
    auto* collider = piece.GetComponent<engine::Collider2D>();
    if (!collider || !collider->enabled()) return;  // already on its way down
    collider->SetEnabled(false);
    engine::Transform& t = piece.transform();
    const Vec3 at = t.localPosition();
    // The tweens and the delay outlive this call, so they hold a Ref and look the piece up again
    // when they run.
    const Ref<GameObject> pieceRef(&piece);
    auto hide = [pieceRef] {
        if (GameObject* p = pieceRef.Get()) p->SetActive(false);
    };
    if (rules_.clanksAtCut) PlayFallingAudio();
    if (rules_.fall == ContactCutterRules::Fall::DropsDown) {
        Tweens::LocalMove(t, at + kDropBy, kDropSeconds).OnComplete(hide);
    } else {
        const Ref<ContactCutter> self(this);
        Tweens::LocalRotate(t, {0, 0, kWobbleDegrees}, kWobbleSeconds)
            .SetLoops(kWobbles, engine::LoopType::Yoyo);
        // Runs beside the wobble: 0.6 s up, the clip at the top, then 0.55 s aside, so the piece
        // is hidden after 1.15 s.
        Tweens::CreateSequence(&piece)
            .Append(Tweens::LocalMove(t, at + kLiftBy, kLiftSeconds))
            .AppendCallback([self] {
                ContactCutter* c = self.Get();
                if (!c) return;
                if (engine::AudioSource* sfx = c->breakingBonetSfx.Get(); sfx && c->tapesOut) {
                    sfx->SetClip(c->tapesOut);
                    sfx->Play();
                }
            })
            .Append(Tweens::LocalMove(t, at + kSwingTo, kSwingSeconds))
            .AppendCallback(hide);
    }
    const bool clankLater = !rules_.clanksAtCut;
    // The delay is started on the chore, not on the piece, so the piece is counted even if it is
    // gone by then. Until it runs, counter lags behind the cuts, and several pieces can be falling
    // at once.
    Tweens::DelayedCall(this, rules_.countAfter, [this, pieceRef, clankLater] {
        if (clankLater) PlayFallingAudio();
        RemovePart();
        if (GameObject* p = pieceRef.Get())
            if (auto* sprite = p->GetComponent<engine::SpriteRenderer>())
                Tweens::Fade(*sprite, 0, kFadeSeconds);
    });
}

void ContactCutter::RemovePart() {
    if (isCompleted) return;
    ++counter;
    // At least 1, so the division holds with an empty list. With four pieces the second cut gives
    // 2 / 4 = 0.5, and the min below keeps extra calls from passing 1.
    const int pieces = std::max(PieceCount(), 1);
    SetProgress(static_cast<float>(std::min(counter, pieces)) / static_cast<float>(pieces));
    // The count is also the index of the next entry: after the second cut it is 2, the third
    // piece.
    if (counter < PieceCount()) {
        // The next piece shows up if the scene kept it back.
        if (GameObject* next = ladderCollisions[counter].Get(); next && !next->activeSelf())
            next->SetActive(true);
        return;
    }
    AllCut();
}

void ContactCutter::AllCut() {
    isStarted = false;
    isTapped = false;
    isMoving = false;
    // From here on Update, RemovePart and the blade's timing all return early, so this ending
    // isn't entered again through them.
    isCompleted = true;
    ShowSparks(false);
    if (GameObject* sound = audioObject.Get()) sound->SetActive(false);
    SetProgress(1);
    engine::Log::Info("Level2 Mud Removed");
    // The fly-in starts while the tool is still leaving: the first part comes at 0.5 s, the tool
    // is away at 1 s. ShowFirst waits for the tool instead.
    if (rules_.fitting == ContactCutterRules::Fitting::FlyIn) FitNewParts();
    Tool* tool = buffMachine.Get();
    // No tool on screen means no exit move whose end could start ShowFirst, so that ending is
    // started here. The fly-in already runs on its own delays.
    if (!tool || !tool->gameObject().activeInHierarchy()) {
        if (rules_.fitting == ContactCutterRules::Fitting::ShowFirst) {
            WaterGunToggle(false);
            if (!newIronBars.empty())
                if (GameObject* part = newIronBars[0].Get()) part->SetActive(true);
            Tweens::DelayedCall(this, kShowFirstWait, [this] { Done(); });
        }
        return;
    }
    // Stops the finger from moving the tool while the exit tween does.
    tool->DisableMove(true);
    engine::Transform& t = tool->transform();
    // Measured from wherever the finger left the tool, not from its rest position.
    Tweens::LocalMove(t, t.localPosition() + Vec3{-kSlideFrom, 0, 0}, kLeaveSeconds)
        .SetEase(engine::Ease::InOutBack)
        .OnComplete([self = Ref<ContactCutter>(this)] {
            ContactCutter* c = self.Get();
            if (!c) return;
            c->WaterGunToggle(false);
            // For the fly-in, hiding the tool is all that is left; FitNewParts calls Done itself.
            if (c->rules_.fitting != ContactCutterRules::Fitting::ShowFirst) return;
            if (!c->newIronBars.empty())
                if (GameObject* part = c->newIronBars[0].Get()) part->SetActive(true);
            Tweens::DelayedCall(c, kShowFirstWait, [c] { c->Done(); });
        });
}

void ContactCutter::FitNewParts() {
    // Last entry first, a quarter second apart, after half a second; then the sparkles and the
    // next task, and the chore's end once they have played.
    float at = kFirstFitWait;
    const engine::AudioClipPtr settle = rules_.settlesWithBumperPlace ? bumperPlace : tapesOut;
    for (auto part = newIronBars.rbegin(); part != newIronBars.rend(); ++part) {
        const Ref<GameObject> partRef = *part;
        Tweens::DelayedCall(
            this, at,
            [this, partRef, settle] {
                // A missing part is skipped but keeps its quarter second, so the timing depends
                // only on the length of the list.
                if (GameObject* p = partRef.Get())
                    ItemRemovalUtility::Place(kFitIn, p, "", breakingBonetSfx.Get(), tapesOut,
                                              settle);
            },
            false);
        at += kFitStep;
    }
    // The loop has added one step too many, which is taken back here. Three parts start at 0.5,
    // 0.75 and 1.0, leaving 1.25; adding 1.5 - 0.25 gives 2.5, which is 1.5 s after the last. With
    // no parts it is 0.5 + 1.5 = 2.
    at += kAfterFitWait - (newIronBars.empty() ? 0 : kFitStep);
    Tweens::DelayedCall(
        this, at,
        [this] {
            // A chore without a stage skips the sparkles and the next task but still reaches Done
            // below.
            if (_stage) {
                // The stage's last chore leaves the sparkles to the stage ending.
                if (!_stage->IsOnLastTask())
                    if (GameObject* sparkles = _stage->_sparkles.Get()) sparkles->SetActive(true);
                _stage->LoadTaskWithDelay(kNextTaskDelay);
            }
            Tweens::DelayedCall(
                this, kNextTaskDelay, [this] { Done(); }, false);
        },
        false);
}

// finished_ is separate from isCompleted, which is already set when the last piece is off; between
// the two the new parts are fitted and Hint reports busy. The event is raised before the object
// may be deactivated.
void ContactCutter::Done() {
    if (finished_) return;
    finished_ = true;
    onStageCompleted.Invoke();
    if (rules_.deactivatesWhenDone) gameObject().SetActive(false);
}

// Returns the first listed piece that is visible and still has its collider on, which leaves out
// hidden pieces and those already falling.
GameObject* ContactCutter::NextPiece() const {
    for (const Ref<GameObject>& piece : ladderCollisions) {
        GameObject* p = piece.Get();
        if (!p || !p->activeInHierarchy()) continue;
        const auto* collider = p->GetComponent<engine::Collider2D>();
        if (collider && collider->enabled()) return p;
    }
    return nullptr;
}

Task::PlayHint ContactCutter::Hint() const {
    PlayHint wait;
    wait.progress = std::to_string(counter);
    wait.busy = !finished_;
    if (!isStarted || isCompleted) return wait;
    GameObject* piece = NextPiece();
    const CutterBlade* blade = Blade();
    if (!piece || !blade) return wait;  // a piece is falling: the next one comes
    // The tool sits under the finger; hold it so that its blade covers the piece.
    const auto* collider = piece->GetComponent<engine::Collider2D>();
    const engine::Bounds2D box = collider->bounds();
    const Vec3 middle{(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, 0};
    // The finger leads the tool, not the blade, so the target is shifted by the gap. With the tool
    // at (0, 0), the blade at (2, 1) and the piece at (5, 3), the hold is at (3, 2).
    const Vec3 bladeOffset = blade->transform().position() - buffMachine->transform().position();
    const int index = static_cast<int>(
        std::find(ladderCollisions.begin(), ladderCollisions.end(), Ref<GameObject>(piece)) -
        ladderCollisions.begin());
    float done = 0;
    if (index < static_cast<int>(timer.size())) done = timer[index];
    // Only the remaining time is held: 2 s of grinding with 0.5 s done gives 1.5 + 0.4 = 1.9 s.
    // The max keeps an overfull timer from eating into the margin.
    PlayHint hold = PlayHint::Hold(middle - bladeOffset,
                                   std::max(blade->timeForGrinding - done, 0.f) + kHoldMargin,
                                   "hold the cutter on " + piece->name());
    hold.progress = wait.progress;
    return hold;
}

// The members bind their fields themselves; the base gives them the task's.
void ContactCutter::Bind(engine::ClassBuilder<ContactCutter>& c) {
    c.Base<Task>();
}

void CutterBlade::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag(kSparkTag)) return;
    ++frameContacts_;
    if (ContactCutter* chore = ironBarRemove.Get()) chore->ShowSparks(true);
}

void CutterBlade::OnTriggerExit2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag(kSparkTag)) return;
    // OnEnable zeroes the count, so an exit may arrive for an enter that is no longer counted.
    // Going below zero would make the next real contact look like none.
    if (frameContacts_ > 0) --frameContacts_;
    if (TouchesFrame()) return;
    if (ContactCutter* chore = ironBarRemove.Get()) chore->ShowSparks(false);
}

// Called again and again while a piece is under the blade; each call adds one deltaTime to that
// piece's timer, so separate touches add up. The haptic pulse has its own clock, shared by all
// pieces.
void CutterBlade::OnTriggerStay2D(engine::Collider2D& other) {
    GameObject& piece = other.gameObject();
    if (!piece.CompareTag(kPieceTag)) return;
    ContactCutter* chore = ironBarRemove.Get();
    if (chore && chore->rules().sparksWhileGrinding && chore->isMoving && !chore->SparksShown())
        chore->ShowSparks(true);
    if (auto* sprite = gameObject().GetComponent<engine::SpriteRenderer>())
        sprite->sortingOrder = kGrindingSortingOrder;
    const auto found =
        std::find(scratchObjects.begin(), scratchObjects.end(), Ref<GameObject>(&piece));
    if (found != scratchObjects.end())
        counterOfCollision = static_cast<int>(found - scratchObjects.begin());
    // One soft pulse at most every callInterval while it grinds; the time since the last
    // contact counts too, so a fresh touch pulses at once.
    const float now = engine::Time::time();
    timeSinceLastCall += now - lastUpdateTime;
    lastUpdateTime = now;
    if (timeSinceLastCall >= callInterval) {
        engine::Haptics::SoftImpact();
        timeSinceLastCall = 0;
    }
    // The pulse above works without a chore, but the timers belong to one, and a completed chore
    // takes no more time.
    if (!chore || chore->isCompleted) return;
    float* contact = chore->Timer(counterOfCollision);
    if (!contact) return;
    *contact += engine::Time::deltaTime();
    // The timer is not reset after the cut; a further call for the same piece ends at the collider
    // check in Cut.
    if (*contact >= timeForGrinding) chore->Cut(piece);
}

// Binds nothing itself: the blade's fields are bound by BindShared on the builder of the class
// that calls it.
void CutterBlade::Bind(engine::ClassBuilder<CutterBlade>&) {}

ENGINE_REGISTER(ContactCutter)
ENGINE_REGISTER(CutterBlade)
