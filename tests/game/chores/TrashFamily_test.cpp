/*
 * Plays tappable heaps, and the chores made of them, in a small world stepped by fixed frames. The
 * fixture supplies camera, stage and pointer taps, and its Heap helper builds a heap whose
 * completions are recorded in order. The chore tests connect each heap's completion to the chore's
 * CheckCompletion, activate the chore once its fields are set and then start it. From there they
 * follow the chore's own hints, tapping when one is offered and ticking a frame otherwise. Much of
 * the checking is about repetition: extra taps or calls must not bring a second ending.
 */
#include "game/chores/TrashFamily.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/flow/Stage.h"

using engine::GameObject;
using engine::Vec3;
namespace Lawn = Quillmoth::Tidyvale::ModernHouseLawn;
namespace Room = Quillmoth::Tidyvale::LivingRoom;

namespace {

constexpr double kFrame = 1.0 / 60;

// A camera, a stage and taps through the real pointer path.
class TrashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Screen::SetSize(1080, 1920);
        GameObject* cam = world_.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        camera_ = cam->AddComponent<engine::Camera>();
        camera_->orthographicSize = 5;
        stage_ = world_.CreateObject("Stage")->AddComponent<Stage>();
        stage_->_mainCamera = camera_;
    }
    // Builds a heap with a 1 by 1 tap area, sorting order 2 and pieces one order above it. T must
    // have the trashGroups, circleMark and onCompletion members used here. The heap joins
    // completions_ each time it reports, so a double report shows up as a repeated entry.
    template <typename T>
    T* Heap(const char* name, Vec3 at, int pieces) {
        GameObject* o = world_.CreateObject(name);
        o->transform().SetPosition(at);
        o->AddComponent<engine::BoxCollider2D>()->size = {1, 1};
        o->AddComponent<engine::SpriteRenderer>()->sortingOrder = 2;
        T* heap = o->AddComponent<T>();
        for (int i = 0; i < pieces; ++i) {
            GameObject* piece = world_.CreateObject("piece", &o->transform());
            piece->AddComponent<engine::SpriteRenderer>()->sortingOrder = 3;
            heap->trashGroups.push_back(piece);
        }
        heap->circleMark = world_.CreateObject("mark", &o->transform());
        heap->onCompletion.AddListener([heap, this] { completions_.push_back(heap); });
        return heap;
    }
    void Frame() { world_.Tick(kFrame); }
    void Run(double seconds) {
        // The small margin absorbs rounding in the summed frame times. Without it a sum that lands
        // just under the target could add an extra frame, for example a 19th to Run(0.3).
        for (double t = 0; t < seconds - 1e-9; t += kFrame) Frame();
    }
    void Tap(Vec3 at) {
        const engine::Vec2 p = camera_->WorldToScreenPoint(at).xy();
        world_.Service<engine::InputSystem>().Press(p);
        Frame();
        world_.Service<engine::InputSystem>().Release(p);
        Frame();
    }
    // A destroyed piece keeps its entry in trashGroups but reads as null, so the size of the list
    // says nothing about what is left.
    int Alive(const TrashHeap& heap) const {
        int n = 0;
        for (const auto& piece : heap.trashGroups) n += piece.Get() != nullptr;
        return n;
    }

    engine::World world_;
    engine::Camera* camera_ = nullptr;
    Stage* stage_ = nullptr;
    std::vector<TrashHeap*> completions_;
};

}  // namespace

TEST_F(TrashTest, AHeapGoesPieceByPieceOnceAndReportsOnce) {
    auto* heap = Heap<Lawn::Trash>("heap", {1, 1, 0}, 3);
    auto* empty = Heap<Lawn::Trash>("empty", {-2, -2, 0}, 0);
    Frame();  // both start
    heap->StartEffect();
    Tap({1, 1, 0});
    Tap({1, 1, 0});             // already leaving
    heap->StartTrashRemoval();  // and asked again by the scene
    // The heap counts as completed from the tap on, while its pieces are still leaving. Its
    // collider is gone too, so later taps have nothing to hit; the direct call has to be turned
    // away by the heap itself.
    EXPECT_TRUE(heap->isCompleted);
    EXPECT_EQ(heap->gameObject().GetComponent<engine::Collider2D>(), nullptr);
    // Pieces start 0.2 s apart and each takes 1.2 s, so three of them go at 1.2, 1.4 and 1.6 s.
    // The two taps have already used four frames, which puts this check at about 1.07 s.
    Run(1.0);  // the first piece (started at 0) is gone by 1.2 s, the last (0.4) not yet
    EXPECT_EQ(Alive(*heap), 3);
    Run(0.3);
    EXPECT_LE(Alive(*heap), 2);
    Run(0.4);  // 1.6 s after the tap plus a frame or two
    EXPECT_EQ(Alive(*heap), 0);
    EXPECT_EQ(completions_, std::vector<TrashHeap*>{heap});

    // A heap without pieces still reports, about 1 s after its tap. The tap's two frames and the
    // 0.9 s run end just short of that, and the next 0.2 s pass it.
    Tap({-2, -2, 0});
    Run(0.9);
    EXPECT_EQ(completions_.size(), 1u);
    Run(0.2);
    EXPECT_EQ(completions_.back(), empty);
    Run(2);
    EXPECT_EQ(completions_.size(), 2u);
}

