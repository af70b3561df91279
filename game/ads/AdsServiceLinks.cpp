#include "game/ads/AdsServiceLinks.h"

const char* AdsServiceLinks::AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "Banner";
        case AdFormat::MREC:
            return "MREC";
        case AdFormat::Interstitial:
            return "Interstitial";
        case AdFormat::Rewarded:
            return "Rewarded";
        case AdFormat::NativeAd:
            return "NativeAd";
    }
    return "Other";
}

void AdsServiceLinks::Reset() {
    firebase = nullptr;
    adRevenue = nullptr;
    sendRevenueAdmob = nullptr;
    reportRevenueAdmob = nullptr;
    reportRevenueApplovin = nullptr;
    hideLoadingAdsCover = nullptr;
}
