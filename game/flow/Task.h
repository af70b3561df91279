#pragma once

#include <string>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/sprite.h"
#include "engine/tween/ease.h"
#include "game/flow/CameraView.h"

namespace engine {
class Camera;
class ScratchSurface;
}  // namespace engine
class Stage;

// One step of play inside a stage: a chore, a tap-to-continue card, an intro. The base gives
// every step the same skeleton: a start that resets and frames the camera, a per-frame touch
// reading that ignores touches on the HUD, the camera framings it steps through, and its
// started and completed analytics events. A task never decides what comes next: when its
// chore is done it asks the stage for the next task.
class Task : public engine::Component {
    ENGINE_COMPONENT(Task, "Task")

    // While set, the tool wobble and tool spin effects ignore touches. Every task start
    // clears it; chores that need it set it themselves.
    static inline bool isTouchedBuff = false;

    std::string startedEventString;
    std::string completedEventString;
    bool isProgression = false;
    int ProgressionID = 0;
    float cameraTweenDuration = 0.5f;
    engine::Ease cameraEasyType = engine::Ease::InOutQuad;
    engine::Ref<engine::GameObject> parentObject;
    engine::SpritePtr progressIcon;
    std::vector<engine::Ref<CameraView>> _cameraViews;
    std::vector<engine::Ref<engine::GameObject>> _objectsToDisable;
    // The dirt layers of this chore: they can be rubbed only while input is enabled.
    std::vector<engine::Ref<engine::ScratchSurface>> scratchSurfaces;

    // Run-time state.
    Stage* _stage = nullptr;
    int currentViewID = -1;
    bool isStarted = false;     // input enabled: the chore can be played
    bool isCompleted = false;   // the chore is done
    bool isTappedDown = false;  // a touch began on the game (not on the HUD) this frame
    bool isTappedUp = false;    // the touch ended this frame
    bool isTapped = false;      // a touch on the game is in progress

    // The per-frame touch reading; subclasses that extend it call this first.
    void Update() override;

    virtual void StartTask(Stage* stage);
    virtual void OnTaskComplete(int taskID);
    // The stage reports a task complete when it starts the next one, and its last task when the
    // stage ends; a chore that can end its stage may report itself as soon as it is done (the
    // report goes out once either way).
    void ReportIfLastTask();
    // The next framing for the stage's main camera only.
    void NextCameraView();
    virtual void NextCameraView(engine::Camera* mainCamera, engine::Camera* overlayCamera);

    virtual void EnableInputs();
    virtual void DisableInputs();

    static bool IsTablet();
    static bool IsPointerOverUI();
    void LogCustomEvent(const std::string& eventString);
    void PlayClickSound();

    // What a player would do next here, for the autoplay bot and the idle hint hand. Tasks
    // that wait on a tap, a hold or a rub override it; the default is to wait.
    struct PlayHint {
        enum class Kind {
            Wait,
            TapWorld,   // press and lift at `point`, a world point
            TapScreen,  // the same at `point` in screen pixels
            // A finger that stays down: from `point` through `path` (world points), reaching
            // the last one `seconds` after the press; with no path it is held still at
            // `point` for `seconds`. A rub, a blade held on a bar, a torch along a seam.
            PressWorld,
        } kind = Kind::Wait;
        engine::Vec3 point;
        std::string what;  // for the bot's report
        // Changes whenever the chore moves on (a share cleaned, a piece removed), so the bot
        // can tell a slow chore from a stuck one.
        std::string progress;
        // The chore is playing something out (typing, a move): a player would wait.
        bool busy = false;
        // PressWorld: the points the finger slides through after `point`, in order.
        std::vector<engine::Vec3> path;
        // PressWorld: seconds from the press to the end of the path (or of the hold).
        float seconds = 0;
        // PressWorld: at the end the finger stays down and slides on into the chore's next
        // press, as a player sweeps on over the dirt; otherwise it lifts there.
        bool staysDown = false;

        // Nothing to do but wait while the chore plays `what` out.
        static PlayHint Busy(std::string what, std::string progress = {});
        // Press and lift at the world point `at`.
        static PlayHint Tap(engine::Vec3 at, std::string what, std::string progress = {});
        // Held still at `at` for `seconds`.
        static PlayHint Hold(engine::Vec3 at, float seconds, std::string what);
        // Down at points[0], along the rest, at the last one after `seconds`.
        static PlayHint Stroke(std::vector<engine::Vec3> points, float seconds, std::string what);
        bool IsPress() const { return kind == Kind::PressWorld; }
        // Every point the finger goes through, the press point first.
        std::vector<engine::Vec3> PressPoints() const;
    };
    virtual PlayHint Hint() const { return {}; }

  protected:
    // Every dirt layer of the chore takes the finger, or none does (a touch on the HUD).
    void SetAllSurfaceInputs(bool enabled);

  private:
    void SetScratchingActive(bool active);

    bool mouseDown = false, mouseUp = false, mouseHeld = false;
    bool completionReported_ = false;  // OnTaskComplete has run since the task started
};