TEST_F(TrashTest, TheRubbishBagWaitsForItsSceneAndSwellsFromItsOwnScale) {
    auto* bag = Heap<Trash>("bag", {0, 0, 0}, 0);
    // A scale other than 1 tells a relative swell from a fixed one: growing by half from 2 gives
    // the 3 expected below, whereas a fixed target of 1.5 would shrink the bag.
    bag->transform().SetLocalScale({2, 2, 2});
    Frame();
    Tap({0, 0, 0});  // the scene has not started it
    EXPECT_FALSE(bag->isCompleted);
    bag->isStarted = true;
    Tap({0, 0, 0});  // never offered: it swells from the scale it has
    EXPECT_TRUE(bag->isCompleted);
    Run(0.5);
    EXPECT_NEAR(bag->transform().localScale().x, 3, 0.1);
    EXPECT_EQ(bag->gameObject().GetComponent<engine::SpriteRenderer>()->sortingOrder, 6);
    // Taken while the bag still exists, because the bag destroys its own object and the raw
    // pointer cannot be used after that.
    const engine::Ref<GameObject> bagObject(&bag->gameObject());
    Run(1.0);
    EXPECT_EQ(completions_.size(), 1u);
    EXPECT_EQ(bagObject.Get(), nullptr);
}

// The fence: three gaps offered one after another; the bot's hint taps each, the planks rise
// into the places they were put, and the chore finishes once however often it is told.
TEST_F(TrashTest, TheFenceIsPlayedFromItsHintsAndFinishesOnce) {
    GameObject* choreObject = world_.CreateObject("Fence");
    choreObject->SetActive(false);
    auto* fence = choreObject->AddComponent<Lawn::FencePlace>();
    std::vector<Vec3> rests;
    for (int i = 0; i < 3; ++i) {
        auto* gap = Heap<Lawn::FenceInfo>("gap", {float(i * 2 - 2), 0, 0}, 2);
        for (auto& plank : gap->trashGroups) {
            // The offset grows with the number of planks placed so far, 0, 0.3, 0.6 and so on, so
            // each plank has a rest of its own. The world position is noted before the plank is
            // hidden.
            plank.Get()->transform().SetLocalPosition({0.3f * rests.size(), 0.5f, 0});
            rests.push_back(plank.Get()->transform().position());
            plank.Get()->SetActive(false);
        }
        // The first gap alone can be tapped at the start. The chore has to enable the others in
        // turn, or the hints could not lead to three successful taps.
        if (i > 0) gap->gameObject().GetComponent<engine::Collider2D>()->SetEnabled(false);
        gap->onCompletion.AddListener([fence] { fence->CheckCompletion(); });
        fence->_trashes.push_back(gap);
    }
    int finished = 0;
    fence->onStageCompleted.AddListener([&] { ++finished; });
    choreObject->SetActive(true);
    fence->StartTask(stage_);
    Frame();

    int taps = 0;
    // The limit of 1200 rounds, at least 20 s of play, makes a stuck chore fail the checks below
    // instead of hanging the test.
    for (int frame = 0; frame < 60 * 20 && !fence->isCompleted; ++frame) {
        const Task::PlayHint hint = fence->Hint();
        if (hint.kind == Task::PlayHint::Kind::TapWorld) {
            Tap(hint.point);
            ++taps;
        } else {
            Frame();
        }
    }
    EXPECT_EQ(taps, 3);
    EXPECT_TRUE(fence->isCompleted);
    fence->CheckCompletion();
    Run(2);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(choreObject->activeSelf());
    size_t i = 0;
    // Visits gaps and planks in the order in which rests was filled, so index i belongs to the
    // same plank.
    for (auto& gap : fence->_trashes)
        for (auto& plank : gap.Get()->trashGroups) {
            GameObject* p = plank.Get();
            ASSERT_TRUE(p && p->activeSelf());
            EXPECT_NEAR(p->transform().position().x, rests[i].x, 1e-3);
            EXPECT_NEAR(p->transform().position().y, rests[i].y, 1e-3);
            EXPECT_EQ(p->GetComponent<engine::SpriteRenderer>()->sortingLayerName, "Default");
            ++i;
        }
}

TEST_F(TrashTest, AChoreWithNoHeapsLogsAndFinishesInsteadOfReadingPastTheList) {
    GameObject* choreObject = world_.CreateObject("Empty chore");
    auto* chore = choreObject->AddComponent<Room::ItemPlaceRemoval>();
    int finished = 0;
    chore->onStageCompleted.AddListener([&] { ++finished; });
    chore->StartTask(stage_);
    // Completion is marked at once, while the event comes later, within the 1.6 s run.
    EXPECT_TRUE(chore->isCompleted);
    Run(1.6);
    EXPECT_EQ(finished, 1);
}

