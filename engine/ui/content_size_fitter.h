#pragma once

#include "engine/assets/registry.h"

namespace engine {

class RectTransform;
struct Rect;

// Sizes its object to what the layout group on it needs (a scroll view's content grows
// with its grid). Axes left Unconstrained keep their size.
class ContentSizeFitter : public Component {
    ENGINE_COMPONENT(ContentSizeFitter, "ContentSizeFitter")

    enum class FitMode { Unconstrained, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // Adjusts the RectTransform's sizeDelta for the parent rectangle it is laid out in.
    void Fit(RectTransform& rectTransform, const Rect& parentRect);
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ContentSizeFitter::FitMode,
                  {"Unconstrained", engine::ContentSizeFitter::FitMode::Unconstrained},
                  {"PreferredSize", engine::ContentSizeFitter::FitMode::PreferredSize})
