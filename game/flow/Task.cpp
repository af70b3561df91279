/*
 * Holds what the chores of a stage share: touch flags, camera moves, reports and hints. The stage
 * calls StartTask, which resets the state of the run, leaves input off and moves to the first
 * camera view shortly after. EnableInputs and NextCameraView can then be called from scene events
 * to open play and step the framing. OnTaskComplete closes the run and lets its report out once,
 * until StartTask arms it again. Update refreshes the touch flags from the pointer whether or not
 * the task is started.
 */
#include "game/flow/Task.h"

#include "engine/assets/field_codec.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/sprite_codec.h"
#include "engine/scratch/scratch_surface.h"
#include "engine/tween/ease_codec.h"
#include "engine/tween/tweens.h"
#include "game/analytics/Analytics.h"
#include "game/base/PrefsKeys.h"
#include "game/flow/Stage.h"
#include "game/hud/ProgressBar.h"
#include "game/hud/UIManager.h"

using engine::Input;

void Task::Update() {
    mouseDown = Input::GetMouseButtonDown(0);
    mouseUp = Input::GetMouseButtonUp(0);
    mouseHeld = Input::GetMouseButton(0);
    const bool overUi = IsPointerOverUI();

    // `isTapped` lasts from press to release, `isTappedDown` for one frame. A press over the UI
    // sets neither.
    isTappedDown = mouseDown && !overUi;
    if (isTappedDown) isTapped = true;
    // A release counts over the UI as well, so a touch that ends on the HUD does not stay latched.
    isTappedUp = mouseUp;
    if (isTappedUp) isTapped = false;
    // A press that began on the HUD and slides onto the game counts as a new touch.
    if (mouseHeld && !isTapped && !overUi) {
        // Latching here keeps the pulse to one frame: a press that leaves a button in frame 5
        // gives `isTappedDown` in frame 5, not in frame 6.
        isTapped = true;
        isTappedDown = true;
        isTappedUp = false;
    }
}

void Task::StartTask(Stage* stage) {
    isTouchedBuff = false;
    _stage = stage;
    isStarted = false;
    isCompleted = false;
    completionReported_ = false;
    DisableInputs();
    // NextCameraView counts up before it reads, so the first call shows view 0.
    currentViewID = -1;

    if (auto* parent = parentObject.Get()) parent->SetActive(true);
    SetScratchingActive(false);
    for (const auto& object : _objectsToDisable)
        if (auto* o = object.Get()) o->SetActive(false);

    // Phones show less width than the framings were made for: widen the cameras at once so
    // the first move does not start from a cramped view. Never shrink, never on tablets.
    engine::Camera* mainCamera = stage ? stage->_mainCamera.Get() : nullptr;
    engine::Camera* overlayCamera = stage ? stage->_overlayCamera.Get() : nullptr;
    if (!IsTablet() && !_cameraViews.empty() && mainCamera) {
        if (CameraView* first = _cameraViews.front().Get();
            first && mainCamera->orthographicSize < first->cameraMobileSize) {
            // With a first view of 6.5, a camera at 5 jumps to 6.5 and one at 7 stays. The overlay
            // takes the same size only when the main camera is widened.
            mainCamera->orthographicSize = first->cameraMobileSize;
            if (overlayCamera) overlayCamera->orthographicSize = first->cameraMobileSize;
        }
    }

    // Checked references, because a camera may be destroyed before the delay is over; a null one
    // is simply not moved.
    const engine::Ref<engine::Camera> mainRef(mainCamera), overlayRef(overlayCamera);
    engine::Tweens::DelayedCall(this, 0.1f, [this, mainRef, overlayRef] {
        NextCameraView(mainRef.Get(), overlayRef.Get());
    });

    if (UIManager* hud = UIManager::Instance; hud && hud->_progressBar.Get())
        hud->_progressBar->UpdateIcon(progressIcon);

    Analytics::LogTaskStarted(Analytics::PlayEventName(startedEventString));
}

void Task::SetAllSurfaceInputs(bool enabled) {
    for (const auto& surface : scratchSurfaces)
        if (engine::ScratchSurface* s = surface.Get()) s->SetInputEnabled(enabled);
}

// The argument is ignored here, and its meaning varies: the stage passes its index after stepping
// on, ReportIfLastTask the task's own. For the last of three tasks that is 3 and 2.
void Task::OnTaskComplete(int) {
    // A chore that reports its own end (a moss wash, a heap chore) is completed again by the
    // stage as the next task starts: the event and the stored progress go out once a run.
    if (completionReported_) return;
    completionReported_ = true;
    Analytics::LogTaskCompleted(Analytics::PlayEventName(completedEventString));
    if (isProgression) engine::Prefs::SetInt(PrefsKeys::CurrentTaskId, ProgressionID);
}

// Reports the last task before the stage moves on. The stage completes it again later, where the
// flag stops a second report; an override of OnTaskComplete still runs both times.
void Task::ReportIfLastTask() {
    if (_stage && _stage->IsOnLastTask()) OnTaskComplete(_stage->taskId);
}

// The form for scene events: it moves the main camera only and leaves the overlay where it is.
void Task::NextCameraView() {
    NextCameraView(_stage ? _stage->_mainCamera.Get() : nullptr, nullptr);
}

