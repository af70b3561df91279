// Tap-to-continue cards and stage intros.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/physics/collider2d.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/text.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/flow/BasicTask.h"
#include "game/flow/InitiateSetup.h"
#include "game/flow/Stage.h"
#include "game/flow/TypewriterEffect.h"

namespace {

class IntroTasksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Prefs::Use(store_.get());
        engine::Screen::SetSize(1080, 1920);
        auto* stageObject = world_.CreateObject("Stage");
        stage_ = stageObject->AddComponent<Stage>();
    }
    void TearDown() override { engine::Prefs::Use(nullptr); }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) world_.Tick(1.0 / 60);
    }
    // Two tasks, so the stage shows when the first one hands over.
    template <typename T>
    T* AddTask(const std::string& name) {
        auto* object = world_.CreateObject(name, &stage_->transform());
        T* task = object->AddComponent<T>();
        stage_->_tasks.push_back(task);
        return task;
    }

    std::unique_ptr<engine::PrefsStore> store_ = engine::PrefsStore::OpenInMemory();
    engine::World world_;
    Stage* stage_ = nullptr;
};

TEST_F(IntroTasksTest, ACardTakesOneTapAndOnlyAfterItHasPoppedIn) {
    // As in a stage asset, the collider is there before the card wakes.
    auto* cardObject = world_.CreateObject("Card", &stage_->transform());
    auto* collider = cardObject->AddComponent<engine::BoxCollider2D>();
    BasicTask* card = cardObject->AddComponent<BasicTask>();
    stage_->_tasks.push_back(card);
    AddTask<Task>("After");
    card->transform().SetLocalScale({0, 0, 0});
    stage_->LoadStage(nullptr);
    world_.Tick(0.01);
    EXPECT_FALSE(collider->enabled());

    card->Close();  // still popping in: ignored
    Run(0.2);
    EXPECT_EQ(stage_->taskId, 0);

    Run(0.4);
    EXPECT_TRUE(card->isClickable);
    EXPECT_TRUE(collider->enabled());
    card->Close();
    card->Close();
    Run(0.4);
    EXPECT_EQ(stage_->taskId, 1);  // moved on once, not twice
}

class TypingTest : public IntroTasksTest {
  protected:
    void SetUp() override {
        IntroTasksTest::SetUp();
        intro_ = AddTask<InitiateSetup>("Intro");
        AddTask<Task>("After");
        auto* box = world_.CreateObject("Box", &intro_->transform());
        box->transform().SetLocalScale({0.2f, 0.2f, 1});
        auto* textObject = world_.CreateObject("Message", &box->transform());
        text_ = textObject->AddComponent<engine::Text>();
        typer_ = textObject->AddComponent<TypewriterEffect>();
        typer_->targetText = text_;
        play_ = world_.CreateObject("Play", &box->transform());
        play_->SetActive(false);
        intro_->boxObject = box;
        intro_->typewriterEffect = typer_;
        intro_->playBtn = play_;
        intro_->textToType = "Let us clean it all!";  // 20 characters
        intro_->onStageCompleted.AddListener([this] { ++completed_; });
    }

    InitiateSetup* intro_ = nullptr;
    engine::Text* text_ = nullptr;
    TypewriterEffect* typer_ = nullptr;
    engine::GameObject* play_ = nullptr;
    int completed_ = 0;
};

TEST_F(TypingTest, TheMessageTypesInASecondThenThePlayButtonShowsAndFiresByItself) {
    stage_->LoadStage(nullptr);
    Run(0.5 + 0.75);  // the box grows in
    Run(0.5);
    EXPECT_GT(text_->text.size(), 5u);
    EXPECT_LT(text_->text.size(), 20u);
    Run(0.55);
    EXPECT_EQ(text_->text, "Let us clean it all!");
    EXPECT_TRUE(play_->activeSelf());
    Run(4.3);
    EXPECT_EQ(completed_, 0);
    Run(0.3);
    EXPECT_EQ(completed_, 1);
}

TEST_F(TypingTest, ATapDuringTypingShowsTheWholeMessageAndCompletesASecondLater) {
    stage_->LoadStage(nullptr);
    Run(1.25 + 0.3);
    intro_->LoadNextScene(true);
    EXPECT_EQ(text_->text, "Let us clean it all!");
    Run(0.9);
    EXPECT_EQ(completed_, 0);
    Run(0.2);
    EXPECT_EQ(completed_, 1);
    Run(6);
    EXPECT_FALSE(play_->activeSelf());  // the typing callback never ran
    EXPECT_EQ(completed_, 1);
    intro_->LoadNextScene(false);
    EXPECT_EQ(completed_, 1);
}

// Every step of the typing shows whole characters: an accented letter (two bytes) or a
// three-byte sign appears at once, never as half a sequence.
TEST_F(TypingTest, TheTypewriterTypesCharactersNotBytes) {
    const std::string message = "Caf\u00e9 \u00e0 la cr\u00e8me \u2014 d\u00e9j\u00e0 vu";
    std::vector<std::string> steps;
    typer_->StartTyping(message, [] {});
    for (int frame = 0; frame < 400 && typer_->isTyping(); ++frame) {
        world_.Tick(1.0 / 60);
        if (steps.empty() || steps.back() != text_->text) steps.push_back(text_->text);
    }
    ASSERT_EQ(steps.back(), message);
    size_t characters = 0;
    for (unsigned char c : message) characters += (c & 0xC0) != 0x80;
    EXPECT_EQ(steps.size(), characters);
    for (const std::string& shown : steps) {
        SCOPED_TRACE(shown);
        ASSERT_EQ(message.compare(0, shown.size(), shown), 0);
        // The next byte of the message starts a character.
        if (shown.size() < message.size()) {
            EXPECT_NE(static_cast<unsigned char>(message[shown.size()]) & 0xC0, 0x80);
        }
    }
}

// The intro leaves when the stage moves on, so a return to the overview does not bring its
// message and play button back.
TEST_F(TypingTest, TheIntroLeavesTheScreenWhenTheStageMovesOn) {
    stage_->LoadStage(nullptr);
    Run(1.25 + 0.3);
    intro_->LoadNextScene(false);
    Run(0.1);
    EXPECT_TRUE(intro_->gameObject().activeSelf());
    stage_->LoadNextTask();
    EXPECT_EQ(stage_->taskId, 1);
    EXPECT_FALSE(intro_->gameObject().activeSelf());
}

TEST_F(IntroTasksTest, TheLevelTwoCleanListStepRunsOncePerInstall) {
    BasicTask* task = AddTask<BasicTask>("Step");
    PlayerPrefsManager::SetIsCleanListActive(true);
    task->Level2CleanList();
    EXPECT_TRUE(PlayerPrefsManager::Level2CleanListExecuted());
    EXPECT_FALSE(PlayerPrefsManager::IsCleanListActive());

    PlayerPrefsManager::SetIsCleanListActive(true);
    task->Level2CleanList();  // a second run, even after a restart, changes nothing
    EXPECT_TRUE(PlayerPrefsManager::IsCleanListActive());
}

}  // namespace
