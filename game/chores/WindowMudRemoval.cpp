#include "game/chores/WindowMudRemoval.h"

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_clip_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "game/flow/Task.h"

namespace Quillmoth::Tidyvale::ModernHouseLawn {

using Rules = ScratchChoreRules;

const Rules WindowMudRemoval::kRules{.spray = Rules::Spray::WhileHeld};

WindowMudRemoval::WindowMudRemoval() : ScratchChore(kRules) {}

void WindowMudRemoval::SetMudPart(int partID) {
    ScratchChore::SetMudPart(partID);
    // Played out on game time, as the window's sequence is.
    engine::Tweens::DelayedCall(
        this, kSequenceWait,
        [this] {
            RemoveCover(plasticSheet.Get(), "");
            engine::Tweens::DelayedCall(
                this, kSequenceWait, [this] { PlaceCover(windowGlass.Get(), ""); },
                /*unscaled=*/false);
        },
        /*unscaled=*/false);
}

void WindowMudRemoval::RemoveCover(engine::GameObject* moveObj, const std::string& placingEvent) {
    if (!moveObj) return;
    engine::Transform& t = moveObj->transform();
    const engine::Vec3 rest = t.localPosition();
    Report(placingEvent);
    Play(removingSheet);
    if (auto* sprite = moveObj->GetComponent<engine::SpriteRenderer>()) sprite->sortingOrder = 20;
    engine::Tweens::LocalRotate(t, {0, 0, 4}, 0.1f).SetLoops(6, engine::LoopType::Yoyo);
    // These tweens belong to the moved object; the chore may be gone before they end.
    const engine::Ref<engine::GameObject> object(moveObj);
    const engine::Ref<WindowMudRemoval> self(this);
    engine::Tweens::DelayedCall(moveObj, 0.25f, [self, object, rest] {
        engine::GameObject* o = object.Get();
        if (!o) return;
        engine::Tweens::LocalMove(o->transform(), rest + engine::Vec3{0, -3, 0}, 0.5f)
            .OnComplete([self, object, rest] {
                engine::GameObject* gone = object.Get();
                if (!gone) return;
                if (WindowMudRemoval* window = self.Get()) window->Play(window->itemOut);
                engine::Tweens::Scale(gone->transform(), 1.2f, 0.5f);
                engine::Tweens::LocalMove(gone->transform(), rest + engine::Vec3{20, 0, 0}, 0.5f);
            });
    });
}

void WindowMudRemoval::PlaceCover(engine::GameObject* moveObj, const std::string& placingEvent) {
    if (!moveObj) return;
    engine::Transform& t = moveObj->transform();
    const engine::Vec3 rest = t.localPosition();
    t.SetLocalPosition(rest + engine::Vec3{20, 0, 0});
    t.SetLocalScale({1.2f, 1.2f, 1.2f});
    moveObj->SetActive(true);
    Report(placingEvent);
    Play(screenPlace);
    const engine::Ref<engine::GameObject> object(moveObj);
    const engine::Ref<WindowMudRemoval> self(this);
    engine::Tweens::LocalMove(t, rest + engine::Vec3{0, -3, 0}, 0.5f)
        .OnComplete([self, object, rest] {
            engine::GameObject* o = object.Get();
            if (!o) return;
            if (WindowMudRemoval* window = self.Get()) window->Play(window->itemOut);
            engine::Tweens::Scale(o->transform(), 1.0f, 0.5f);
            engine::Tweens::LocalMove(o->transform(), rest, 0.5f).OnComplete([self] {
                if (WindowMudRemoval* window = self.Get()) window->NextCameraView();
            });
        });
}

void WindowMudRemoval::Report(const std::string& placingEvent) {
    const std::string name = EventName(placingEvent);
    if (name.empty()) return;
    LogCustomEvent(name);
}

void WindowMudRemoval::Play(const engine::AudioClipPtr& clip) {
    if (engine::AudioSource* source = bumperSfx.Get(); source && clip) source->PlayOneShot(clip);
}

void WindowMudRemoval::Bind(engine::ClassBuilder<WindowMudRemoval>& c) {
    BindShared(c, {.changeTask = false});
    c.Field("plasticSheet", &WindowMudRemoval::plasticSheet)
        .Field("windowGlass", &WindowMudRemoval::windowGlass)
        .Field("bumperSfx", &WindowMudRemoval::bumperSfx)
        .Field("itemOut", &WindowMudRemoval::itemOut)
        .Field("removingSheet", &WindowMudRemoval::removingSheet)
        .Field("screenPlace", &WindowMudRemoval::screenPlace);
}

}  // namespace Quillmoth::Tidyvale::ModernHouseLawn

ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::WindowMudRemoval)
