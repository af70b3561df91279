/*
 * Runs a spray-paint job from the first colour to onStageCompleted. Choose sets the colour and
 * brings the can in, CanArrived opens the surfaces, and Update sprays while a finger is down.
 * PaintJobComplete saves the colour and follows rules_.ending, either through CarryNewspaperAway
 * and OpenOffers or through FitKnob. Both endings lead to Finish, which fires the completion event
 * once per start. The stages share chosen_, isReady and the paint sound, and most of them are
 * chained by tween callbacks.
 */
#include "game/chores/PaintJob.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scratch/scratch_surface.h"
#include "engine/tween/tweens.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/Analytics.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/chores/RubSweep.h"
#include "game/flow/Stage.h"
#include "game/hud/RewardExtension.h"
#include "game/hud/UIManager.h"
#include "game/looks/UpdatedSprites.h"
#include "game/scratch/ScratchController.h"
#include "game/tools/Tool.h"

namespace {
constexpr float kFirstColourDelay = 0.25f;
constexpr float kCanArrivalSeconds = 0.75f;
// An absolute local X, not a distance from where the can happens to be.
constexpr float kCanExitX = 38;  // the can's body leaves to this local X
constexpr float kCanExitSeconds = 0.5f;
constexpr float kNewspaperLiftScale = 1.2f;
constexpr float kNewspaperSeconds = 0.5f;
// The knob: in from 20 to the right at scale 1.2, through a dip 3 below, settling at rest.
constexpr float kKnobFrom = 20, kKnobDip = 3, kKnobLeg = 0.5f, kKnobWait = 0.25f;
constexpr int kKnobSortingOrder = 17;
constexpr float kKnobToMainView = 1.5f, kKnobToCompleted = 0.25f;

// Same order as the sizes in MissingFor, because one index reads both. The can's sprites come last
// so that a job that does not tint the can may leave them out.
const char* kListNames[] = {"carBodySprites", "sprayColors", "sprayBodySprites"};

bool Fits(int id, size_t size) {
    return id >= 0 && static_cast<size_t>(id) < size;
}

// The reward offer's event name at `i` of the job's four, or none.
std::string OfferEvent(const std::vector<std::string>& names, int i) {
    // Needs all four names: a shorter list gives an empty name for every event, even for those it
    // holds.
    return names.size() > 3 ? names[i] : std::string();
}
}  // namespace

void PaintJob::OnEnable() {
    isStarted = false;
    isTapped = false;
}

void PaintJob::StartTask(Stage* stage) {
    Task::StartTask(stage);
    // Cleared so that a replayed job can fire onStageCompleted again.
    finished_ = false;
    isReady = false;
    isTouchedBuff = true;
    if (engine::GameObject* can = paintCannon.Get()) can->SetActive(true);
    // Spray takes the mute flag as its "off" state, so the sound has to start muted for the first
    // press to be heard.
    if (engine::AudioSource* sound = paintAudioSource.Get()) sound->SetMute(true);
    onStageStarted.Invoke();
    engine::Tweens::DelayedCall(this, kFirstColourDelay, [this] { Choose(0); });
}

// Reports the first list that is too short. For colour 2 with three carBodySprites and two
// sprayColors it returns "sprayColors holds 2 colours". Later code indexes these lists with no
// further check, so Choose must ask here first.
std::string PaintJob::MissingFor(int id) const {
    const size_t sizes[] = {carBodySprites.size(), sprayColors.size(), sprayBodySprites.size()};
    const int lists = rules_.tintsCan ? 3 : 2;
    for (int i = 0; i < lists; ++i)
        if (!Fits(id, sizes[i]))
            return std::string(kListNames[i]) + " holds " + std::to_string(sizes[i]) + " colours";
    return {};
}

void PaintJob::SelectColor(int id) {
    Choose(id);
}

