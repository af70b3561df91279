/*
 * Keeps a world's enabled colliders, answers point, circle and ray queries about them, and reports
 * trigger overlaps. The queries start from Live, which filters by active state and layer. Step
 * runs from the world's fixed-step hook: it sweeps the active colliders along x, collects the
 * touching pairs in a sorted list, and compares that with the previous step's list to choose
 * between enter, stay and exit. Send then delivers the callbacks. Colliders are kept as Ref
 * handles between steps and looked up again around callbacks, which may destroy them.
 */
#include "engine/physics/physics2d.h"

#include <box2d/b2_collision.h>
#include <algorithm>
#include <span>

#include "engine/core/game_object.h"

namespace engine {

namespace {

const b2Shape& AsShape(const std::variant<b2PolygonShape, b2CircleShape>& piece) {
    // The explicit return type keeps this a reference into the variant, valid only as long as the
    // piece itself.
    return std::visit([](const auto& s) -> const b2Shape& { return s; }, piece);
}

bool ShapesOverlap(const ColliderShape& a, const ColliderShape& b) {
    if (a.empty() || b.empty() || !a.bounds.Overlaps(b.bounds)) return false;
    // Both shapes fill their bounds exactly, so the bounds test above has already settled it.
    if (a.isUpright && b.isUpright) return true;
    b2Transform identity({0, 0}, b2Rot(0));
    for (const auto& pa : a.pieces)
        for (const auto& pb : b.pieces)
            if (b2TestOverlap(&AsShape(pa), 0, &AsShape(pb), 0, identity, identity)) return true;
    return false;
}

bool InMask(const Collider2D& c, int layerMask) {
    int layer = c.gameObject().layer();
    // Layer 3 passes a mask with bit 8 set. Layers outside 0..31 have no bit, and shifting by them
    // would be undefined, so they pass every mask.
    return layer < 0 || layer > 31 || (layerMask & (1 << layer)) != 0;
}

}  // namespace

Physics2D::Physics2D(World& world) : world_(world) {
    // The hook captures this, so the destructor has to remove it before the object goes.
    hook_ = world.AddHook(FramePhase::FixedStep, [this] { Step(); });
}

Physics2D::~Physics2D() {
    world_.RemoveHook(hook_);
}

void Physics2D::Add(Collider2D* collider) {
    // Removing first keeps a collider from being listed twice and moves it to the end, which
    // OverlapPointAll treats as the front among equals.
    Remove(collider);
    colliders_.emplace_back(collider);
}

void Physics2D::Remove(Collider2D* collider) {
    std::erase_if(colliders_, [collider](const Ref<Collider2D>& r) {
        Collider2D* c = r.Get();
        // Handles whose collider is gone are swept out on the way.
        return !c || c == collider;
    });
}

std::vector<Collider2D*> Physics2D::Live(int layerMask) {
    std::vector<Collider2D*> live;
    live.reserve(colliders_.size());
    for (const Ref<Collider2D>& r : colliders_) {
        Collider2D* c = r.Get();
        if (c && c->isActiveAndEnabled() && InMask(*c, layerMask)) live.push_back(c);
    }
    return live;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, int layerMask) {
    std::vector<Collider2D*> hits;
    std::vector<Collider2D*> live = Live(layerMask);
    // Walking backwards and then sorting stably puts the smallest z first and, at equal z, the
    // collider added last.
    for (auto it = live.rbegin(); it != live.rend(); ++it)
        if ((*it)->OverlapPoint(point)) hits.push_back(*it);
    std::stable_sort(hits.begin(), hits.end(), [](Collider2D* a, Collider2D* b) {
        return a->transform().position().z < b->transform().position().z;
    });
    return hits;
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, int layerMask) {
    auto hits = OverlapPointAll(point, layerMask);
    return hits.empty() ? nullptr : hits.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 center, float radius, int layerMask) {
    ColliderShape probe;
    b2CircleShape circle;
    circle.m_p = {center.x, center.y};
    circle.m_radius = radius;
    probe.pieces.emplace_back(circle);
    // isUpright stays false for the probe, so colliders that meet only the corners of this square
    // are still ruled out by the Box2D test.
    probe.bounds = {{center.x - radius, center.y - radius}, {center.x + radius, center.y + radius}};
    std::vector<Collider2D*> hits;
    for (Collider2D* c : Live(layerMask))
        if (ShapesOverlap(probe, c->Shape())) hits.push_back(c);
    return hits;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    RaycastHit2D best;
    // With no length or direction the ray shrinks to a point query at its origin.
    if (distance <= 0 || direction.SqrLength() < 1e-12f) {
        if (Collider2D* c = OverlapPoint(origin, layerMask)) best = {c, origin, 0};
        return best;
    }
    Vec2 dir = direction.Normalized();
    b2RayCastInput input;
    input.p1 = {origin.x, origin.y};
    input.p2 = {origin.x + dir.x * distance, origin.y + dir.y * distance};
    input.maxFraction = 1;
    b2Transform identity({0, 0}, b2Rot(0));
    // Above the largest fraction the input allows, which is 1, so the first hit is taken.
    float bestFraction = 2;
    for (Collider2D* c : Live(layerMask)) {
        if (c->OverlapPoint(origin)) {
            // A ray starting inside a collider hits it at once.
            if (bestFraction > 0) best = {c, origin, 0}, bestFraction = 0;
            continue;
        }
        const ColliderShape& shape = c->Shape();
        for (const auto& piece : shape.pieces) {
            b2RayCastOutput out;
            if (AsShape(piece).RayCast(&out, input, identity, 0) && out.fraction < bestFraction) {
                bestFraction = out.fraction;
                // The fraction is a share of the whole ray: 0.25 of a distance of 10 is a hit 2.5
                // away.
                best = {c, origin + dir * (distance * out.fraction), distance * out.fraction};
            }
        }
    }
    return best;
}

void Physics2D::Send(Collider2D& self, Collider2D& other, HookSet kind) {
    // Every component on the object that has the callback hears about it; callbacks may
    // destroy or switch things, so both sides are re-checked before each call. targets_ is
    // used as a stack: the list of this call sits above any of a callback's own.
    const GameObject& go = self.gameObject();
    if (!(go.declaredHooks() & kind)) return;
    const size_t from = targets_.size();
    for (const auto& c : go.components())
        if (c->Declares(kind)) targets_.emplace_back(c.get());
    const Ref<Collider2D> otherRef(&other);
    // Indexed, not iterated, because a nested Send may grow the vector and move its storage. It
    // trims the list back to its own start before returning, so the size here holds.
    for (size_t i = from; i < targets_.size(); ++i) {
        Component* c = targets_[i].Get();
        Collider2D* o = otherRef.Get();
        if (!c || !o || !c->isActiveAndEnabled()) continue;
        if (kind == kTriggerEnterHook)
            c->OnTriggerEnter2D(*o);
        else if (kind == kTriggerStayHook)
            c->OnTriggerStay2D(*o);
        else
            c->OnTriggerExit2D(*o);
    }
    targets_.resize(from);
}

void Physics2D::Step() {
    size_t count = 0;
    for (const Ref<Collider2D>& r : colliders_) {
        Collider2D* c = r.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (count == entries_.size()) entries_.emplace_back();
        // The shape pointer leads into the collider's own cache. It is used only during the sweep,
        // before any callback can move or destroy the collider.
        entries_[count++] = {c, &c->Shape()};
    }
    const auto live = std::span(entries_).first(count);
    // Sweep along x: only pairs whose extents overlap on x are tested.
    std::sort(live.begin(), live.end(), [](const Entry& a, const Entry& b) {
        return a.shape->bounds.min.x < b.shape->bounds.min.x;
    });

    // Swapping keeps the memory of both lists in use from step to step.
    previous_.swap(touching_);
    touching_.clear();
    for (size_t i = 0; i < live.size(); ++i) {
        for (size_t j = i + 1; j < live.size(); ++j) {
            // The list is sorted by left edge, so all later ones start further right still. With
            // extents 0..2, 1..3 and 5..6, the first is tested against the second and stops at the
            // third.
            if (live[j].shape->bounds.min.x > live[i].shape->bounds.max.x) break;
            Collider2D* a = live[i].collider;
            Collider2D* b = live[j].collider;
            if (!a->isTrigger && !b->isTrigger) continue;
            if (&a->gameObject() == &b->gameObject()) continue;
            if (!ShapesOverlap(*live[i].shape, *live[j].shape)) continue;
            uint64_t keyA = Key(a->Id()), keyB = Key(b->Id());
            // The smaller key goes first, so a pair looks the same from step to step even when the
            // two swap places along x.
            if (keyA > keyB) std::swap(a, b), std::swap(keyA, keyB);
            touching_.push_back({keyA, keyB, Ref<Collider2D>(a), Ref<Collider2D>(b)});
        }
    }
    std::sort(touching_.begin(), touching_.end());

    // Both lists are sorted: one walk through the previous step's finds which pairs are new.
    auto seen = previous_.begin();
    for (const Contact& now : touching_) {
        while (seen != previous_.end() && *seen < now) ++seen;
        const HookSet kind =
            seen != previous_.end() && seen->SamePair(now) ? kTriggerStayHook : kTriggerEnterHook;
        if (Collider2D* a = now.a.Get())
            if (Collider2D* b = now.b.Get()) Send(*a, *b, kind);
        // Both sides are looked up again, since the first callback may have destroyed either one.
        if (Collider2D* a = now.a.Get())
            if (Collider2D* b = now.b.Get()) Send(*b, *a, kind);
    }
    // Exits come after all enters and stays. The same walk runs the other way round, looking for
    // old pairs that are missing from the new list.
    auto still = touching_.begin();
    for (const Contact& before : previous_) {
        while (still != touching_.end() && *still < before) ++still;
        if (still != touching_.end() && still->SamePair(before)) continue;
        // A side that was switched off hears nothing and its partner hears it leave; a pair
        // with a destroyed side ends silently, there being no collider left to name.
        Collider2D* a = before.a.Get();
        Collider2D* b = before.b.Get();
        if (a && b) {
            if (a->isActiveAndEnabled()) Send(*a, *b, kTriggerExitHook);
            if (b->isActiveAndEnabled()) Send(*b, *a, kTriggerExitHook);
        }
    }
}

}  // namespace engine
