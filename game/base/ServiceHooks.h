#pragma once

#include <functional>

// The calls the play loop makes into the app-wide services (the ad orchestrator, the internet
// check). The services install them when they start; until then, and in tests that run the
// play loop alone, each call does nothing.
struct ServiceHooks {
    // Asks for an interstitial; the orchestrator's pacing decides whether one shows.
    static inline std::function<void()> showInterstitial;
    // The same through the app services: when an ad is available, a cover first, the ad a
    // second later (scene-bound requests at a stage's end).
    static inline std::function<void()> showInterstitialWithCover;
    // Asks for the bottom banner (each stage asks as it starts to load).
    static inline std::function<void()> showBanner;
    // Turns the periodic internet check on for the rest of the run.
    static inline std::function<void()> enableInternetCheck;

    // Once the analytics service is ready: starts the ad networks if the player had accepted
    // the privacy policy when the services started.
    static inline std::function<void()> startAdsIfPrivacyAccepted;

    // The cover the app services raise over the screen while an interstitial comes is up.
    static inline std::function<bool()> interstitialCoverShowing;

    // Opens the settings panel (the app services own it).
    static inline std::function<void()> showSettingsPanel;

    static void ShowSettingsPanel() {
        if (showSettingsPanel) showSettingsPanel();
    }
    static void ShowInterstitial() {
        if (showInterstitial) showInterstitial();
    }
    static void ShowInterstitialWithCover() {
        if (showInterstitialWithCover) showInterstitialWithCover();
    }
    static void ShowBanner() {
        if (showBanner) showBanner();
    }
    static void EnableInternetCheck() {
        if (enableInternetCheck) enableInternetCheck();
    }
    static bool InterstitialCoverShowing() {
        return interstitialCoverShowing && interstitialCoverShowing();
    }
    static void StartAdsIfPrivacyAccepted() {
        if (startAdsIfPrivacyAccepted) startAdsIfPrivacyAccepted();
    }
};
