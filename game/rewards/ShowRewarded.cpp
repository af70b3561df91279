/*
 * Puts an offer of looks before the player through the HUD and carries out the answer. ShowOffer
 * gathers the live buttons and hands the HUD two callbacks. A pick lands in Chosen, which swaps
 * the sprites, stores the look and raises its events on timers. A skip lands in Skipped, which is
 * also where an offer that can't be shown ends up. showing_ is true only between the hand-over to
 * the HUD and the answer.
 */
#include "game/rewards/ShowRewarded.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "game/base/Extensions.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/base/ServiceHooks.h"
#include "game/hud/RewardExtension.h"
#include "game/hud/UIManager.h"
#include "game/looks/UpdatedSprites.h"

void ShowRewarded::showRewardedWithDelay(float delay) {
    engine::Tweens::DelayedCall(this, delay, [this] {
        // onStartRewarded follows even when the offer could not be shown, so onSkip may already
        // have been raised by then.
        ShowOffer();
        onStartRewarded.Invoke();
    });
}

void ShowRewarded::ShowOffer() {
    // Empty references are left out, so the count checked below is of buttons that exist.
    std::vector<RewardExtension*> buttons;
    for (const auto& ref : _rewardExtensions.items)
        if (RewardExtension* extension = ref.Get()) buttons.push_back(extension);
    // The asset check makes these hold for offers from assets; one built in code may not.
    if (buttons.empty() || buttons.size() > _sprites.size()) {
        engine::Log::Error("Offer on '" + gameObject().name() + "' has " +
                           std::to_string(buttons.size()) + " buttons and " +
                           std::to_string(_sprites.size()) + " looks; skipping it");
        // Ending as a skip still raises onSkip, so a scene that waits for the offer's outcome can
        // go on.
        Skipped();
        return;
    }
    UIManager* hud = UIManager::Instance;
    if (!hud) {
        engine::Log::Error("Offer on '" + gameObject().name() + "' has no HUD to show it");
        Skipped();
        return;
    }
    // Set before the call, so an answer given from within ShowRewardedStuff would still leave the
    // flag cleared.
    showing_ = true;
    // The callbacks hold the id instead of this, because the offer may be gone when the player
    // answers; the lookup then finds nothing and the answer is dropped.
    const engine::ObjectId self = Id();
    hud->ShowRewardedStuff(
        [self](int index) {
            if (auto* offer = static_cast<ShowRewarded*>(engine::Object::Find(self)))
                offer->Chosen(index);
        },
        [self] {
            if (auto* offer = static_cast<ShowRewarded*>(engine::Object::Find(self)))
                offer->Skipped();
        },
        buttons);
}

void ShowRewarded::Chosen(int index) {
    showing_ = false;
    if (index < 0 || index >= static_cast<int>(_sprites.size())) {
        engine::Log::Error("Offer on '" + gameObject().name() + "' has no look " +
                           std::to_string(index));
        return;
    }
    for (const auto& ref : _spriteRenderers) {
        engine::SpriteRenderer* renderer = ref.Get();
        if (!renderer) continue;
        renderer->sprite = _sprites[index].sprite;
        // playAnimation wins over playInteriorAnimation: UnPopScale runs only when both are false.
        if (playAnimation)
            Extensions::PlaceOnPosition(&renderer->transform());
        else if (!playInteriorAnimation)
            Extensions::UnPopScale(&renderer->transform());
    }
    // The button at index 2 is stored as look 3.
    UpdatedSprites::UpdateAsset(_spritesType, PlayerPrefsManager::LevelIndex(), index + 1);
    // Disabling goes before enabling, so an object in both lists ends up active.
    engine::Tweens::DelayedCall(this, 0.05f, [this] {
        for (const auto& object : _ObjectsToDisable)
            if (engine::GameObject* o = object.Get()) o->SetActive(false);
        for (const auto& object : _ObjectsToEnable)
            if (engine::GameObject* o = object.Get()) o->SetActive(true);
        withoutDelayedRewarded.Invoke();
    });
    engine::Tweens::DelayedCall(this, 2, [this] { onRewarded.Invoke(); });
}

void ShowRewarded::Skipped() {
    showing_ = false;
    onSkip.Invoke();
    // delayTime holds back only the interstitial, as onSkip has already been raised. Offers that
    // failed to show come through here too.
    if (!intAfterSkip) return;
    engine::Tweens::DelayedCall(this, delayTime, [] { ServiceHooks::ShowInterstitial(); });
}

void ShowRewarded::Bind(engine::ClassBuilder<ShowRewarded>& c) {
    c.Field("_spritesType", &ShowRewarded::_spritesType)
        .Field("_spriteRenderers", &ShowRewarded::_spriteRenderers)
        .Field("_sprites", &ShowRewarded::_sprites)
        .Field("_rewardExtensions", &ShowRewarded::_rewardExtensions)
        .Field("delayTime", &ShowRewarded::delayTime)
        .Field("onRewarded", &ShowRewarded::onRewarded)
        .Field("withoutDelayedRewarded", &ShowRewarded::withoutDelayedRewarded)
        .Field("onSkip", &ShowRewarded::onSkip)
        .Field("_ObjectsToDisable", &ShowRewarded::_ObjectsToDisable)
        .Field("_ObjectsToEnable", &ShowRewarded::_ObjectsToEnable)
        .Field("playAnimation", &ShowRewarded::playAnimation)
        .Field("playInteriorAnimation", &ShowRewarded::playInteriorAnimation)
        .Field("intAfterSkip", &ShowRewarded::intAfterSkip)
        .Field("onStartRewarded", &ShowRewarded::onStartRewarded)
        .Method("showRewardedWithDelay", &ShowRewarded::showRewardedWithDelay);
}

ENGINE_REGISTER(ShowRewarded)
