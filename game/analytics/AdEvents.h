#pragma once

// Events of the ads and privacy flow whose value names are sent as they are.
enum class AdEvents {
    Ads_MREC_shown,
    Ads_interstitial_shown,
    Ads_rewarded_shown,
    Privacy_popup_shown,
    Privacy_popup_closed,
    Privacy_link_tapped,
    Launch_first_time,
    Session_start,
    Session_end,
};

// The event name of a value: "Privacy_popup_shown" for AdEvents::Privacy_popup_shown.
constexpr const char* AdEventName(AdEvents event) {
    switch (event) {
        case AdEvents::Ads_MREC_shown:
            return "Ads_MREC_shown";
        case AdEvents::Ads_interstitial_shown:
            return "Ads_interstitial_shown";
        case AdEvents::Ads_rewarded_shown:
            return "Ads_rewarded_shown";
        case AdEvents::Privacy_popup_shown:
            return "Privacy_popup_shown";
        case AdEvents::Privacy_popup_closed:
            return "Privacy_popup_closed";
        case AdEvents::Privacy_link_tapped:
            return "Privacy_link_tapped";
        case AdEvents::Launch_first_time:
            return "Launch_first_time";
        case AdEvents::Session_start:
            return "Session_start";
        case AdEvents::Session_end:
            return "Session_end";
    }
    return "";
}
