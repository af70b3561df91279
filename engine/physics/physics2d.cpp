#include "engine/physics/physics2d.h"

#include <box2d/b2_collision.h>
#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

namespace {

const b2Shape& AsShape(const std::variant<b2PolygonShape, b2CircleShape>& piece) {
    return std::visit([](const auto& s) -> const b2Shape& { return s; }, piece);
}

bool ShapesOverlap(const ColliderShape& a, const ColliderShape& b) {
    if (a.empty() || b.empty() || !a.bounds.Overlaps(b.bounds)) return false;
    b2Transform identity({0, 0}, b2Rot(0));
    for (const auto& pa : a.pieces)
        for (const auto& pb : b.pieces)
            if (b2TestOverlap(&AsShape(pa), 0, &AsShape(pb), 0, identity, identity)) return true;
    return false;
}

bool InMask(const Collider2D& c, int layerMask) {
    int layer = c.gameObject().layer();
    return layer < 0 || layer > 31 || (layerMask & (1 << layer)) != 0;
}

}  // namespace

Physics2D::Physics2D(World& world) : world_(world) {
    hook_ = world.AddHook(FramePhase::FixedStep, [this] { Step(); });
}

Physics2D::~Physics2D() {
    world_.RemoveHook(hook_);
}

void Physics2D::Add(Collider2D* collider) {
    Remove(collider);
    colliders_.emplace_back(collider);
}

void Physics2D::Remove(Collider2D* collider) {
    std::erase_if(colliders_, [collider](const Ref<Collider2D>& r) {
        Collider2D* c = r.Get();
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
    probe.bounds = {{center.x - radius, center.y - radius}, {center.x + radius, center.y + radius}};
    std::vector<Collider2D*> hits;
    for (Collider2D* c : Live(layerMask))
        if (ShapesOverlap(probe, c->WorldShape())) hits.push_back(c);
    return hits;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    RaycastHit2D best;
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
    float bestFraction = 2;
    for (Collider2D* c : Live(layerMask)) {
        if (c->OverlapPoint(origin)) {
            // A ray starting inside a collider hits it at once.
            if (bestFraction > 0) best = {c, origin, 0}, bestFraction = 0;
            continue;
        }
        ColliderShape shape = c->WorldShape();
        for (const auto& piece : shape.pieces) {
            b2RayCastOutput out;
            if (AsShape(piece).RayCast(&out, input, identity, 0) && out.fraction < bestFraction) {
                bestFraction = out.fraction;
                best = {c, origin + dir * (distance * out.fraction), distance * out.fraction};
            }
        }
    }
    return best;
}

void Physics2D::Send(Collider2D& self, Collider2D& other, int kind) {
    // Every component on the object hears about it; callbacks may destroy or switch things,
    // so the list is re-read and both sides re-checked before each call.
    GameObject& go = self.gameObject();
    Ref<Collider2D> selfRef(&self), otherRef(&other);
    std::vector<Ref<Component>> targets;
    for (const auto& c : go.components()) targets.emplace_back(c.get());
    for (const Ref<Component>& t : targets) {
        Component* c = t.Get();
        Collider2D* o = otherRef.Get();
        if (!c || !o || !c->isActiveAndEnabled()) continue;
        if (kind == 0)
            c->OnTriggerEnter2D(*o);
        else if (kind == 1)
            c->OnTriggerStay2D(*o);
        else
            c->OnTriggerExit2D(*o);
    }
}

void Physics2D::Step() {
    std::vector<Collider2D*> live = Live(kAllLayers);
    struct Entry {
        Collider2D* collider;
        ColliderShape shape;
    };
    std::vector<Entry> entries;
    entries.reserve(live.size());
    for (Collider2D* c : live) entries.push_back({c, c->WorldShape()});
    // Sweep along x: only pairs whose extents overlap on x are tested.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.shape.bounds.min.x < b.shape.bounds.min.x;
    });

    std::map<PairKey, std::pair<Ref<Collider2D>, Ref<Collider2D>>> now;
    for (size_t i = 0; i < entries.size(); ++i) {
        for (size_t j = i + 1; j < entries.size(); ++j) {
            if (entries[j].shape.bounds.min.x > entries[i].shape.bounds.max.x) break;
            Collider2D* a = entries[i].collider;
            Collider2D* b = entries[j].collider;
            if (!a->isTrigger && !b->isTrigger) continue;
            if (&a->gameObject() == &b->gameObject()) continue;
            if (!ShapesOverlap(entries[i].shape, entries[j].shape)) continue;
            if (Key(a->Id()) > Key(b->Id())) std::swap(a, b);
            now[{Key(a->Id()), Key(b->Id())}] = {Ref<Collider2D>(a), Ref<Collider2D>(b)};
        }
    }

    auto previous = std::move(touching_);
    touching_ = now;
    for (auto& [key, pair] : now) {
        int kind = previous.contains(key) ? 1 : 0;
        if (Collider2D* a = pair.first.Get())
            if (Collider2D* b = pair.second.Get()) Send(*a, *b, kind);
        if (Collider2D* a = pair.first.Get())
            if (Collider2D* b = pair.second.Get()) Send(*b, *a, kind);
    }
    for (auto& [key, pair] : previous) {
        if (now.contains(key)) continue;
        // A side that was switched off hears nothing and its partner hears it leave; a pair
        // with a destroyed side ends silently, there being no collider left to name.
        Collider2D* a = pair.first.Get();
        Collider2D* b = pair.second.Get();
        if (a && b) {
            if (a->isActiveAndEnabled()) Send(*a, *b, 2);
            if (b->isActiveAndEnabled()) Send(*b, *a, 2);
        }
    }
}

}  // namespace engine
