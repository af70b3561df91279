/*
 * Builds a small playable scene in its constructor and then lets a test drive it in fixed steps of
 * a sixtieth of a second. The chore is looked up in the type registry by name, joined to a tool, a
 * spray, two camera views and one scratch surface, and placed first in the stage's task list. A
 * test changes whatever fields its chore type adds, calls Start to load the stage, then alternates
 * input or direct calls with Run. The pointers are public so that tests can inspect and alter any
 * piece.
 */
#pragma once

// A close-up with one mud layer, a water gun and its spray, played by any member of the
// rub-until-clean family created by its registered name, inside a stage whose next task is a
// plain one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/registry.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/scratch/scratch_surface.h"
#include "game/chores/ScratchChore.h"
#include "game/flow/CameraView.h"
#include "game/flow/Stage.h"
#include "game/scratch/ScratchController.h"
#include "game/tools/Tool.h"

namespace chores_test {

constexpr double kFrame = 1.0 / 60;
const engine::Vec3 kGunRest{1, -1, 0};

class ChoreFixture {
  public:
    // A constructor cannot return an error, so an unknown or unsuitable type name records a test
    // failure and returns early. The chore then stays null and the stage has no tasks, so a test
    // must assert its chore pointer before calling Start.
    explicit ChoreFixture(const std::string& typeName) {
        engine::Screen::SetSize(1080, 1920);
        engine::GameObject* mainObject = world.CreateObject("Main Camera");
        mainObject->SetTag("MainCamera");
        mainObject->transform().SetPosition({0, 0, -10});
        main = mainObject->AddComponent<engine::Camera>();
        main->orthographicSize = 5;
        auto* overlay = world.CreateObject("Overlay Camera", &mainObject->transform())
                            ->AddComponent<engine::Camera>();
        overlay->orthographicSize = 5;

        engine::GameObject* stageObject = world.CreateObject("Stage");
        stage = stageObject->AddComponent<Stage>();
        stage->_mainCamera = main;
        stage->_overlayCamera = overlay;
        sparkles = world.CreateObject("Sparkles", &stageObject->transform());
        sparkles->SetActive(false);
        stage->_sparkles = sparkles;

        engine::GameObject* mud = world.CreateObject("Mud");
        surface = mud->AddComponent<engine::ScratchSurface>();
        surface->SetSurfaceSprite(engine::Sprite::Create(
            std::make_shared<engine::Texture>(64, 64, engine::Color32{110, 70, 40, 255}),
            {0.5f, 0.5f}, 16));
        surface->SetBrushSize(0.5f);
        controller = mud->AddComponent<ScratchController>();
        controller->surface = surface;
        controller->isPercentage = true;

        engine::GameObject* choreObject = world.CreateObject("Chore");
        // Kept inactive while the tool, views and surface are assigned below; the constructor
        // never switches it on.
        choreObject->SetActive(false);
        const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find(typeName);
        if (!type || !type->create) {
            ADD_FAILURE() << typeName << " is not registered";
            return;
        }
        // A registered type from outside the ScratchChore family gives null here and is reported,
        // rather than being used as the wrong class.
        chore = dynamic_cast<ScratchChore*>(choreObject->AddComponent(type->create()));
        if (!chore) {
            ADD_FAILURE() << typeName << " is not a rub-until-clean chore";
            return;
        }
        engine::GameObject* gun = world.CreateObject("Water gun", &choreObject->transform());
        gun->transform().SetLocalPosition(kGunRest);
        gun->SetActive(false);
        tool = gun->AddComponent<Tool>();
        spray = world.CreateObject("Spray", &gun->transform());
        spray->SetActive(false);
        for (int i = 0; i < 2; ++i) {
            auto* view =
                world.CreateObject("View", &choreObject->transform())->AddComponent<CameraView>();
            // Mobile and tablet values are equal, so results do not depend on which set is picked.
            // The views differ only in x, 0 and 1, and the second gives a chore somewhere to
            // advance to.
            view->cameraMobileSize = view->cameraTabletSize = 5;
            view->cameraMobilePosition = view->cameraTabletPosition = {float(i), 0, -10};
            chore->_cameraViews.push_back(view);
        }
        chore->tool = tool;
        chore->spray = spray;
        // With a single surface, 0 is the only valid part index.
        chore->scratchSurfaces = {surface};

        engine::GameObject* nextObject = world.CreateObject("Next");
        nextObject->SetActive(false);
        next = nextObject->AddComponent<Task>();
        stage->_tasks = {chore, next};
        Frame();
    }

    // The stage starts its first task, the chore.
    void Start() { stage->LoadStage(nullptr); }
    void Frame() { world.Tick(kFrame); }
    // Time is rounded up to whole frames: 0.25 s is 15 frames, 0.01 s is one. The small margin
    // absorbs rounding in the running sum, since sixty additions of 1/60 may fall just short of 1
    // and would otherwise cost a 61st frame.
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) Frame();
    }
    engine::InputSystem& input() { return world.Service<engine::InputSystem>(); }
    // Uses the main camera, not the overlay, and drops the depth.
    engine::Vec2 Screen(engine::Vec3 worldPoint) const {
        return main->WorldToScreenPoint(worldPoint).xy();
    }
    engine::Vec3 GunLocal() const { return tool->transform().localPosition(); }

    // Declared first, so it is destroyed last. The pointers below refer to objects made in this
    // world and free nothing themselves.
    engine::World world;
    engine::Camera* main = nullptr;
    Stage* stage = nullptr;
    engine::GameObject* sparkles = nullptr;
    engine::ScratchSurface* surface = nullptr;
    ScratchController* controller = nullptr;
    ScratchChore* chore = nullptr;
    Tool* tool = nullptr;
    engine::GameObject* spray = nullptr;
    Task* next = nullptr;
};

}  // namespace chores_test