void PaintJob::Choose(int id) {
    // Refused before anything changes, so a bad id leaves the previous colour, spray and can as
    // they were.
    if (const std::string missing = MissingFor(id); !missing.empty()) {
        engine::Log::Warning(gameObject().name() + ": colour " + std::to_string(id) +
                             " left unchosen: " + missing);
        return;
    }
    chosen_ = id;
    // The spray of the old colour stops; the new one shows while the player sprays.
    Spray(false);
    // Comes after Spray(false), which acts on the current paintCannonParticle; swapped first, the
    // old colour's effect would be left running.
    paintCannonParticle = sprayColors[id];
    if (engine::GameObject* effect = paintCannonParticle.Get())
        if (AdsManager* ads = AdsManager::instance; ads && ads->isLowEndDevice)
            if (auto* ps = effect->GetComponent<engine::ParticleSystem>()) ps->main.prewarm = false;
    if (engine::SpriteRenderer* body = carBody.Get()) body->sprite = carBodySprites[id];
    if (rules_.tintsCan)
        if (engine::SpriteRenderer* can = sprayBody.Get()) can->sprite = sprayBodySprites[id];
    if (engine::ScratchSurface* paper = _newsPaperScratchSurface.Get())
        paper->gameObject().SetActive(true);

    engine::GameObject* can = paintCannon.Get();
    // With no can there is nothing to wait for, so the surfaces open straight away.
    if (!can) {
        CanArrived(id);
        return;
    }
    engine::Transform& t = can->transform();
    engine::Vec3 to = t.position();
    to.x = CanStopX();
    const engine::Ref<PaintJob> self(this);
    engine::Tweens::Move(t, to, kCanArrivalSeconds).OnComplete([self, id] {
        // A new choice can be made while the can is still moving. If colour 1 is followed by
        // colour 2, the first callback finds chosen_ at 2 and does nothing, so the surfaces never
        // get the older colour.
        if (PaintJob* job = self.Get(); job && job->chosen_ == id) job->CanArrived(id);
    });
}

float PaintJob::CanStopX() const {
    // The part is framed by the chore's first view; a close-up set away from the area's
    // overview (the side wall's) would leave a can stopping at X 0 out of sight.
    if (!_cameraViews.empty())
        if (const CameraView* view = _cameraViews.front().Get())
            return (IsTablet() ? view->cameraTabletPosition : view->cameraMobilePosition).x;
    return 0;
}

void PaintJob::CanArrived(int id) {
    // The job may have been completed while the can was on its way; its surfaces must then stay
    // closed.
    if (isCompleted) return;
    isReady = true;
    if (engine::ScratchSurface* coat = _scratchController.Get()) {
        coat->gameObject().SetActive(true);
        coat->SetInputEnabled(true);
    }
    for (const auto& surface : scratchSurfaces)
        if (engine::ScratchSurface* s = surface.Get()) {
            // The index is in range because Choose lets an id through only after MissingFor has
            // checked carBodySprites.
            s->SetSurfaceSprite(carBodySprites[id]);
            s->SetInputEnabled(true);
        }
    if (engine::ScratchSurface* paper = _newsPaperScratchSurface.Get())
        if (engine::GameObject* scratching = paper->scratchingObject()) scratching->SetActive(true);
    if (Tool* tool = paintCannon ? paintCannon->GetComponent<Tool>() : nullptr)
        tool->DisableMove(false);
    EnableInputs();
}

void PaintJob::Update() {
    Task::Update();
    if (!isReady || !isStarted) return;
    if (!isCompleted) {
        if (isTappedDown) {
            if (IsPointerOverUI()) {
                SetAllSurfaceInputs(false);
                return;
            }
            isTouchedBuff = false;
        }
        // Undoes the switching off above: surfaces closed by a press on the UI open again when the
        // finger lifts.
        if (isTappedUp) SetAllSurfaceInputs(true);
        if (isTapped) {
            Spray(true);
            if (engine::GameObject* can = paintCannon.Get())
                _mousePosition =
                    Tool::PutUnderFinger(*can, _stage ? _stage->_mainCamera.Get() : nullptr);
            // Leaves before the Spray(false) below, which is meant for frames without a finger and
            // for a completed job, and would cut the spray just turned on.
            return;
        }
    }
    Spray(false);
}

