/*
 * Leaves are scattered by a mover, then hop and fade when a gust reaches them. LeafMover copies
 * templates as its own children and tweens each one to a landing point; SpriteCycler reads its
 * number back from that parent to choose a picture. A trigger contact leads through Hop to
 * AfterHop and AutoFade, while the removeLeafs event goes straight to AutoFade. The flags blown_
 * and fading_ are only ever set, so a leaf that is switched off and on again neither hops nor
 * fades a second time.
 */
#include "game/chores/BlownLeaves.h"

#include <cstdint>

#include "engine/assets/field_codec.h"
#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_codec.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_tweens.h"
#include "engine/tween/ease_codec.h"
#include "engine/tween/tweens.h"
#include "game/base/EventsManager.h"
#include "game/chores/PathwayDustRemoval.h"

using engine::Vec3;
using Quillmoth::Tidyvale::ModernHouseLawn::PathwayDustRemoval;

namespace {
constexpr float kFadeSeconds = 0.5f;
constexpr float kFallDistance = 20;

// Each leaf draws its own side step; seeded by its object so a headless run repeats.
uint32_t SeedFor(const engine::Object& object) {
    // The cast keeps the low 32 bits, so neighbouring indexes get seeds far apart: index 0 gives
    // 12345 and index 1 gives 2654448106.
    return static_cast<uint32_t>(object.Id().index * 2654435761u + 12345u);
}
}  // namespace

engine::SpriteRenderer* BlownLeaf::sprite() const {
    return gameObject().GetComponent<engine::SpriteRenderer>();
}

void BlownLeaf::OnEnable() {
    // Seeding happens on every enable, so the side step depends on the object and not on how often
    // it was switched on.
    random_.Seed(SeedFor(*this));
    PathwayDustRemoval::removeLeafs.Subscribe(EventHandler::Method(*this, &BlownLeaf::AutoFade));
}

void BlownLeaf::OnDisable() {
    PathwayDustRemoval::removeLeafs.Unsubscribe(EventHandler::Method(*this, &BlownLeaf::AutoFade));
}

void BlownLeaf::OnTriggerEnter2D(engine::Collider2D& other) {
    if (blown_ || !other.gameObject().CompareTag("Leaves")) return;
    Hop();
}

void BlownLeaf::Hop() {
    // Set before the tween starts, so a second gust collider met during the flight cannot start
    // another hop.
    blown_ = true;
    engine::Transform& t = transform();
    // With the default distances, a leaf at x 1, y 0 that draws 0.5 peaks at x 1.5, y 3.
    const Vec3 top =
        t.position() + Vec3{random_.Range(-sideMoveDistance, sideMoveDistance), moveUpDistance, 0};
    // The leaf may be destroyed before the tween ends, so the callback holds a Ref and checks it
    // instead of keeping a bare pointer.
    const engine::Ref<BlownLeaf> self(this);
    engine::Tweens::Move(t, top, moveDuration)
        .SetEase(engine::Ease::OutSine)
        .OnComplete([self, top] {
            if (BlownLeaf* leaf = self.Get()) leaf->AfterHop(top);
        });
    // With the default moveDuration of 1, the fade starts at 0.5 s and lasts 0.5 s, so it ends
    // together with the hop.
    if (rules_.fadeHalfWayUp)
        engine::Tweens::DelayedCall(
            this, moveDuration / 2, [this] { AutoFade(); }, false);
}

void BlownLeaf::AfterHop(Vec3) {
    if (!rules_.fadeHalfWayUp) AutoFade();
}

void BlownLeaf::AutoFade() {
    engine::SpriteRenderer* renderer = sprite();
    // Several paths can ask for the fade, such as the event arriving during a hop; fading_ lets
    // only the first start a tween. Without a renderer the leaf stays active and unmarked.
    if (!renderer || fading_) return;
    fading_ = true;
    const engine::Ref<BlownLeaf> self(this);
    engine::Tweens::Fade(*renderer, 0, kFadeSeconds).OnComplete([self] {
        if (BlownLeaf* leaf = self.Get()) leaf->gameObject().SetActive(false);
    });
}

LeafController::LeafController() : BlownLeaf({.fadeHalfWayUp = false}) {}

void LeafController::AfterHop(Vec3 top) {
    if (!adGravity) {
        BlownLeaf::AfterHop(top);
        return;
    }
    // The fall starts from the top of the hop, so with the default 3 up and 20 down the leaf ends
    // 17 below where it lay. It takes another moveDuration, and only then does the fade begin.
    const engine::Ref<LeafController> self(this);
    engine::Tweens::Move(transform(), top + Vec3{0, -kFallDistance, 0}, moveDuration)
        .SetEase(engine::Ease::InSine)
        .OnComplete([self] {
            if (LeafController* leaf = self.Get()) leaf->AutoFade();
        });
}

