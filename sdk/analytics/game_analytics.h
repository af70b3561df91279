#pragma once

#include <string>

namespace sdk {

class AdMobBannerView;

enum class ProgressionStatus { Start, Complete, Fail };
const char* ProgressionStatusName(ProgressionStatus status);

// The third analytics service: progression events of up to three levels.
class GameAnalytics {
  public:
    virtual ~GameAnalytics() = default;
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    virtual void NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                     const std::string& progression02 = {},
                                     const std::string& progression03 = {}) = 0;
    // Follows an AdMob banner's earnings from here on: each paid impression becomes an ad
    // event of the service.
    virtual void SubscribeAdMobImpressions(const std::string& adUnitId, AdMobBannerView& view) = 0;
};

}  // namespace sdk
