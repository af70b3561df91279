/*
 * Turns the pointer's state into presses, clicks and drags on UI components. ProcessPointer runs
 * from an input hook and calls Press, Hold or Release. Press finds the front graphic with Raycast,
 * climbs from it to the handlers that want the press and the drag, and keeps both until Release,
 * wherever the pointer goes. They are held as Refs and looked up again before calls, so one that
 * has gone in the meantime is skipped.
 */
#include "engine/ui/ui_event_system.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_walk.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

namespace {

// The two may be different components: a button inside a scroll view can take the press while the
// scroll view takes the drag. Either may be empty.
struct Handlers {
    Ref<Component> press;
    Ref<Component> drag;
};

// The nearest components upwards from the hit object that want presses and drags.
Handlers HandlersAbove(GameObject* hit) {
    Handlers found;
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        for (const auto& component : t->gameObject().components()) {
            // A disabled handler is passed over, which leaves the press or drag to one further up.
            if (!component->isActiveAndEnabled()) continue;
            auto* handler = ComponentCast<UiPointerHandler>(component.get());
            if (!handler) continue;
            if (!found.press && handler->WantsPress()) found.press = component.get();
            if (!found.drag && handler->WantsDrag()) found.drag = component.get();
        }
        if (found.press && found.drag) break;
    }
    return found;
}

GameObject* HitObject(const UiEventSystem::Hit& hit) {
    return hit.graphic ? &hit.graphic->gameObject() : nullptr;
}

}  // namespace

UiEventSystem::UiEventSystem(World& world) : world_(world) {
    // The input system first, so its hook has read this frame's pointer before ours runs.
    InputSystem& input = world.Service<InputSystem>();
    hook_ = world.AddHook(FramePhase::Input, [this] { ProcessPointer(); });
    // Looked up on every call: the input system may outlive this service.
    input.SetOverUiTest([&world](Vec2 screen) {
        const auto* ui = world.FindService<UiEventSystem>();
        return ui && ui->IsPointerOverUi(screen);
    });
}

UiEventSystem::~UiEventSystem() {
    // The hook holds a pointer to this object, so it must not outlive it.
    world_.RemoveHook(hook_);
}

std::vector<Canvas*> UiEventSystem::CanvasesInDrawOrder() const {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : world_.FindObjectsOfType<Canvas>())
        if (canvas->isActiveAndEnabled() && canvas->isRootCanvas()) canvases.push_back(canvas);
    // Stable, so canvases with the same sortingOrder keep the order in which the world listed
    // them.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return canvases;
}

std::vector<UiEventSystem::Hit> UiEventSystem::RaycastAll(Vec2 screen) const {
    std::vector<Hit> hits;
    const std::vector<Canvas*> canvases = CanvasesInDrawOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        std::vector<Hit> inCanvas;  // in drawing order
        WalkCanvas(*canvas, [&](const UiNode& node) {
            if (!node.blocksRaycasts) return;
            // The clip is compared with the screen point itself, the rectangle with the point in
            // the node's own space.
            if (node.clipped && !node.clip.Contains(screen)) return;
            Vec2 local;
            if (!ScreenToNodeLocal(node, screen, local) || !node.rect.Contains(local)) return;
            for (const auto& component : node.object->components()) {
                auto* graphic = ComponentCast<Graphic>(component.get());
                // A graphic on a node that is not interactable is still a hit, with the flag
                // passed on, so it covers what lies behind it.
                if (graphic && graphic->enabled() && graphic->raycastTarget)
                    inCanvas.push_back({graphic, canvas, node.interactable});
            }
        });
        // Both orders are reversed to put the front first: if C is drawn in the lower canvas and
        // A, then B in the upper one, the hits are B, A, C.
        hits.insert(hits.end(), inCanvas.rbegin(), inCanvas.rend());
    }
    return hits;
}

UiEventSystem::Hit UiEventSystem::Raycast(Vec2 screen) const {
    std::vector<Hit> hits = RaycastAll(screen);
    return hits.empty() ? Hit{} : hits.front();
}

GameObject* UiEventSystem::pressedObject() const {
    Component* c = pressHandler_.Get();
    return c ? &c->gameObject() : nullptr;
}