void PaintJob::Spray(bool on) {
    // Equal values mean the sound is in the wrong state: muted while spraying is wanted, or
    // audible while it is not. Calls that repeat the current state therefore do nothing, which
    // lets Update call this every frame. Turning off only mutes, so the clip is started again only
    // if it has stopped playing.
    if (engine::AudioSource* sound = paintAudioSource.Get(); sound && sound->mute() == on) {
        sound->SetMute(!on);
        if (on && !sound->isPlaying()) sound->Play();
    }
    if (engine::GameObject* effect = paintCannonParticle.Get();
        effect && effect->activeSelf() != on)
        effect->SetActive(on);
}

void PaintJob::StoreColour(int id) const {
    UpdatedSprites::UpdateAsset(rules_.kind, levelId, id);
}

engine::GameObject* PaintJob::Sparkles() const {
    return _stage ? _stage->_sparkles.Get() : nullptr;
}

void PaintJob::PaintJobComplete() {
    // A second call would save the colour, log the events and start the ending again.
    if (isCompleted) return;
    isCompleted = true;
    Spray(false);
    // The colour now on the part is the one the player sprayed.
    StoreColour(chosen_);
    // The knob ending makes this same call once the knob has settled, so a knob job that also set
    // the flag would make it twice.
    if (rules_.reportsOwnCompletion) OnTaskComplete(0);
    if (engine::SpriteRenderer* can = sprayBody.Get())
        engine::Tweens::LocalMoveX(can->transform(), kCanExitX, kCanExitSeconds);
    if (rules_.ending == PaintJobRules::Ending::NewKnob) {
        // Levels count from 0 in the data and from 1 in the event names: levelId 2 gives
        // "L3_Paint_Comp", or "CleanList_L3_Paint_Comp" when the clean list is active.
        const int n = levelId + 1;
        const std::string name = (PlayerPrefsManager::IsCleanListActive() ? "CleanList_L" : "L") +
                                 std::to_string(n) + "_Paint_Comp";
        Analytics::LogFirebase(name);
        Analytics::LogAppMetrica(name);
        Analytics::LogGAComplete(name);
        FitKnob();
    } else {
        CarryNewspaperAway();
    }
}

// Lifts the newspaper, slides it out, then shows the sparkles and waits for the offers. With the
// default delay the offers open 0.5 + 0.5 + 1.25 = 2.25 seconds after the start. A job without a
// newspaper goes straight to the sparkles.
void PaintJob::CarryNewspaperAway() {
    engine::ScratchSurface* paper = _newsPaperScratchSurface.Get();
    const engine::Ref<PaintJob> self(this);
    auto thenOffers = [self] {
        PaintJob* job = self.Get();
        if (!job) return;
        if (engine::GameObject* sparkles = job->Sparkles()) sparkles->SetActive(true);
        engine::Tweens::DelayedCall(job, job->rules_.offersDelay, [job] { job->OpenOffers(); });
    };
    if (!paper) {
        thenOffers();
        return;
    }
    paper->SetInputEnabled(false);
    // The picture becomes a child of the scratch surface, so the tweens below carry both together.
    if (engine::GameObject* picture = paintNewsPaper.Get())
        picture->transform().SetParent(&paper->transform(), true);
    auto* group = paper->gameObject().GetComponent<engine::SortingGroup>();
    if (!group) group = paper->gameObject().AddComponent<engine::SortingGroup>();
    group->sortingLayerName = "Picked";
    engine::Transform& t = paper->transform();
    const float toX = rules_.newspaperToX;
    engine::Tweens::Scale(t, kNewspaperLiftScale, kNewspaperSeconds)
        .OnComplete([&t, toX, thenOffers] {
            // Y and Z go to 0 as well, so the paper leaves along its parent's X axis whatever
            // height it lay at.
            engine::Tweens::LocalMove(t, {toX, 0, 0}, kNewspaperSeconds).OnComplete(thenOffers);
        });
}

