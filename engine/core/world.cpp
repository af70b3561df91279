/*
 * Owns the game objects and drives them through each frame. Tick advances the clock, then runs
 * fixed steps, starts, updates, routines and late updates in a set order with hooks between them.
 * Destroy only queues an id; ProcessDestroyQueue later runs the callbacks and frees what is
 * queued. Freed objects and components leave null slots in objects_ and components_, so a loop
 * under way keeps its indexes, and Compact closes the gaps and renumbers worldSlot_ afterwards.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"
#include "engine/core/misuse.h"

namespace engine {
namespace {
World* g_current = nullptr;
}  // namespace

World::World() : previous_(g_current) {
    g_current = this;
}

World::~World() {
    // Objects go first: their OnDisable and OnDestroy may still talk to services.
    for (GameObject* root : RootObjects()) DestroyNow(root);
    routines_.StopAll();
    services_.clear();
    // RootObjects gave a snapshot, so objects that a handler created during the teardown are still
    // here and go now.
    objects_.clear();
    // Hands back to the world that was current when this one was made.
    if (g_current == this) g_current = previous_;
}

World& World::Current() {
    assert(g_current && "no world exists");
    return *g_current;
}

World* World::CurrentOrNull() {
    return g_current;
}

void World::SendApplicationPause(bool paused) {
    // By id: a handler may make or destroy objects (an ad shown on return, say).
    std::vector<ObjectId> ids;
    ids.reserve(components_.size());
    for (Component* c : components_) ids.push_back(c->Id());
    for (ObjectId id : ids) {
        auto* c = static_cast<Component*>(Object::Find(id));
        if (c && c->enabled() && c->gameObject().activeInHierarchy()) c->OnApplicationPause(paused);
    }
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
    RequireMainThread("World::CreateObject");
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = object.get();
    // The slot lets DestroyNow clear the entry without a search, so it must match the object's
    // index in objects_ at all times.
    raw->worldSlot_ = objects_.size();
    objects_.push_back(std::move(object));
    // Passing false keeps the fresh local values, which puts the new object at its parent's origin
    // and not at the world's.
    if (parent) raw->transform().SetParent(parent, false);
    return raw;
}

void World::Register(Component* component) {
    component->worldSlot_ = components_.size();
    components_.push_back(component);
    // The new version makes the lists cached by ComponentsMatching stale.
    ++componentsVersion_;
    ++stateVersion_;
}

void World::ForgetComponent(Component* component) {
    // A gap instead of an erase: a loop over components_ may be running, and the slots of all
    // later components would shift.
    components_[component->worldSlot_] = nullptr;
    ++componentsVersion_;
    ++stateVersion_;
}

const std::vector<Component*>& World::ComponentsMatching(std::type_index type,
                                                         bool (*matches)(Component*)) const {
    // Lists are cached by type alone, so a type must always come with the same test. A list is
    // refilled in place after a component was registered or forgotten; a caller that holds the
    // reference sees its contents change.
    TypeMatches& entry = typeMatches_[type];
    if (entry.version != componentsVersion_) {
        entry.components.clear();
        for (Component* c : components_)
            if (c && matches(c)) entry.components.push_back(c);
        entry.version = componentsVersion_;
    }
    return entry.components;
}

void World::Destroy(GameObject* object) {
    RequireMainThread("World::Destroy");
    if (!object || object->destroyRequested_) return;
    object->destroyRequested_ = true;
    // Queued by id because the object may be gone before its turn, for instance together with its
    // parent.
    destroyQueue_.push_back(object->Id());
}

void World::Destroy(Component* component) {
    if (!component || component->destroyRequested_) return;
    component->destroyRequested_ = true;
    destroyQueue_.push_back(component->Id());
}

void World::MarkPersistent(GameObject* object) {
    if (!object) return;
    GameObject& root = object->transform().root()->gameObject();
    if (&root != object)
        Log::Warning("Only root objects survive scene loads; keeping the root '" + root.name() +
                     "' of '" + object->name() + "'");
    // DestroySceneObjects asks the roots alone, so the flag has to sit there, and it keeps the
    // whole tree.
    root.persistent_ = true;
}

int World::AddHook(FramePhase phase, std::function<void()> hook) {
    return hooks_[static_cast<size_t>(phase)].Add(std::move(hook));
}

void World::RemoveHook(int id) {
    // The id does not say which phase it belongs to, so each list is asked.
    for (Listeners<void()>& phase : hooks_) phase.Remove(id);
}

void World::RunHooks(FramePhase phase) {
    hooks_[static_cast<size_t>(phase)].Raise();
}

void World::Tick(double realDelta) {
    World* outer = g_current;
    // World::Current and the Time functions answer for this world during the tick; the previous
    // one is put back at the end.
    g_current = this;
    clock_.BeginFrame(realDelta);
    RunHooks(FramePhase::Input);
    // Fixed steps come before RunStarts and skip components that have not started, so a new
    // component gets its first FixedUpdate in a later frame.
    RunFixedSteps();
    RunStarts();
    RunUpdates();
    RunHooks(FramePhase::AfterUpdate);
    routines_.Step(clock_.time, clock_.unscaledTime, clock_.frameCount);
    RunHooks(FramePhase::Tweens);
    RunLateUpdates();
    RunHooks(FramePhase::AfterLate);
    RunHooks(FramePhase::Render);
    // Runs before the EndOfFrame hooks so that they no longer meet the destroyed objects, and
    // again after them for whatever they destroy.
    ProcessDestroyQueue();
    RunHooks(FramePhase::EndOfFrame);
    ProcessDestroyQueue();
    // The loops over components_ in this tick are done, so slots can be renumbered.
    if (needsCompaction_) Compact();
    g_current = outer;
}

void World::RunFixedSteps() {
    // A frame runs as many fixed steps as game time has moved on; a long hitch is capped by
    // the clock's maximum delta, so this loop stays short.
    while (clock_.fixedTime + clock_.fixedDeltaTime <= clock_.time + 1e-9) {
        // While this is set, Time::time and Time::deltaTime report the fixed-step values.
        clock_.inFixedStep = true;
        size_t n = components_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = components_[i];
            if (c && c->Declares(kFixedUpdateHook) && c->started_ && c->isActiveAndEnabled())
                c->FixedUpdate();
        }
        RunHooks(FramePhase::FixedStep);
        // Time that does not fill a step carries over: with a step of 0.02, a frame of 0.05 s runs
        // two steps and leaves 0.01 s for the next frame.
        clock_.fixedTime += clock_.fixedDeltaTime;
        clock_.inFixedStep = false;
    }
}

void World::RunStarts() {
    // Start runs once per component before its first Update; components created by a Start
    // get theirs in the same pass.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        // A component that is inactive now is looked at again each frame and starts in the first
        // one that finds it active.
        if (c && !c->started_ && c->isActiveAndEnabled()) {
            c->started_ = true;
            c->Start();
        }
    }
}

void World::RunUpdates() {
    // The loop goes by index up to the count at its start: an Update may add components and so
    // move the vector's storage. The added ones get their Start next frame, and a null marks one
    // that was destroyed.
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->Declares(kUpdateHook) && c->started_ && c->isActiveAndEnabled()) c->Update();
    }
}

void World::RunLateUpdates() {
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->Declares(kLateUpdateHook) && c->started_ && c->isActiveAndEnabled())
            c->LateUpdate();
    }
}

void World::ProcessDestroyQueue() {
    // OnDestroy may destroy more; keep going until the queue stays empty.
    while (!destroyQueue_.empty()) {
        std::vector<ObjectId> batch;
        // Callbacks may queue more while the batch runs, so the loop must not walk destroyQueue_
        // itself.
        batch.swap(destroyQueue_);
        for (ObjectId id : batch) {
            // Null if it already died with an earlier object of the batch; both casts below then
            // give null and the id is skipped.
            Object* o = Object::Find(id);
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(c);
        }
    }
}

namespace {
// Children before their parent, without recursion: a tree may be as deep as it is wide.
void CollectPostOrder(GameObject& root, std::vector<GameObject*>& out) {
    out.clear();
    out.push_back(&root);
    // Parents first (each after the one that holds it), then reversed: a parent ends up
    // after all of its descendants.
    for (size_t i = 0; i < out.size(); ++i) {
        const auto& children = out[i]->transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            out.push_back(&(*it)->gameObject());
    }
    // For a root R with children A and B, where A holds A1, the list is R, B, A, A1 and turns into
    // A1, A, B, R.
    std::reverse(out.begin(), out.end());
}
}  // namespace

void World::DestroyNow(GameObject* object) {
    // The tree is switched off while it is still complete, before the first OnDestroy.
    if (object->activeInHierarchy()) object->DeactivateTree();
    std::vector<GameObject*> nodes;
    CollectPostOrder(*object, nodes);
    for (GameObject* node : nodes)
        for (size_t i = 0; i < node->components_.size(); ++i) {
            Component* c = node->components_[i].get();
            c->StopAllRoutines();
            if (c->awoken_ && !c->destroyed_) {
                // Set before the call, so a component gets OnDestroy once at most. One that was
                // never awoken gets none.
                c->destroyed_ = true;
                c->OnDestroy();
            }
        }
    // OnDestroy may have added children or reparented; collect again before freeing.
    CollectPostOrder(*object, nodes);
    // Only the top object has a parent outside the tree; inside it every link goes away
    // with the objects, so none is searched for and unlinked one by one (and nothing below
    // is marked moved: it is all about to go).
    if (Transform* parent = object->transform().parent_)
        std::erase(parent->children_, &object->transform());
    for (GameObject* node : nodes) {
        // The links are cut before the object is freed, so code that runs while it goes cannot
        // follow them to a node already freed.
        node->transform().parent_ = nullptr;
        node->transform().children_.clear();
        for (auto& c : node->components_) {
            // Repeated because an OnDestroy may have started routines after the first pass.
            c->StopAllRoutines();
            ForgetComponent(c.get());
        }
        objects_[node->worldSlot_].reset();
    }
    needsCompaction_ = true;
}

void World::DestroyComponentNow(Component* component) {
    GameObject& owner = component->gameObject();
    component->StopAllRoutines();
    if (component->enabledCallbackDone_) {
        // Cleared before the call, so nothing that OnDisable sets off can lead to a second one.
        component->enabledCallbackDone_ = false;
        component->OnDisable();
    }
    if (component->awoken_ && !component->destroyed_) {
        component->destroyed_ = true;
        component->OnDestroy();
    }
    component->StopAllRoutines();
    // This has to come before the erase below, which frees the component while its worldSlot_ is
    // still needed here.
    ForgetComponent(component);
    std::erase_if(owner.components_, [component](const auto& p) { return p.get() == component; });
    needsCompaction_ = true;
}

void World::DestroySceneObjects() {
    for (GameObject* root : RootObjects())
        if (!root->persistent()) DestroyNow(root);
    // Compacts at once and shifts slots, so this must not be called from inside a loop over
    // components_ or objects_.
    Compact();
}

void World::Compact() {
    // The survivors keep their order, so updates go on in order of registration.
    std::erase(components_, nullptr);
    std::erase_if(objects_, [](const auto& p) { return !p; });
    // ForgetComponent and DestroyNow index by worldSlot_, so a slot left at its old number would
    // clear some other entry.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->worldSlot_ = i;
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->worldSlot_ = i;
    needsCompaction_ = false;
}

std::vector<GameObject*> World::Objects() const {
    std::vector<GameObject*> all;
    all.reserve(objects_.size());
    // Slots of freed objects stay null until the next Compact, so readers of objects_ have to skip
    // them.
    for (const auto& o : objects_)
        if (o) all.push_back(o.get());
    return all;
}

std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_)
        if (o && !o->transform().parent()) roots.push_back(o.get());
    return roots;
}

GameObject* World::Find(std::string_view name) const {
    // Searches all objects in order of creation and takes the first active one; an inactive object
    // is not found by name.
    for (const auto& o : objects_)
        if (o && o->activeInHierarchy() && o->name() == name) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::FindWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (const auto& o : objects_)
        if (o && o->activeInHierarchy() && o->tag() == tag) found.push_back(o.get());
    return found;
}

size_t World::ObjectCount() const {
    size_t n = 0;
    for (const auto& o : objects_)
        if (o) ++n;
    return n;
}

}  // namespace engine
