#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class AudioSource;
}
namespace sdk {
class ReviewManager;
struct SandboxServices;
}  // namespace sdk
class UmpManager;
class GameConfigurationManager;
struct GameSettings;

namespace Quillmoth::Core {

// The app-wide services of the whole run, made in the splash scene and kept across scene
// loads: the start-up chores, the privacy flag, links out of the app, the settings and rate-us
// panels, the loading and ad covers, and the way to the consent manager. It also hands the
// vendor services' answers to the main thread once per frame.
class ServiceManager : public engine::Component {
    ENGINE_COMPONENT(ServiceManager, "ServiceManager")

    static inline ServiceManager* instance = nullptr;

    bool PrivacyAccepted = false;
    engine::Ref<UmpManager> umpManager;
    engine::Ref<engine::GameObject> loadingScreen;
    engine::Ref<engine::GameObject> rateUsPanel;
    engine::Ref<engine::GameObject> settingsPanel;
    sdk::ReviewManager* googleReview = nullptr;  // the store's in-app review
    GameSettings* gameSettings = nullptr;        // the shared settings (scratch threshold)
    // Takes the remote delay between interstitials; made with the services, next to the
    // remote configuration that fetches it.
    engine::Ref<GameConfigurationManager> gameConfigurationManager;
    engine::Ref<engine::GameObject> loadingAdsPanel;
    engine::Ref<engine::AudioSource> buttonClickAudioSource;
    bool isDisplayNoInternet = false;
    // The privacy popup, shown once the analytics service has answered, so that the popup's
    // own events are counted.
    engine::Ref<engine::GameObject> privacyPopup;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowInterstitial();
    void Feedback();
    void OpenPrivacyLink();
    void OpenGameLink();
    void ShowSettingsPanle(bool status);
    void ShowRateUsPanel(bool status);
    void ButtonClick();
    static bool IsPointerOverUI();
    // URL-escapes the text, spaces as "%20" (mail apps show a "+" as it is).
    static std::string MyEscapeURL(std::string_view url);

    // The mail the feedback button composes.
    static std::string FeedbackMailUrl(std::string_view feedbackAddress);

    void StartLoading(std::function<void()> callBack, std::function<void()> callback2,
                      float waitTime, bool isGamePlay);

  private:
    engine::Routine StartUp();
    engine::Routine StopLoading(float waitTime, std::function<void()> callback2);
    void InstallHooks();
    void LinkAdReports(sdk::SandboxServices& services);

    int frameHook_ = 0;
};

}  // namespace Quillmoth::Core
