/*
 * Clears every shared link at once, so reports are skipped until refilled.
 */
#include "game/ads/AdsServiceLinks.h"

void AdsServiceLinks::Reset() {
    firebase = nullptr;
    adRevenue = nullptr;
    sendRevenueAdmob = nullptr;
    reportRevenueAdmob = nullptr;
    reportRevenueApplovin = nullptr;
    hideLoadingAdsCover = nullptr;
}
