#include "game/tools/Handholding.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

void Handholding::Update() {
    // Decided on last frame's count, so a touch hides the hand on the frame after it.
    if (engine::GameObject* h = hand.Get()) h->SetActive(timeElapsed >= maxInactivityTime);
    if (engine::Input::GetMouseButton(0))
        timeElapsed = 0;
    else
        timeElapsed += engine::Time::deltaTime();
}

void Handholding::Bind(engine::ClassBuilder<Handholding>& c) {
    c.Field("hand", &Handholding::hand).Field("maxInactivityTime", &Handholding::maxInactivityTime);
}

ENGINE_REGISTER(Handholding)