void PaintJob::OpenOffers() {
    // An offer needs its swatch and the part in its colour; offers some list lacks are left out.
    const size_t wanted = _colors.size();
    // Colour 0 is the one painted first and is not offered, hence one less than the sprites; the
    // empty case is split off because 0 - 1 would wrap to a huge size_t. With 5 colours, 4
    // swatches and 4 part sprites the result is min(5, 4, 3) = 3, and the warning counts 2 left
    // out.
    size_t count = std::min({wanted, sprayUISprites.size(),
                             carBodySprites.empty() ? size_t{0} : carBodySprites.size() - 1});
    if (count != wanted)
        engine::Log::Warning(gameObject().name() + ": " + std::to_string(wanted - count) + " of " +
                             std::to_string(wanted) +
                             " colour offers left out: sprayUISprites holds " +
                             std::to_string(sprayUISprites.size()) + ", carBodySprites " +
                             std::to_string(carBodySprites.size()));
    count = std::min<size_t>(count, 4);  // the panel's places
    UIManager* hud = UIManager::Instance;
    // With nothing to offer, or no HUD to show it on, the job still has to end, so it takes the
    // same path as a skipped offer.
    if (count == 0 || !hud) {
        LoadNextStage(0.5f);
        return;
    }
    std::vector<RewardExtension*> offers;
    for (size_t i = 0; i < count; ++i)
        offers.push_back(RewardExtension::Create(gameObject(), sprayUISprites[i], true, false));
    // Copied, so the callbacks can still report their event after the job itself is gone.
    const std::vector<std::string> names = rewStrings;
    const auto report = [names](int which) {
        const std::string name = OfferEvent(names, which);
        Analytics::LogFirebase(name);
        Analytics::LogAppMetrica(name);
    };
    report(0);
    const engine::Ref<PaintJob> self(this);
    hud->ShowRewardedStuff(
        [self, report](int i) {
            report(2);
            // Offer i is colour i + 1, since colour 0 was the one painted first: the first offer
            // shows carBodySprites[1].
            if (PaintJob* job = self.Get()) job->UpdateColor(i + 1);
        },
        [self, report] {
            if (PaintJob* job = self.Get()) job->LoadNextStage(0.5f);
            report(3);
        },
        offers);
}

void PaintJob::UpdateColor(int id) {
    // Only the part's own list matters now that the can has left. An id outside it changes no
    // colour and saves nothing, but the job goes on to finish.
    if (Fits(id, carBodySprites.size())) {
        if (engine::SpriteRenderer* body = carBody.Get()) body->sprite = carBodySprites[id];
        chosen_ = id;
        StoreColour(id);
    } else {
        engine::Log::Warning(gameObject().name() + ": granted colour " + std::to_string(id) +
                             " is not among the " + std::to_string(carBodySprites.size()) +
                             " of carBodySprites; the part keeps its colour");
    }
    if (engine::GameObject* sparkles = Sparkles()) sparkles->SetActive(true);
    if (rules_.finishAfterColour > 0)
        engine::Tweens::DelayedCall(this, rules_.finishAfterColour, [this] { Finish(); });
    else
        Finish();
}

void PaintJob::LoadNextStage(float delay) {
    engine::Tweens::DelayedCall(this, delay, [this] {
        if (engine::GameObject* sparkles = Sparkles()) sparkles->SetActive(true);
        Finish();
    });
}