void Task::NextCameraView(engine::Camera* mainCamera, engine::Camera* overlayCamera) {
    // Counts up even when the view turns out to be missing, so an empty entry uses up one call and
    // the next call goes on to the view after it.
    ++currentViewID;
    if (currentViewID >= static_cast<int>(_cameraViews.size())) {
        engine::Log::Warning("No camera view found");
        return;
    }
    CameraView* view = _cameraViews[currentViewID].Get();
    if (!view) {
        engine::Log::Warning("No camera view found");
        return;
    }
    // Fires before any movement, with or without a camera. `onViewSet` hangs on the main camera's
    // move alone, so it fires once per view and not at all without that camera.
    view->onViewStart.Invoke();
    const bool tablet = IsTablet();
    const float size = view->Size(tablet);
    const engine::Vec3 position = view->Position(tablet);
    // The tween moves the camera, not the view, so the view may be gone when it completes.
    const engine::Ref<CameraView> viewRef(view);
    if (mainCamera) {
        engine::Tweens::OrthoSize(*mainCamera, size, cameraTweenDuration).SetEase(cameraEasyType);
        engine::Tweens::Move(mainCamera->transform(), position, cameraTweenDuration)
            .SetEase(cameraEasyType)
            .OnComplete([viewRef] {
                if (CameraView* v = viewRef.Get()) v->onViewSet.Invoke();
            });
    }
    if (overlayCamera) {
        engine::Tweens::OrthoSize(*overlayCamera, size, cameraTweenDuration)
            .SetEase(cameraEasyType);
        engine::Tweens::Move(overlayCamera->transform(), position, cameraTweenDuration)
            .SetEase(cameraEasyType);
    }
}

void Task::SetScratchingActive(bool active) {
    for (const auto& surface : scratchSurfaces)
        if (engine::ScratchSurface* s = surface.Get())
            if (engine::GameObject* scratching = s->scratchingObject())
                scratching->SetActive(active);
}

void Task::EnableInputs() {
    SetScratchingActive(true);
    isStarted = true;
}

void Task::DisableInputs() {
    SetScratchingActive(false);
    isStarted = false;
    isTapped = false;
    mouseDown = false;
    mouseHeld = false;
    isTappedDown = false;
    // The flags read as a finger just lifted, so code that waits for a release sees the stroke
    // end. The next Update overwrites them from the real pointer; `isStarted` stays off until
    // EnableInputs.
    mouseUp = true;
    isTappedUp = true;
}

bool Task::IsTablet() {
    return engine::Screen::IsTablet();
}

bool Task::IsPointerOverUI() {
    return Input::IsPointerOverUI();
}

void Task::LogCustomEvent(const std::string& eventString) {
    Analytics::LogTaskStarted(eventString);
}

void Task::PlayClickSound() {
    if (UIManager* hud = UIManager::Instance) hud->PlayClick();
}

Task::PlayHint Task::PlayHint::Busy(std::string what, std::string progress) {
    PlayHint hint;
    hint.busy = true;
    hint.what = std::move(what);
    hint.progress = std::move(progress);
    return hint;
}

Task::PlayHint Task::PlayHint::Tap(engine::Vec3 at, std::string what, std::string progress) {
    PlayHint hint;
    hint.kind = Kind::TapWorld;
    hint.point = at;
    hint.what = std::move(what);
    hint.progress = std::move(progress);
    return hint;
}

Task::PlayHint Task::PlayHint::Hold(engine::Vec3 at, float seconds, std::string what) {
    PlayHint hint;
    hint.kind = Kind::PressWorld;
    hint.point = at;
    hint.seconds = seconds;
    hint.what = std::move(what);
    return hint;
}

// A hold on the first point with the others as its path: A, B, C become point A and path B, C. One
// point is a plain hold, and an empty list holds at a default Vec3.
Task::PlayHint Task::PlayHint::Stroke(std::vector<engine::Vec3> points, float seconds,
                                      std::string what) {
    PlayHint hint =
        Hold(points.empty() ? engine::Vec3{} : points.front(), seconds, std::move(what));
    if (!points.empty()) hint.path.assign(points.begin() + 1, points.end());
    return hint;
}

// Puts the start point back in front of the path, so the list has at least one entry.
std::vector<engine::Vec3> Task::PlayHint::PressPoints() const {
    std::vector<engine::Vec3> points{point};
    points.insert(points.end(), path.begin(), path.end());
    return points;
}

// NextCameraView is overloaded, so its cast picks the version without arguments; the bare name
// would be ambiguous.
void Task::Bind(engine::ClassBuilder<Task>& c) {
    c.Field("startedEventString", &Task::startedEventString)
        .Field("completedEventString", &Task::completedEventString)
        .Field("isProgression", &Task::isProgression)
        .Field("ProgressionID", &Task::ProgressionID)
        .Field("cameraTweenDuration", &Task::cameraTweenDuration)
        .Field("cameraEasyType", &Task::cameraEasyType)
        .Field("parentObject", &Task::parentObject)
        .Field("progressIcon", &Task::progressIcon)
        .Field("_cameraViews", &Task::_cameraViews)
        .Field("_objectsToDisable", &Task::_objectsToDisable)
        .Field("scratchSurfaces", &Task::scratchSurfaces)
        .Method("NextCameraView", static_cast<void (Task::*)()>(&Task::NextCameraView))
        .Method("EnableInputs", &Task::EnableInputs)
        .Method("DisableInputs", &Task::DisableInputs)
        .Method("PlayClickSound", &Task::PlayClickSound)
        .Method("LogCustomEvent", &Task::LogCustomEvent);
}

ENGINE_REGISTER(Task)
