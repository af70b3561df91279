#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "sdk/consent/consent_sdk.h"
#include "sdk/core/sandbox_options.h"

namespace sdk {

// How the sandbox consent service behaves. Set in code, or read from the "consent" object of
// <data folder>/ads_sandbox.json:
//
//   { "consent": { "debugGeography": "EEA", "latencyMs": 200,
//                  "updateError": { "code": 1, "message": "offline" },
//                  "formLoadError": { "code": 2, "message": "form broken" } } }
//
// "debugGeography" ("EEA", "NotEEA" or "Disabled") wins over the one the game's request names.
// A device not placed anywhere by debugging counts as outside the EEA.
struct ConsentSandboxSettings {
    std::optional<DebugGeography> debugGeography;
    int64_t latencyMs = 0;
    std::optional<FormError> updateError;
    std::optional<FormError> formLoadError;

    static ConsentSandboxSettings FromJson(const nlohmann::json& section, const std::string& file);
    static ConsentSandboxSettings LoadFromDataFolder();
};

namespace consent_error {
constexpr int kNoFormAvailable = 10;
constexpr int kFormAlreadyUsed = 11;
constexpr int kFormAlreadyShowing = 12;
}  // namespace consent_error

// The consent service without a server. The form is a dialog the game draws: while
// IsFormShowing(), the game shows it and calls Choose() with the player's answer. An answered
// form is remembered in <data folder>/consent_state.json until Reset().
class ConsentSandbox final : public ConsentSdk {
  public:
    explicit ConsentSandbox(ConsentSandboxSettings settings = {}, SandboxOptions options = {});
    ~ConsentSandbox() override;
    // Stops the service's thread: nothing it has not run yet runs, later calls are dropped.
    // The destructor does it too; the services stop all their threads before any of them goes.
    void Shutdown();

    static std::unique_ptr<ConsentSandbox> FromDataFolder(SandboxOptions options = {});

    void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                  ConsentCallback onUpdated) override;
    ConsentStatus GetConsentStatus() const override;
    bool IsConsentFormAvailable() const override;
    bool CanRequestAds() const override;
    void Reset() override;
    void LoadConsentForm(ConsentFormCallback onLoaded) override;
    void LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) override;

    // The form dialog, for the game to draw and answer.
    bool IsFormShowing() const;
    void Choose(bool accept);

    // Sandbox controls and checks.
    void SetSettings(ConsentSandboxSettings settings);
    void WaitIdle();
    // The player's last answer: true when personalised ads were accepted.
    std::optional<bool> AdsPersonalisationAccepted() const;
    std::optional<ConsentRequestParameters> lastRequest() const;

    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
};

inline constexpr std::string_view kConsentStateFileName = "consent_state.json";

}  // namespace sdk