void LeafController::Bind(engine::ClassBuilder<LeafController>& c) {
    c.Field("moveUpDistance", &LeafController::moveUpDistance)
        .Field("sideMoveDistance", &LeafController::sideMoveDistance)
        .Field("moveDuration", &LeafController::moveDuration)
        .Field("adGravity", &LeafController::adGravity)
        .Method("AutoFade", &LeafController::AutoFade);
}

SpriteCycler::SpriteCycler() : BlownLeaf({.fadeHalfWayUp = true}) {}

void SpriteCycler::OnEnable() {
    if (sprites.empty()) {
        engine::Log::Warning("Sprite list is empty or not assigned.");
        return;
    }
    BlownLeaf::OnEnable();
    if (shown_ >= 0) return;  // a leaf keeps its picture when it comes back
    int number = 0;
    const engine::Transform* parent = transform().parent();
    // Only the direct parent is asked. A mover that has made no leaf yet reports -1, and then the
    // sibling index is used.
    if (const LeafMover* mover = parent ? parent->gameObject().GetComponent<LeafMover>() : nullptr;
        mover && mover->LastLeafNumber() >= 0)
        number = mover->LastLeafNumber();
    else
        number = transform().GetSiblingIndex();
    // The remainder keeps the index inside the list: leaf 7 with 3 pictures shows picture 1.
    shown_ = number % static_cast<int>(sprites.size());
    if (engine::SpriteRenderer* renderer = sprite()) renderer->sprite = sprites[shown_];
}

void SpriteCycler::Bind(engine::ClassBuilder<SpriteCycler>& c) {
    c.Field("sprites", &SpriteCycler::sprites)
        .Field("moveUpDistance", &SpriteCycler::moveUpDistance)
        .Field("sideMoveDistance", &SpriteCycler::sideMoveDistance)
        .Field("moveDuration", &SpriteCycler::moveDuration);
}

void LeafMover::Start() {
    for (int i = 0; i < startCount; ++i) SpawnAndMove();
}

Vec3 LeafMover::RandomLandingPoint() {
    const engine::SpriteRenderer* target = targetSpriteRenderer.Get();
    if (!target) return transform().position();
    const auto bounds = target->bounds();
    return {random_.Range(bounds.min.x, bounds.max.x), random_.Range(bounds.min.y, bounds.max.y),
            0};
}

void LeafMover::SpawnAndMove() {
    if (leafTemplates.empty()) {
        engine::Log::Warning("LeafMover: the list of leaf templates is empty");
        return;
    }
    // Seeding waits for the first leaf, whoever asks for it, so the bound seed is used; changing
    // seed after that has no effect.
    if (!seeded_) {
        random_.Seed(static_cast<uint32_t>(seed));
        seeded_ = true;
    }
    const int count = static_cast<int>(leafTemplates.size());
    if (currentTemplateIndex < 0 || currentTemplateIndex >= count) currentTemplateIndex = 0;
    const std::string& name = leafTemplates[currentTemplateIndex];
    currentTemplateIndex = (currentTemplateIndex + 1) % count;
    // Raised before Instantiate, so a SpriteCycler enabled during the copying already reads its
    // own number. Unlike currentTemplateIndex it does not wrap, and a copy that fails still uses
    // up a number.
    ++lastLeaf_;
    const Vec3 spawn = spawnPoint ? spawnPoint->transform().position() : transform().position();
    engine::GameObject* leaf = engine::Instantiate(name, &transform());
    if (!leaf) return;
    engine::Transform& t = leaf->transform();
    t.SetPosition(spawn);
    t.SetEulerAngles(Vec3{});
    // The landing point is drawn here, while the sequence is built, not when the second move
    // begins; each leaf's draws therefore follow the order of spawning.
    engine::Tweens::CreateSequence(leaf)
        .Append(engine::Tweens::Move(t, spawn + Vec3{0, upwardOffset, 0}, upwardDuration)
                    .SetEase(upwardEase))
        .Append(engine::Tweens::Move(t, RandomLandingPoint(), moveDuration).SetEase(moveEase));
}

void LeafMover::Bind(engine::ClassBuilder<LeafMover>& c) {
    c.Field("spawnPoint", &LeafMover::spawnPoint)
        .Field("targetSpriteRenderer", &LeafMover::targetSpriteRenderer)
        .Field("upwardOffset", &LeafMover::upwardOffset)
        .Field("upwardDuration", &LeafMover::upwardDuration)
        .Field("moveDuration", &LeafMover::moveDuration)
        .Field("upwardEase", &LeafMover::upwardEase)
        .Field("moveEase", &LeafMover::moveEase)
        .Field("leafTemplates", &LeafMover::leafTemplates)
        .Field("currentTemplateIndex", &LeafMover::currentTemplateIndex)
        .Field("startCount", &LeafMover::startCount)
        .Field("seed", &LeafMover::seed)
        .Method("SpawnAndMove", &LeafMover::SpawnAndMove);
}

ENGINE_REGISTER(LeafController)
ENGINE_REGISTER(SpriteCycler)
ENGINE_REGISTER(LeafMover)