UiPointerHandler* UiEventSystem::Handler(const Ref<Component>& ref) const {
    return ComponentCast<UiPointerHandler>(ref.Get());
}

void UiEventSystem::ProcessPointer() {
    const InputSystem& input = world_.Service<InputSystem>();
    const Vec2 position = input.position();
    // A release and a new press may share a frame; the earlier press ends first.
    if (tracking_ && input.up()) Release(position);
    if (input.down()) {
        // Still tracking here means that no release was reported for the earlier press, so it is
        // ended before the new one replaces its handlers.
        if (tracking_) Release(position);
        Press(position);
        // A tap that begins and ends within one frame still gets its down, up and click.
        if (!input.pressed()) Release(position);
    } else if (tracking_ && input.pressed()) {
        Hold(position);
    } else if (tracking_ && !input.pressed()) {
        Release(position);
    }
}

void UiEventSystem::Press(Vec2 position) {
    tracking_ = true;
    dragging_ = false;
    eligibleForClick_ = true;
    pressPosition_ = lastPosition_ = position;
    const Handlers handlers = HandlersAbove(HitObject(Raycast(position)));
    pressHandler_ = handlers.press;
    dragHandler_ = handlers.drag;
    pressInside_ = true;
    if (UiPointerHandler* handler = Handler(pressHandler_))
        handler->OnPointerDown({position, pressPosition_, {}});
}

void UiEventSystem::Hold(Vec2 position) {
    const PointerEventData data{position, pressPosition_, position - lastPosition_};
    // The threshold is a share of the shorter screen side: a dragThreshold of 0.01 on a 1920 by
    // 1080 screen means 10.8 pixels.
    const float threshold = dragThreshold * std::min(Screen::width(), Screen::height());
    if (!dragging_ && Handler(dragHandler_) &&
        Vec2::Distance(position, pressPosition_) >= threshold) {
        // Once a drag begins, the click is lost for the rest of the gesture, even if the pointer
        // returns. The press is cancelled before the drag starts, so a component handling both
        // hears them in that order.
        dragging_ = true;
        eligibleForClick_ = false;
        if (UiPointerHandler* press = Handler(pressHandler_)) press->OnPressCancelled();
        if (UiPointerHandler* drag = Handler(dragHandler_)) drag->OnBeginDrag(data);
    }
    if (dragging_) {
        // This also runs in the frame that began the drag, so the distance covered before the
        // threshold is applied at once.
        if (position != lastPosition_)
            if (UiPointerHandler* drag = Handler(dragHandler_)) drag->OnDrag(data);
    } else if (UiPointerHandler* press = Handler(pressHandler_)) {
        // Inside means that the same press handler is found, not the same graphic, so sliding from
        // a button's label to its background changes nothing. Only a change is reported.
        const bool inside = HandlersAbove(HitObject(Raycast(position))).press == pressHandler_;
        if (inside != pressInside_) {
            pressInside_ = inside;
            press->OnPressHover(inside);
        }
    }
    lastPosition_ = position;
}

void UiEventSystem::Release(Vec2 position) {
    const PointerEventData data{position, pressPosition_, position - lastPosition_};
    if (dragging_)
        if (UiPointerHandler* drag = Handler(dragHandler_)) drag->OnEndDrag(data);
    if (UiPointerHandler* press = Handler(pressHandler_)) {
        // Sent even when a drag cancelled the press, so a handler that got OnPointerDown also gets
        // its end.
        press->OnPointerUp(data);
        if (eligibleForClick_) {
            const Handlers under = HandlersAbove(HitObject(Raycast(position)));
            // A click needs the release to land on the handler that took the press. It is looked
            // up again because OnPointerUp may have removed it.
            if (under.press == pressHandler_ && Handler(pressHandler_))
                Handler(pressHandler_)->OnPointerClick(data);
        }
    }
    // Cleared after the callbacks, so pressedObject() still answers while they run.
    tracking_ = dragging_ = eligibleForClick_ = false;
    pressHandler_.Reset();
    dragHandler_.Reset();
}

}  // namespace engine
