// The gum scraper and the pipe under the floor, played from their hints: each tap is taken
// once, each chore ends once, and a scene missing what the chore needs is reported and skipped.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "game/chores/ChewingGumRemove.h"
#include "game/chores/PipeRemoval.h"
#include "game/flow/Stage.h"
#include "game/items/ItemRemovalUtility.h"
#include "tests/game/items/items_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;

class GumAndPipeTest : public items_testing::ItemsTest {
  protected:
    GameObject* Thing(const char* name, GameObject* parent, Vec3 at, bool collider = false) {
        GameObject* o = world.CreateObject(name, parent ? &parent->transform() : nullptr);
        o->transform().SetLocalPosition(at);
        o->AddComponent<engine::SpriteRenderer>()->sortingOrder = 3;
        if (collider) o->AddComponent<engine::BoxCollider2D>()->size = {1, 1};
        return o;
    }
    GameObject* Chore(const char* name) {
        GameObject* o = world.CreateObject(name);
        o->SetActive(false);
        return o;
    }
    int Reported(const std::string& name) const {
        int n = 0;
        for (const Analytics::Event& e : events) n += e.service == "firebase" && e.name == name;
        return n;
    }
    Stage* stage = world.CreateObject("Stage")->AddComponent<Stage>();
};

// Three blobs: the scraper slides in, the hint shows and is tapped (twice); the scraper visits
// every blob, each sticks to it, and it leaves 3 x (0.5 + 0.2 + 0.2) s later with all three.
TEST_F(GumAndPipeTest, TheScraperVisitsEveryBlobOnceAndLeavesWithThem) {
    GameObject* choreObject = Chore("Gum");
    auto* gum = choreObject->AddComponent<ChewingGumRemove>();
    GameObject* scraper = Thing("Scraper", choreObject, {3, -2, 0});
    GameObject* hint = Thing("Hint", choreObject, {3, -1, 0}, true);
    hint->SetActive(false);
    gum->scrapper = scraper;
    gum->handHolder = hint;
    for (int i = 0; i < 3; ++i) gum->gumTargets.push_back(Thing("blob", nullptr, {i - 1.0f, 1, 0}));
    int finished = 0;
    gum->onStageCompleted.AddListener([&] { ++finished; });
    choreObject->SetActive(true);
    gum->StartTask(stage);
    EXPECT_NEAR(scraper->transform().localPosition().x, 23, 1e-4);
    EXPECT_EQ(gum->Hint().kind, Task::PlayHint::Kind::Wait);
    Run(0.3);
    EXPECT_TRUE(hint->activeSelf());
    const Task::PlayHint tap = gum->Hint();
    ASSERT_EQ(tap.kind, Task::PlayHint::Kind::TapWorld);
    EXPECT_NEAR(tap.point.x, 3, 1e-4);

    gum->StartScrapingSequence();
    gum->StartScrapingSequence();  // a second tap
    EXPECT_TRUE(gum->Hint().busy);
    Run(3 * 0.9 - 0.1);
    EXPECT_EQ(finished, 0);
    Run(0.2);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(gum->isCompleted);
    for (auto& blob : gum->gumTargets) {
        EXPECT_EQ(blob.Get()->transform().parent(), &scraper->transform());
        EXPECT_EQ(blob.Get()->GetComponent<engine::SpriteRenderer>()->sortingOrder, 5);
    }
    EXPECT_TRUE(log.Contains("Gum 2 scraped and attached."));
    EXPECT_TRUE(log.Contains("All gums scraped."));
    Run(0.5);
    EXPECT_NEAR(scraper->transform().localPosition().x, 1 - 20, 1e-3);  // from the last blob
    EXPECT_EQ(finished, 1);
}

// Without a scraper, or with no blob, nothing could end the chore: it says what is missing and
// ends at once, once.
TEST_F(GumAndPipeTest, AGumChoreWithNothingToScrapeIsReportedAndSkipped) {
    for (bool withScraper : {true, false}) {
        SCOPED_TRACE(withScraper ? "no blobs" : "no scraper");
        GameObject* choreObject = Chore("Gum");
        auto* gum = choreObject->AddComponent<ChewingGumRemove>();
        if (withScraper) gum->scrapper = Thing("Scraper", choreObject, {0, 0, 0});
        if (!withScraper) gum->gumTargets.push_back(Thing("blob", nullptr, {0, 0, 0}));
        gum->gumTargets.push_back(engine::Ref<GameObject>());  // a missing entry
        int finished = 0;
        gum->onStageCompleted.AddListener([&] { ++finished; });
        choreObject->SetActive(true);
        gum->StartTask(stage);
        gum->StartScrapingSequence();
        Run(1);
        EXPECT_EQ(finished, 1);
        EXPECT_TRUE(gum->isCompleted);
        EXPECT_TRUE(log.ContainsLevel(engine::LogLevel::Error, "Missing scrapper or gum targets"));
        EXPECT_EQ(gum->Hint().kind, Task::PlayHint::Kind::Wait);
        log.Clear();
    }
}

