#pragma once

#include "engine/assets/registry.h"

namespace engine {

class RectTransform;
struct Rect;

// Keeps its object's rectangle at one width-to-height ratio inside its parent's, centred,
// whatever the screen's shape: FitInParent shows all of it (bands beside or above it),
// EnvelopeParent covers the parent (cropping what sticks out). A full-screen backdrop
// envelopes the screen, so a tablet sees less of its sides instead of a stretched picture.
// With aspectRatio 0 the ratio is the sprite's of the Image on the same object.
class AspectRatioFitter : public Component {
    ENGINE_COMPONENT(AspectRatioFitter, "AspectRatioFitter")

    enum class AspectMode { FitInParent, EnvelopeParent };

    AspectMode aspectMode = AspectMode::EnvelopeParent;
    float aspectRatio = 0;  // width / height; 0: the Image's sprite's

    // Sets the RectTransform's anchors and size for the parent rectangle it is laid out in.
    void Fit(RectTransform& rectTransform, const Rect& parentRect);
    // The ratio in force: aspectRatio, else the sprite's, else 0 (leave the layout alone).
    float Ratio() const;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::AspectRatioFitter::AspectMode,
                  {"FitInParent", engine::AspectRatioFitter::AspectMode::FitInParent},
                  {"EnvelopeParent", engine::AspectRatioFitter::AspectMode::EnvelopeParent})
