#pragma once

#include <string>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/math/vec.h"
#include "engine/render/sprite.h"
#include "game/flow/Task.h"
#include "game/looks/SpritesType.h"

namespace engine {
class AudioSource;
class ScratchSurface;
class SpriteRenderer;
}  // namespace engine

// How one paint job differs from the others. Every job plays the same way: the spray can
// comes in, the player holds a finger down and sprays the part in the chosen colour, and
// when the coat is on the can leaves; then the job either carries away the newspaper that
// kept the paint off the surroundings and offers more colours, or fits a new door knob.
struct PaintJobRules {
    enum class Ending {
        NewspaperAndOffers,  // the newspaper goes, then colours behind a rewarded ad
        NewKnob,             // a new knob flies in and settles
    };
    SpritesType kind = SpritesType::OuterWall;  // where the colour is remembered
    bool tintsCan = true;                       // the can's body shows the chosen colour
    Ending ending = Ending::NewspaperAndOffers;
    float newspaperToX = -35;           // where the newspaper is carried (its parent's space)
    float offersDelay = 1.25f;          // from the newspaper's exit to the offers
    bool reportsOwnCompletion = false;  // reports the task done as soon as it is painted
    float finishAfterColour = 1.5f;     // from a granted colour to onStageCompleted
};

// The shared behaviour of the paint jobs; each member is a small subclass with its rules and
// the field names its scenes use (PaintJobs.cpp holds the table).
//
// Colours are positions in the job's lists: `carBodySprites` (the part in each colour, 0 the
// colour painted first, 1..n the offers), `sprayColors` (the spray of each colour),
// `sprayBodySprites` (the can in each colour) and `sprayUISprites` (the swatch of offer i).
// A colour is chosen only when every list it is looked up in holds it.
//
// The colour is remembered (saved sprite choices of `kind` under `levelId`) when the player
// has put it on: the painted colour when the coat is done, a granted offer's colour when it is
// granted. Starting the job remembers nothing, so a job left half-painted, or replayed, never
// wipes the colour the part had.
class PaintJob : public Task {
  public:
    engine::Ref<engine::GameObject> paintCannon;  // the can; a Tool on it keeps it under the finger
    engine::Ref<engine::AudioSource> paintAudioSource;
    engine::Ref<engine::SpriteRenderer> carBody;    // the part in its finished colour
    engine::Ref<engine::SpriteRenderer> sprayBody;  // the can's body
    std::vector<engine::SpritePtr> carBodySprites;
    std::vector<engine::SpritePtr> sprayBodySprites;
    std::vector<engine::SpritePtr> sprayUISprites;
    std::vector<engine::Ref<engine::GameObject>> sprayColors;
    engine::Ref<engine::ScratchSurface> _scratchController;  // the coat of paint being sprayed
    std::vector<engine::Color> _colors;  // one entry per colour offered after the job
    int levelId = 0;
    engine::Ref<engine::ScratchSurface> _newsPaperScratchSurface;  // overspray on the newspaper
    engine::Ref<engine::GameObject> paintNewsPaper;
    std::vector<std::string> rewStrings;  // show, click, grant, skip of the offers
    engine::SceneEvent onStageStarted;
    engine::SceneEvent onStageCompleted;
    engine::Vec3 _mousePosition;
    bool isReady = false;
    engine::Ref<engine::GameObject> paintCannonParticle;  // the spray of the chosen colour
    // The door: the new knob and its clips.
    engine::Ref<engine::GameObject> newDoorKnob;
    engine::AudioClipPtr itemExit;  // the knob flies in
    engine::AudioClipPtr doorKnob;  // the knob fits

    const PaintJobRules& rules() const { return rules_; }
    int chosenColour() const { return chosen_; }
    bool finished() const { return finished_; }

    void OnEnable() override;
    void Update() override;
    void StartTask(Stage* stage) override;

    // The player picks colour `id` (a swatch): the can comes in again in that colour.
    void SelectColor(int id);
    // The coat is on: the can leaves, then the newspaper and the offers, or the new knob.
    void PaintJobComplete();
    // Granted offer colour `id`: the part shows it and the job finishes.
    void UpdateColor(int id);
    // Sparkles, then onStageCompleted, `delay` seconds from now.
    void LoadNextStage(float delay);

    // Spray where the coat is still missing.
    PlayHint Hint() const override;

    template <typename T>
    static void BindShared(engine::ClassBuilder<T>& c);

  protected:
    explicit PaintJob(PaintJobRules rules) : rules_(rules) {}

  private:
    // Why colour `id` cannot be chosen (a list that does not hold it), or empty.
    std::string MissingFor(int id) const;
    void Choose(int id);
    void CanArrived(int id);
    // Where the can stops: the middle of the chore's first framing (X 0 without one).
    float CanStopX() const;
    void Spray(bool on);
    void StoreColour(int id) const;
    engine::GameObject* Sparkles() const;
    void CarryNewspaperAway();
    void OpenOffers();
    void FitKnob();
    void Finish();

    PaintJobRules rules_;
    int chosen_ = 0;
    bool finished_ = false;
};

template <typename T>
void PaintJob::BindShared(engine::ClassBuilder<T>& c) {
    c.template Base<Task>();
    c.Field("paintCannon", &PaintJob::paintCannon)
        .Field("paintAudioSource", &PaintJob::paintAudioSource)
        .Field("carBody", &PaintJob::carBody)
        .Field("sprayBody", &PaintJob::sprayBody)
        .Field("carBodySprites", &PaintJob::carBodySprites)
        .Field("sprayBodySprites", &PaintJob::sprayBodySprites)
        .Field("sprayUISprites", &PaintJob::sprayUISprites)
        .Field("sprayColors", &PaintJob::sprayColors)
        .Field("_scratchController", &PaintJob::_scratchController)
        .Field("_colors", &PaintJob::_colors)
        .Field("levelId", &PaintJob::levelId)
        .Field("rewStrings", &PaintJob::rewStrings)
        .Field("onStageStarted", &PaintJob::onStageStarted)
        .Field("onStageCompleted", &PaintJob::onStageCompleted)
        .Field("_mousePosition", &PaintJob::_mousePosition)
        .Method("SelectColor", &PaintJob::SelectColor)
        .Method("PaintJobComplete", &PaintJob::PaintJobComplete);
    if (T::kRules.ending == PaintJobRules::Ending::NewKnob) {
        c.Field("newDoorKnob", &PaintJob::newDoorKnob)
            .Field("itemExit", &PaintJob::itemExit)
            .Field("doorKnob", &PaintJob::doorKnob);
    } else {
        c.Field("_newsPaperScratchSurface", &PaintJob::_newsPaperScratchSurface)
            .Field("paintNewsPaper", &PaintJob::paintNewsPaper);
    }
}