// The pipe played from its hints: the part hint only once the wrench has loosened the pipe,
// the part renewed in its place, the water hint once the wrench has gone; each tap taken once,
// the part's event and the chore's end reported once.
TEST_F(GumAndPipeTest, ThePipeIsRenewedAndDrainedOnceFromItsHints) {
    GameObject* choreObject = Chore("Pipe");
    auto* pipe = choreObject->AddComponent<PipeRemoval>();
    GameObject* mount = world.CreateObject("Mount");
    GameObject* wrench = Thing("Wrench", mount, {15, 0, 0});
    GameObject* jaw = Thing("Jaw", wrench, {0, -1, 0});
    GameObject* slide = Thing("Slide", nullptr, {-2, 0, 0});
    GameObject* part = Thing("Part", nullptr, {0.5f, 0, 0});
    GameObject* partHint = Thing("PartHint", nullptr, {0.5f, 0, 0}, true);
    GameObject* leak = Thing("Leak", nullptr, {0.5f, -1, 0});
    GameObject* water = Thing("Water", nullptr, {0, -3, 0});
    GameObject* waterHint = Thing("WaterHint", nullptr, {0, -3, 0}, true);
    GameObject* suctionMount = world.CreateObject("SuctionMount");
    GameObject* suction = Thing("Suction", suctionMount, {15, 0, 0});
    GameObject* effect = world.CreateObject("Effect", &suction->transform());
    effect->SetActive(false);
    partHint->SetActive(false);
    waterHint->SetActive(false);
    pipe->wrench = wrench;
    pipe->wrenchPart = jaw;
    pipe->pipeSlide = slide;
    pipe->brokenPart = part;
    pipe->partStroke = partHint;
    pipe->waterPart = leak;
    pipe->waterAnim = water;
    pipe->waterStroke = waterHint;
    pipe->sunctionPipe = suction;
    pipe->_audioSource = MakeSpeaker();
    pipe->exitAudio = itemOut;
    pipe->placeAudio = itemIn;
    pipe->newPartSprite = engine::Sprite::Create(
        std::make_shared<engine::Texture>(4, 4, engine::Color32{200, 170, 80, 255}), {0.5f, 0.5f},
        4);
    int finished = 0;
    pipe->onStageCompleted.AddListener([&] { ++finished; });
    choreObject->SetActive(true);
    pipe->StartTask(stage);

    pipe->RemoveBrokenPart();  // too early: the pipe is still tight
    Run(0.25 + 0.5 + 0.75 + 1.5 - 0.1);
    EXPECT_FALSE(partHint->activeSelf());
    EXPECT_TRUE(pipe->Hint().busy);
    Run(0.2);
    EXPECT_TRUE(partHint->activeSelf());
    EXPECT_NEAR(slide->transform().localPosition().x, -4, 1e-3);
    EXPECT_NEAR(jaw->transform().localPosition().y, 0, 1e-3);
    EXPECT_NEAR(wrench->transform().localEulerAngles().z, 0, 1e-3);  // it stops rocking
    Task::PlayHint hint = pipe->Hint();
    ASSERT_EQ(hint.kind, Task::PlayHint::Kind::TapWorld);
    EXPECT_NEAR(hint.point.x, 0.5, 1e-4);

    pipe->RemoveBrokenPart();
    pipe->RemoveBrokenPart();  // a second tap
    pipe->WaterRemoval();      // the water before its turn
    EXPECT_FALSE(partHint->activeSelf());
    Run(ItemRemovalUtility::kRemoveUpwardShape.seconds() + ItemRemovalUtility::kPlaceSeconds + 0.1);
    EXPECT_EQ(part->GetComponent<engine::SpriteRenderer>()->sprite, pipe->newPartSprite);
    EXPECT_NEAR(part->transform().localPosition().x, 0.5, 1e-3);
    EXPECT_EQ(part->GetComponent<engine::SpriteRenderer>()->sortingOrder, 1);
    EXPECT_FALSE(leak->activeSelf());
    EXPECT_EQ(Reported("L3_FloorPipeRemove_click"), 1);
    Run(1.5 + 1 + 0.1);
    EXPECT_NEAR(slide->transform().localPosition().x, -2, 1e-3);
    EXPECT_NEAR(wrench->transform().localPosition().x, 15, 1e-3);
    EXPECT_TRUE(waterHint->activeSelf());
    hint = pipe->Hint();
    ASSERT_EQ(hint.kind, Task::PlayHint::Kind::TapWorld);
    EXPECT_NEAR(hint.point.y, -3, 1e-4);

    pipe->WaterRemoval();
    pipe->WaterRemoval();  // a second tap: one drain, one end
    Run(0.5 + 0.1);
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_NEAR(suction->transform().localPosition().x, 3, 1e-3);
    Run(2);
    EXPECT_NEAR(water->transform().localScale().y, 0, 1e-3);
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_EQ(finished, 0);
    Run(1);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(pipe->isCompleted);
    pipe->WaterRemoval();
    pipe->RemoveBrokenPart();
    Run(3);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Reported("L3_FloorPipeRemove_click"), 1);
    EXPECT_EQ(pipe->Hint().kind, Task::PlayHint::Kind::Wait);
    EXPECT_FALSE(pipe->Hint().busy);
}

}  // namespace