void PaintJob::FitKnob() {
    // Keeps Update from reaching its Spray(false), which would mute paintAudioSource while the
    // knob's clips play on it.
    isReady = false;
    isStarted = false;
    engine::GameObject* knob = newDoorKnob.Get();
    engine::AudioSource* sound = paintAudioSource.Get();
    if (!knob) {
        engine::Log::Warning(gameObject().name() + ": no newDoorKnob to fit");
        Finish();
        return;
    }
    engine::Transform& t = knob->transform();
    // The scene position is where the knob ends up, so it is read before the shift. From a rest of
    // (2, 1) the knob starts at (22, 1), dips to (2, -2) and returns to (2, 1).
    const engine::Vec3 rest = t.localPosition();
    t.SetLocalPosition(rest + engine::Vec3{kKnobFrom, 0, 0});
    t.SetLocalScale({1.2f, 1.2f, 1.2f});
    if (sound) {
        sound->SetMute(false);
        // The source is shared with the spray, so looping is turned off to play each knob clip
        // once.
        sound->SetLoop(false);
        sound->SetClip(itemExit);
        sound->Play();
    }
    knob->SetActive(true);
    if (auto* r = knob->GetComponent<engine::SpriteRenderer>()) {
        r->SetEnabled(true);
        r->sortingOrder = kKnobSortingOrder;
    }
    engine::Tweens::LocalRotate(t, {0, 0, 4}, 0.1f).SetLoops(6, engine::LoopType::Yoyo);
    const engine::Ref<PaintJob> self(this);
    const engine::Ref<engine::AudioSource> soundRef(sound);
    // Timeline from here: the dip is reached at 0.25 + 0.5 = 0.75 seconds, the knob is at rest and
    // the task reported at 1.25, the view changes at 2.75 and the job finishes at 3.0.
    engine::Tweens::DelayedCall(this, kKnobWait, [self, soundRef, &t, rest] {
        engine::Tweens::LocalMove(t, rest + engine::Vec3{0, -kKnobDip, 0}, kKnobLeg)
            .OnComplete([self, soundRef, &t, rest] {
                PaintJob* job = self.Get();
                if (engine::AudioSource* s = soundRef.Get(); s && job) {
                    s->SetClip(job->doorKnob);
                    s->Play();
                }
                engine::Tweens::Scale(t, 1.0f, kKnobLeg);
                engine::Tweens::LocalMove(t, rest, kKnobLeg).OnComplete([self] {
                    PaintJob* job = self.Get();
                    if (!job) return;
                    job->OnTaskComplete(0);
                    if (engine::GameObject* sparkles = job->Sparkles()) sparkles->SetActive(true);
                    engine::Tweens::DelayedCall(job, kKnobToMainView, [job] {
                        // After the last task the view stays where it is; otherwise the stage is
                        // asked to change it before the job finishes.
                        if (job->_stage && !job->_stage->IsOnLastTask())
                            job->_stage->ChangeActivityView(false);
                        engine::Tweens::DelayedCall(job, kKnobToCompleted,
                                                    [job] { job->Finish(); });
                    });
                });
            });
    });
}

void PaintJob::Finish() {
    // Several delayed paths end here, and the event must fire once. The flag is set before Invoke,
    // so a listener that calls back into the job cannot fire it again.
    if (finished_) return;
    finished_ = true;
    onStageCompleted.Invoke();
}

Task::PlayHint PaintJob::Hint() const {
    PlayHint hint;
    const ScratchController* layer = nullptr;
    // The last active surface with a ScratchController wins, as each match replaces the one
    // before.
    for (const auto& surface : scratchSurfaces)
        if (engine::ScratchSurface* s = surface.Get(); s && s->gameObject().activeInHierarchy())
            if (auto* c = s->gameObject().GetComponent<ScratchController>()) layer = c;
    // The can's nozzle goes where the finger is: sweep along the unpainted row.
    if (!isReady || !isStarted || isCompleted || !layer || !RubSweep(*layer, "spray", hint))
        hint.busy = !isCompleted;  // done: the offers and the ending are on screen
    return hint;
}
