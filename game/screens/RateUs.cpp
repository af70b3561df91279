/*
 * Runs two rating popups that share the star painting, the short pause and the feedback mail. A
 * tap paints the stars at once, and a delayed call then closes the popup and acts on the rating,
 * so the player sees the result first. The HUD's popup sends low ratings to mail and high ones to
 * the store review, and marks the game as rated; the one in Quillmoth::Core offers mail or simply
 * closes. Star numbers count from zero throughout, so 2 means three stars.
 */
#include "game/screens/RateUs.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_codec.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "game/analytics/Analytics.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/base/SettingsState.h"
#include "game/hud/UIManager.h"
#include "game/services/ServiceManager.h"
#include "sdk/review/review_sdk.h"

using Quillmoth::Core::ServiceManager;

namespace {

// The store's review: ask for a flow, then launch it; the flow never says what the player did.
void StartReviewFlow() {
    ServiceManager* services = ServiceManager::instance;
    sdk::ReviewManager* review = services ? services->googleReview : nullptr;
    if (!review) {
        engine::Log::Warning("No review service: the rating goes unanswered");
        return;
    }
    // The answer arrives later, when the popup may be closed, so the callback holds the review
    // manager and not the component. That manager has to outlive the request. An empty info means
    // no flow was granted, and nothing is launched.
    review->RequestReviewFlow([review](std::optional<sdk::ReviewInfo> info, sdk::ReviewErrorCode) {
        if (info) review->LaunchReviewFlow(*info, [](sdk::ReviewErrorCode) {});
    });
}

void Feedback() {
    if (ServiceManager* services = ServiceManager::instance) services->Feedback();
}

// Twice this frame's time: the filled stars are seen before the request goes.
float ShortPause() {
    // At 60 frames a second this is about 0.033 s.
    return 2 * engine::Time::deltaTime();
}
}  // namespace

void FillStars(const std::vector<engine::Ref<engine::Image>>& stars, int starID,
               const engine::SpritePtr& filled, const engine::SpritePtr& empty) {
    for (size_t i = 0; i < stars.size(); ++i) {
        engine::Image* star = stars[i].Get();
        if (!star) continue;
        // With starID 2 and five stars, indices 0 to 2 are filled and 3 and 4 are empty. The index
        // is cast to int because comparing in size_t would turn a negative starID into a huge
        // number and fill the whole row; this way it fills none.
        const bool on = static_cast<int>(i) <= starID;
        star->sprite = on ? filled : empty;
        if (on)
            engine::Tweens::Scale(star->transform(), star->transform().localScale() * 1.1f, 0.35f)
                .SetEase(engine::Ease::OutBack);
    }
}

void RateUs::OnEnable() {
    // The panel is reused, so the sprites of an earlier tap are cleared when it opens again.
    for (const auto& star : stars)
        if (engine::Image* image = star.Get()) image->sprite = unfilledStar;
    Analytics::LogScreenEvent("Rate_popup_show");
}

void RateUs::OnClick(int starID) {
    FillStars(stars, starID, filledStar, unfilledStar);
    Analytics::LogScreenEvent("Rate_popup_close");
    engine::Tweens::DelayedCall(this, ShortPause(), [this, starID] {
        CloseRateUs();
        // Zero-based, so 0, 1 and 2 are one to three stars and end in the feedback mail without
        // marking the game as rated.
        if (starID < 3) {
            Analytics::LogScreenEvent("Rate_star123");
            Feedback();
            return;
        }
        Analytics::LogScreenEvent("Rate_star" + std::to_string(starID));
        StartReviewFlow();
        // Set without waiting for the review flow, which reports no answer. PopupUtility reads it
        // and stops opening the request.
        SettingsState::SetIsRated(true);
    });
}

void RateUs::CloseRateUs() {
    UIManager* hud = UIManager::Instance;
    // The flag tells who opened the panel. If PopupUtility did, hiding it is enough; otherwise the
    // popup belongs to the course of the level, and the level index decides what follows: index 0
    // also starts a new car, index 1 just hides the panel.
    if (hud && hud->isRateUsOpened) {
        // Cleared here so that the next closing goes by the level index again, unless PopupUtility
        // has opened the panel anew.
        hud->isRateUsOpened = false;
        hud->HideStayTunedPanel();
        return;
    }
    if (!hud) return;
    switch (PlayerPrefsManager::LevelIndex()) {
        case 0:
            hud->HideStayTunedPanel();
            hud->RestartNewCar();
            break;
        case 1:
            hud->HideStayTunedPanel();
            break;
        default:
            break;
    }
}

void RateUs::Bind(engine::ClassBuilder<RateUs>& c) {
    c.Field("unfilledStar", &RateUs::unfilledStar)
        .Field("filledStar", &RateUs::filledStar)
        .Field("stars", &RateUs::stars)
        .Field("rateUsPop", &RateUs::rateUsPop)
        .Field("stayTuned", &RateUs::stayTuned)
        .Method("OnClick", &RateUs::OnClick)
        .Method("CloseRateUs", &RateUs::CloseRateUs);
}

ENGINE_REGISTER(RateUs)

namespace Quillmoth::Core {

void RateUs::OnEnable() {
    for (const auto& star : stars)
        if (engine::Image* image = star.Get()) image->sprite = offStar;
}

void RateUs::OnClick(int starID) {
    FillStars(stars, starID, onStar, offStar);
    engine::Tweens::DelayedCall(this, ShortPause(), [this, starID] {
        // The same limit as the HUD's popup, three stars or fewer. Higher ratings close the popup
        // without a store review and without setting the rated flag.
        if (starID <= 2) Feedback();
        gameObject().SetActive(false);
    });
}

void RateUs::Bind(engine::ClassBuilder<RateUs>& c) {
    c.Field("offStar", &RateUs::offStar)
        .Field("onStar", &RateUs::onStar)
        .Field("stars", &RateUs::stars)
        .Method("OnClick", &RateUs::OnClick);
}

}  // namespace Quillmoth::Core

ENGINE_REGISTER(Quillmoth::Core::RateUs)
