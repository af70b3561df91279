/*
 * Attaches components to a game object and keeps activeInHierarchy_ in step with the object's own
 * flag and its parent's state. SetActive and OnParentChanged both lead to PropagateActivation,
 * which walks the subtree only when the effective state really changed. Each walk collects its
 * objects, sets their flags, and only then runs callbacks, so the first callback already sees the
 * whole subtree switched. The awoken_ and enabledCallbackDone_ marks on a component are set before
 * its callback runs, so a callback that switches objects itself does not cause a second call.
 */
#include "engine/core/game_object.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : world_(world), name_(std::move(name)), activeInHierarchy_(true), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    // Owner and hooks are filled in before Register and Awake, so both get a component that knows
    // its object.
    c->hooks_ = c->DeclaredHooks();
    hooks_ |= c->hooks_;
    components_.push_back(std::move(component));
    world_.Register(c);
    if (!activeInHierarchy_) return;  // Awake waits until the object first becomes active
    c->awoken_ = true;
    c->Awake();
    // Awake may have switched the object off, or off and on again, in which case ActivateTree has
    // already sent OnEnable.
    if (activeInHierarchy_ && c->enabled_ && !c->enabledCallbackDone_) {
        c->enabledCallbackDone_ = true;
        c->OnEnable();
    }
}

void GameObject::SetTag(std::string tag) {
    tag_ = std::move(tag);
    world_.NoteStateChange();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool was = activeInHierarchy_;
    activeSelf_ = active;
    PropagateActivation(was);
}

void GameObject::OnParentChanged(bool wasActiveInHierarchy) {
    PropagateActivation(wasActiveInHierarchy);
}

void GameObject::PropagateActivation(bool was) {
    Transform* parent = transform_.parent();
    // Turning on a child of an inactive parent gives was false and now false, so nothing runs
    // until the parent is activated.
    bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (was == now) return;
    if (now)
        ActivateTree();
    else
        DeactivateTree();
}

namespace {

// Pre-order list of the subtree's objects that take part in a switch (each before its
// children, children in sibling order), without recursion: a tree may be very deep.
template <typename TakesPart>
void CollectPreOrder(GameObject& root, std::vector<GameObject*>& out, TakesPart takesPart) {
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* node = stack.back();
        stack.pop_back();
        out.push_back(node);
        const auto& children = node->transform().children();
        // Pushed in reverse because the stack pops the last one first: for children A and B, A and
        // its subtree come out before B. A child that takes no part leaves out its whole subtree.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (takesPart((*it)->gameObject())) stack.push_back(&(*it)->gameObject());
    }
}

void CollectActivating(GameObject& root, std::vector<GameObject*>& out) {
    // The descendants' activeInHierarchy is still false here, so their own flag has to decide.
    CollectPreOrder(root, out, [](const GameObject& o) { return o.activeSelf(); });
}

void CollectDeactivating(GameObject& root, std::vector<GameObject*>& out) {
    // Descendants that were already inactive are left out.
    CollectPreOrder(root, out, [](const GameObject& o) { return o.activeInHierarchy(); });
}

}  // namespace

void GameObject::ActivateTree() {
    world_.NoteStateChange();
    std::vector<GameObject*> nodes;
    CollectActivating(*this, nodes);
    for (GameObject* node : nodes) node->activeInHierarchy_ = true;
    // Parents first, so a child's Awake and OnEnable can rely on its parent's.
    for (GameObject* node : nodes) {
        // Indexed, with the size read again each time, because a callback may add components and
        // move the vector's storage.
        for (size_t i = 0; i < node->components_.size(); ++i) {
            if (!node->activeInHierarchy_) break;  // a callback switched it off again
            Component* c = node->components_[i].get();
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            if (node->activeInHierarchy_ && c->enabled_ && !c->enabledCallbackDone_) {
                c->enabledCallbackDone_ = true;
                c->OnEnable();
            }
        }
    }
}

void GameObject::DeactivateTree() {
    world_.NoteStateChange();
    std::vector<GameObject*> nodes;
    CollectDeactivating(*this, nodes);
    for (GameObject* node : nodes) node->activeInHierarchy_ = false;
    // Children first: the mirror image of activation.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        GameObject* node = *it;
        for (size_t i = 0; i < node->components_.size(); ++i) {
            Component* c = node->components_[i].get();
            // Routines stop even on a component that is disabled; OnDisable goes only to one whose
            // OnEnable was sent.
            c->StopAllRoutines();
            if (c->enabledCallbackDone_) {
                c->enabledCallbackDone_ = false;
                c->OnDisable();
            }
        }
    }
}

}  // namespace engine
