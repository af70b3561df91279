#include "game/presentation/TapOnCollider.h"

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "game/hud/UIManager.h"

void TapOnCollider::OnEnable() {
    collider_ = gameObject().GetComponent<engine::Collider2D>();
}

void TapOnCollider::Update() {
    using engine::Input;
    if (Input::IsPointerOverUI() || !Input::GetMouseButtonDown(0)) return;
    engine::Camera* camera = engine::Camera::main();
    if (!camera || !collider_) return;
    const engine::Vec3 point = camera->ScreenToWorldPoint(Input::mousePosition());
    bool hit = false;
    for (engine::Collider2D* c : world().Service<engine::Physics2D>().OverlapPointAll(point.xy()))
        hit = hit || c == collider_;
    if (!hit) return;
    if (UIManager* hud = UIManager::Instance; hud && (hud->isPanelOpened || hud->isInternetPanel)) {
        engine::Log::Info(std::string("Panel is Open") + (hud->isPanelOpened ? "True" : "False"));
        return;
    }
    onTap.Invoke();
}

void TapOnCollider::Bind(engine::ClassBuilder<TapOnCollider>& c) {
    c.Field("onTap", &TapOnCollider::onTap);
}

ENGINE_REGISTER(TapOnCollider)
