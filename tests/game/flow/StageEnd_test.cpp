// The one stage ending, built from the real kit: sparkles and the chime, a choice of looks
// where the stage offers one, confetti, the praise panel, then the next stage.
#include "game/flow/StageEnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/particles/particle_system.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/flow/Stage.h"
#include "game/flow/Task.h"

namespace {

using engine::GameObject;

class StageEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Prefs::Use(store_.get());
        engine::Screen::SetSize(1080, 1920);
        ASSERT_TRUE(engine::AudioSystem::Get().EnsureOpen());
        GameObject* root = world_.CreateObject("Stage");
        stage_ = root->AddComponent<Stage>();
        GameObject* cameraObject = world_.CreateObject("Main Camera", &root->transform());
        cameraObject->transform().SetLocalPosition({1, 2, -10});
        camera_ = cameraObject->AddComponent<engine::Camera>();
        camera_->orthographicSize = 8;
        stage_->_mainCamera = camera_;
        chore_ = world_.CreateObject("Chore", &root->transform())->AddComponent<Task>();
        stage_->_tasks.push_back(chore_);
        ending_ = engine::Instantiate("templates/kits/StageEnd", &root->transform());
        ASSERT_NE(ending_, nullptr);
        end_ = ending_->GetComponent<StageEnd>();
        ASSERT_NE(end_, nullptr);
    }
    void TearDown() override {
        engine::AudioSystem::Get().StopAll();
        engine::Prefs::Use(nullptr);
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) world_.Tick(1.0 / 60);
    }
    // The stage runs its one task, which then finishes.
    void FinishTheChore() {
        stage_->LoadStage(nullptr);
        Run(0.05);
        stage_->LoadNextTask();
    }
    GameObject* Part(const char* name) {
        for (engine::Transform* t : ending_->transform().children())
            if (t->gameObject().name() == name) return &t->gameObject();
        return nullptr;
    }

    std::unique_ptr<engine::PrefsStore> store_ = engine::PrefsStore::OpenInMemory();
    engine::World world_;
    Stage* stage_ = nullptr;
    engine::Camera* camera_ = nullptr;
    Task* chore_ = nullptr;
    GameObject* ending_ = nullptr;
    StageEnd* end_ = nullptr;
};

TEST_F(StageEndTest, SparklesAndChimeThenConfettiThenThePraisePanelThenTheNextStage) {
    PlayerPrefsManager::SetIsCleanListActive(true);
    FinishTheChore();
    ASSERT_TRUE(end_->isPlaying());
    GameObject* sparkles = Part("Sparkles");
    GameObject* confetti = Part("Confetti");
    GameObject* praise = Part("Praise");
    ASSERT_TRUE(sparkles && confetti && praise);
    auto* chime = Part("Chime")->GetComponent<engine::AudioSource>();

    Run(0.05);
    EXPECT_TRUE(sparkles->activeSelf());
    EXPECT_TRUE(chime->isPlaying());
    EXPECT_GT(sparkles->GetComponent<engine::ParticleSystem>()->particleCount(), 5);
    EXPECT_FALSE(confetti->activeSelf());

    Run(end_->sparkleSeconds);
    EXPECT_TRUE(confetti->activeSelf());
    EXPECT_FALSE(praise->activeSelf());
    EXPECT_STREQ(end_->step(), "confetti");
    // The paper comes down from the top of the camera's view.
    EXPECT_NEAR(confetti->transform().position().y, 2 + 8, 1e-4);

    // No HUD here: the praise step goes on once its panel would have opened.
    Run(end_->confettiSeconds + 0.05);
    EXPECT_TRUE(praise->activeSelf());
    EXPECT_TRUE(PlayerPrefsManager::IsCleanListActive());  // still a replay during the ending
    EXPECT_FALSE(stage_->isFinished());
    Run(0.6);
    EXPECT_STREQ(end_->step(), "next stage");
    EXPECT_TRUE(stage_->isFinished());
    EXPECT_FALSE(PlayerPrefsManager::IsCleanListActive());
}

TEST_F(StageEndTest, TheSparklesCoverTheRestoredThingOrElseTheLastFraming) {
    // Without a restored thing: most of the main camera's view, centred on it.
    FinishTheChore();
    Run(0.05);
    GameObject* sparkles = Part("Sparkles");
    auto* system = sparkles->GetComponent<engine::ParticleSystem>();
    EXPECT_NEAR(sparkles->transform().position().x, 1, 1e-4);
    EXPECT_NEAR(sparkles->transform().position().y, 2, 1e-4);
    EXPECT_NEAR(system->shape.boxSize.y, 8 * 1.1f, 1e-3);

    // With one: its sprite's bounds (a 4 x 2 unit gate at (-3, 1)).
    GameObject* gate = world_.CreateObject("GateClean", &stage_->transform());
    gate->transform().SetLocalPosition({-3, 1, 0});
    auto* sprite = gate->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = engine::Sprite::Create(
        std::make_shared<engine::Texture>(400, 200, engine::Color32{200, 180, 90, 255}),
        {0.5f, 0.5f}, 100);
    StageEnd* second = engine::Instantiate("templates/kits/StageEnd", &stage_->transform())
                           ->GetComponent<StageEnd>();
    second->restored = gate;
    second->Play(*stage_);
    Run(0.05);
    GameObject* over = second->sparkles.Get();
    EXPECT_NEAR(over->transform().position().x, -3, 1e-4);
    EXPECT_NEAR(over->transform().position().y, 1, 1e-4);
    auto* overSystem = over->GetComponent<engine::ParticleSystem>();
    EXPECT_NEAR(overSystem->shape.boxSize.x, 4, 1e-3);
    EXPECT_NEAR(overSystem->shape.boxSize.y, 2, 1e-3);
}

// The seam for a choice of looks: the ending raises onOffer after the sparkles and waits
// until the offer calls OfferDone, whatever time the player takes.
TEST_F(StageEndTest, AStageThatOffersLooksWaitsForTheChoiceBeforeTheConfetti) {
    end_->offersLooks = true;
    int offered = 0;
    end_->onOffer.AddListener([&] { ++offered; });
    FinishTheChore();
    Run(end_->sparkleSeconds + 0.05);
    EXPECT_EQ(offered, 1);
    EXPECT_STREQ(end_->step(), "offer");
    Run(10);
    EXPECT_FALSE(Part("Confetti")->activeSelf());
    end_->OfferDone();
    Run(0.05);
    EXPECT_TRUE(Part("Confetti")->activeSelf());
    Run(2);
    EXPECT_TRUE(stage_->isFinished()) << end_->step();
    EXPECT_EQ(offered, 1);
}

}  // namespace
