/*
 * Polls for a press on the object's own collider every frame and passes it on as onTap.
 */
#include "game/presentation/TapOnCollider.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/pointer_press.h"
#include "game/hud/UIManager.h"

void TapOnCollider::OnEnable() {
    collider_ = gameObject().GetComponent<engine::Collider2D>();
}

void TapOnCollider::Update() {
    // A press on the UI is dropped first, so it does not also reach the object behind it.
    if (engine::Input::IsPointerOverUI() || !engine::PressedOnCollider(collider_)) return;
    if (UIManager* hud = UIManager::Instance; hud && (hud->isPanelOpened || hud->isInternetPanel)) {
        // Prints False when the internet panel alone blocked the tap.
        engine::Log::Info(std::string("Panel is Open") + (hud->isPanelOpened ? "True" : "False"));
        return;
    }
    onTap.Invoke();
}

void TapOnCollider::Bind(engine::ClassBuilder<TapOnCollider>& c) {
    c.Field("onTap", &TapOnCollider::onTap);
}

ENGINE_REGISTER(TapOnCollider)
