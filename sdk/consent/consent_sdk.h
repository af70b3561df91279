#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };
const char* ConsentStatusName(ConsentStatus status);

// Where a debug request pretends the device is.
enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings consentDebugSettings;
};

struct FormError {
    int errorCode = 0;
    std::string message;
};

// Nothing on success.
using ConsentCallback = std::function<void(std::optional<FormError> error)>;

class ConsentForm {
  public:
    virtual ~ConsentForm() = default;
    // Puts the form on screen; onDismissed runs when the player has answered it.
    virtual void Show(ConsentCallback onDismissed) = 0;
};

using ConsentFormCallback =
    std::function<void(std::shared_ptr<ConsentForm> form, std::optional<FormError> error)>;

// The advertising-consent service. Called on the main thread, and answers on the main thread
// (the game acts on its answers at once, starting routines and reading preferences).
class ConsentSdk {
  public:
    virtual ~ConsentSdk() = default;

    // Asks for the player's consent status; the status and the form's availability change
    // just before onUpdated runs.
    virtual void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                          ConsentCallback onUpdated) = 0;
    virtual ConsentStatus GetConsentStatus() const = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    // Whether ads may be requested: consent obtained, or not needed.
    virtual bool CanRequestAds() const = 0;
    // Forgets the stored consent, as on a fresh install.
    virtual void Reset() = 0;

    virtual void LoadConsentForm(ConsentFormCallback onLoaded) = 0;
    // Loads and shows the form when consent is required; otherwise answers at once.
    virtual void LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) = 0;
};

}  // namespace sdk
