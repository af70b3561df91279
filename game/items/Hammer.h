#pragma once

#include <deque>
#include <functional>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine {
class GameObject;
}

// A hammer that strikes by itself: the chore asks for one blow and hears back at the moment
// the head comes down, so the glass cracks or the brick moves exactly then.
class Hammer : public engine::Component {
    ENGINE_COMPONENT(Hammer, "Hammer")

    using Callback = std::function<void()>;

    // The part that swings (head and handle); its local Z angle is turned.
    engine::Ref<engine::GameObject> rotatingPlier;
    float closeRotateValue = 0;  // degrees, head down on the target
    float openRotateValue = 50;  // degrees, raised

    static constexpr float kSwingSeconds = 0.175f;

    // One blow: down in 0.175 s, `onComplete` (may be empty) on the frame the head lands,
    // then back up in 0.175 s. Returns at once. A blow asked for while the last one is still
    // swinging is kept and struck as soon as the head is back up, in the order asked, so
    // every blow asked for lands and reports its impact.
    void Hammering(Callback onComplete, engine::Ease ease);
    // The two halves of a blow; `action` (may be empty) runs when the swing ends.
    void Push(Callback action, engine::Ease ease);
    void Pull(Callback action, engine::Ease ease);

    // A blow or a half of one is still swinging (the impact callback counts as swinging).
    bool IsStriking() const { return swing_.IsActive(); }

  private:
    struct Blow {
        Callback onComplete;
        engine::Ease ease;
    };
    void Strike(Blow blow);
    void StrikeNext();
    void Swing(float angle, Callback action, engine::Ease ease);

    engine::Tween swing_;
    std::deque<Blow> waiting_;  // blows asked for while one was swinging
};
