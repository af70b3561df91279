#pragma once

#include "engine/assets/registry.h"

namespace engine {

class RectTransform;
struct Mat4;
struct Rect;

// Spans its object over the screen's play area (Screen::playArea: the screen less the strip
// the banner keeps), so what is anchored to its bottom edge sits above the banner on every
// screen, and what is anchored to its other edges sits at the screen's edges.
class PlayAreaFitter : public Component {
    ENGINE_COMPONENT(PlayAreaFitter, "PlayAreaFitter")

    // Sets the RectTransform for the parent it is laid out in, given the parent's space to
    // screen pixels.
    void Fit(RectTransform& rectTransform, const Rect& parentRect, const Mat4& parentToScreen);
};

}  // namespace engine