// The house front's bars: each tap lifts a bar's old halves away (their order doubled, on the
// top layer), brings the new halves up and slides the foot in from the left; the mark goes as
// the bar is taken; all three done, the sparkles show and the chore ends once.
TEST_F(TrashTest, TheIronBarsAreSwappedOneTapEachAndFinishOnce) {
    GameObject* sparkles = world_.CreateObject("Sparkles");
    sparkles->SetActive(false);
    stage_->_sparkles = sparkles;
    GameObject* choreObject = world_.CreateObject("Bars");
    choreObject->SetActive(false);
    auto* chore = choreObject->AddComponent<Lawn::IronBarsRemoval>();
    GameObject* nextObject = world_.CreateObject("Cut rails");
    nextObject->SetActive(false);
    stage_->_tasks = {chore, nextObject->AddComponent<Task>()};  // not the stage's last chore
    struct Bar {
        Lawn::IronBar* heap;
        // The pointers in old are good just while the halves exist. After the swap the test asks
        // the heap's trashGroups instead, whose entries turn null.
        std::vector<GameObject*> old, fresh;
        GameObject* foot;
    };
    std::vector<Bar> bars;
    for (int i = 0; i < 3; ++i) {
        auto* heap = Heap<Lawn::IronBar>("bar", {float(i * 2 - 2), 0, 0}, 2);
        // Collider and mark are off on every bar, the first included, so the mark seen after
        // StartTask shows that the chore itself offered that bar.
        heap->gameObject().GetComponent<engine::Collider2D>()->SetEnabled(false);
        heap->circleMark->SetActive(false);
        Bar bar{heap, {}, {}, nullptr};
        for (auto& part : heap->trashGroups) bar.old.push_back(part.Get());
        for (int k = 0; k < 2; ++k) {
            GameObject* part = world_.CreateObject("new half", &heap->transform());
            part->transform().SetLocalPosition({0, k == 0 ? 1.0f : -1.0f, 0});
            part->AddComponent<engine::SpriteRenderer>()->sortingOrder = 3;
            part->SetActive(false);
            // For this heap trashOutlines holds the new halves that come in, one resting 1 above
            // the heap's centre and one 1 below.
            heap->trashOutlines.push_back(part);
            bar.fresh.push_back(part);
        }
        bar.foot = world_.CreateObject("foot", &heap->transform());
        bar.foot->transform().SetLocalPosition({0, -2, 0});
        bar.foot->AddComponent<engine::SpriteRenderer>();
        bar.foot->SetActive(false);
        heap->brokenPiece = bar.foot;
        heap->onCompletion.AddListener([chore] { chore->CheckCompletion(); });
        chore->_trashes.push_back(heap);
        bars.push_back(bar);
    }
    int finished = 0;
    chore->onStageCompleted.AddListener([&] { ++finished; });
    choreObject->SetActive(true);
    chore->StartTask(stage_);
    Frame();
    EXPECT_TRUE(bars[0].heap->circleMark->activeSelf()) << "the first bar is offered";
    EXPECT_FALSE(bars[1].heap->circleMark->activeSelf());

    int taps = 0;
    for (int frame = 0; frame < 60 * 30 && !chore->isCompleted; ++frame) {
        const Task::PlayHint hint = chore->Hint();
        if (hint.kind != Task::PlayHint::Kind::TapWorld) {
            Frame();
            continue;
        }
        Tap(hint.point);
        ++taps;
        // Relies on the bars being offered in list order, so that the first tap belongs to
        // bars[0].
        const Bar& bar = bars[taps - 1];
        Run(0.6);  // the first old half has swollen and is on its way
        EXPECT_FALSE(bar.heap->circleMark->activeSelf()) << "bar " << taps - 1;
        EXPECT_EQ(bar.old[0]->GetComponent<engine::SpriteRenderer>()->sortingOrder, 6);
        EXPECT_EQ(bar.old[0]->GetComponent<engine::SpriteRenderer>()->sortingLayerName,
                  "TopSharpen");
    }
    EXPECT_EQ(taps, 3);
    Run(3);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(sparkles->activeSelf());
    EXPECT_FALSE(choreObject->activeSelf());
    for (const Bar& bar : bars) {
        for (const auto& part : bar.heap->trashGroups) EXPECT_EQ(part.Get(), nullptr) << "gone";
        for (GameObject* part : bar.fresh) {
            EXPECT_TRUE(part->activeSelf());
            EXPECT_NEAR(part->transform().localPosition().x, 0, 1e-3);
            // Back on the default layer after the move, so the new halves do not stay drawn on the
            // top layer.
            EXPECT_EQ(part->GetComponent<engine::SpriteRenderer>()->sortingLayerName, "Default");
        }
        EXPECT_TRUE(bar.foot->activeSelf());
        EXPECT_NEAR((bar.foot->transform().localPosition() - Vec3{0, -2, 0}).Length(), 0, 1e-3);
        EXPECT_NEAR(bar.foot->transform().localScale().x, 1, 1e-3);
    }
    // Told once more after the chore has ended and its object is inactive; the count must stay at
    // 1.
    chore->CheckCompletion();
    Run(2);
    EXPECT_EQ(finished, 1);
}
