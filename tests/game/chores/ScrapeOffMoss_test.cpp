// The fireplace's scripted clean-up: scraper, coal, brush, in that order and on time.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/chores/ScrapeOffMoss.h"
#include "game/items/ItemRemovalUtility.h"

namespace {

using Quillmoth::Tidyvale::LivingRoom::ScrapeOffMoss;

// Each test runs the clean-up in a bare world, with no stage or finger, by calling the chore's
// steps directly and then ticking time. The scraper starts visible, while the coal's hint and the
// brush start hidden, so each one's active state tells which step the script has reached.
struct ScrapeOffMossTest : ::testing::Test {
    void SetUp() override {
        chore = world.CreateObject("Fireplace")->AddComponent<ScrapeOffMoss>();
        scrapper = world.CreateObject("Scrapper");
        stroke = world.CreateObject("Coal stroke");
        stroke->SetActive(false);
        brush = world.CreateObject("Brush");
        brush->SetActive(false);
        chore->scrapperObject = scrapper;
        chore->coalStroke = stroke;
        chore->brushObject = brush;
        chore->onStageCompleted.AddListener([this] { ++ended; });
        // Started last, once the objects and the listener are in place.
        chore->StartTask(nullptr);
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) world.Tick(1.0 / 60);
    }
    engine::World world;
    ScrapeOffMoss* chore = nullptr;
    engine::GameObject *scrapper = nullptr, *stroke = nullptr, *brush = nullptr;
    int ended = 0;
};

// No animator is set, so the scraper's step counts as finished at once: the scraper hides within
// 0.05 seconds and the hint follows 0.25 later.
TEST_F(ScrapeOffMossTest, WithoutAScrapperAnimationTheCoalHintShowsAQuarterSecondLater) {
    engine::LogCapture log;
    chore->PlayAnimation();
    Run(0.05);
    EXPECT_TRUE(log.Contains("Scrapper animation finished. Calling next method."));
    EXPECT_FALSE(scrapper->activeSelf());
    EXPECT_FALSE(stroke->activeSelf());
    Run(0.25);
    EXPECT_TRUE(stroke->activeSelf());
}

TEST_F(ScrapeOffMossTest, TheTappedCoalLeavesThenTheBrushSweepsForFourAndAHalfSeconds) {
    engine::GameObject* coal = world.CreateObject("Coal");
    chore->RemoveCoal(coal);
    // The brush is due 0.25 seconds after the coal has gone, between the checks at 0.2 and 0.3.
    // Sweeping for 4.5 then ends the chore at 4.75, between the checks at 4.7 and 4.85.
    const double gone = ItemRemovalUtility::kRemoveSeconds;
    Run(gone + 0.2);
    EXPECT_FALSE(brush->activeSelf());
    Run(0.1);
    EXPECT_TRUE(brush->activeSelf());
    Run(4.4);
    EXPECT_EQ(ended, 0);
    Run(0.15);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(brush->activeSelf()) << "the brush stayed for the next chore";
}

TEST_F(ScrapeOffMossTest, CoalTappedWhileTheScraperWorksTakesTheScraperAndItsRingAway) {
    engine::Animator* animator = scrapper->AddComponent<engine::Animator>();
    std::string error;
    animator->controller = engine::AnimatorController::FromJson(
        "scraper.json",
        nlohmann::json::parse(R"({"states": [{"name": "Scrapper", "clip": {"length": 1.5}}]})"),
        error);
    ASSERT_NE(animator->controller, nullptr) << error;
    chore->animator = animator;
    chore->PlayAnimation();
    // Well inside the 1.5 second clip, so the scraper is still at work when the coal is tapped.
    Run(0.3);
    ASSERT_TRUE(scrapper->activeSelf());
    chore->RemoveCoal(world.CreateObject("Coal"));
    EXPECT_FALSE(scrapper->activeSelf());
    // Left alone, the clip would end at 1.5 seconds and the hint would show at 1.75. This wait
    // reaches 2.3, so a step that was not cancelled would be seen.
    Run(2.0);
    EXPECT_FALSE(stroke->activeSelf()) << "the ring came back round the coal that went";
    EXPECT_FALSE(scrapper->activeSelf());
    chore->PlayAnimation();  // the scraper tapped after the coal: nothing starts
    Run(0.5);
    EXPECT_FALSE(stroke->activeSelf());
}

}  // namespace
