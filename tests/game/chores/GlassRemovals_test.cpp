// The knock-out-the-pieces family: every member plays through by taps on its hint hand, two
// blows a piece, the run pausing where its row of rules says; then the new pane comes in.
#include "game/chores/GlassRemovals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/core/transform.h"
#include "engine/haptics/haptics.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sorting_layer.h"
#include "engine/render/sprite_renderer.h"
#include "game/items/Hammer.h"
#include "tests/game/items/items_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;

const Vec3 kPaneRest{1, 2, 0};

class GlassTest : public items_testing::ItemsTest {
  protected:
    void SetUp() override {
        ItemsTest::SetUp();
        engine::Haptics::SetEnabled(true);
        engine::Haptics::ResetPulseCount();
    }

    // A chore of the registered type with `points` striking points and `shards` pieces.
    GlassRemoval* Make(const std::string& typeName, int points, int shards) {
        GameObject* object = world.CreateObject("Window glass");
        object->SetActive(false);
        const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find(typeName);
        if (!type || !type->create) {
            ADD_FAILURE() << typeName << " is not registered";
            return nullptr;
        }
        chore = dynamic_cast<GlassRemoval*>(object->AddComponent(type->create()));
        if (!chore) {
            ADD_FAILURE() << typeName << " is not a glass removal";
            return nullptr;
        }
        for (int i = 0; i < points; ++i) {
            GameObject* point = world.CreateObject("Point " + std::to_string(i));
            point->transform().SetPosition({float(i), -1, 0});
            chore->hammerMoveTransforms.push_back(point);
        }
        for (int i = 0; i < shards; ++i) {
            GameObject* shard = world.CreateObject("Shard " + std::to_string(i));
            shard->transform().SetPosition({float(i), 0, 0});
            chore->brokenGlass.push_back(shard);
            this->shards.push_back(shard);
        }
        hand = world.CreateObject("Hint hand");
        hand->SetActive(false);
        chore->handHolding = hand;
        GameObject* hammerBody = world.CreateObject("Hammer");
        GameObject* head = world.CreateObject("Head", &hammerBody->transform());
        head->transform().SetLocalEulerAngles({0, 0, 50});
        Hammer* hammer = hammerBody->AddComponent<Hammer>();
        hammer->rotatingPlier = head;
        chore->hammerObj = hammerBody;
        chore->_hammer = hammer;
        pane = world.CreateObject("New pane");
        pane->transform().SetLocalPosition(kPaneRest);
        pane->SetActive(false);
        chore->windowSheet = pane;
        particles = world.CreateObject("Glass bits")->AddComponent<engine::ParticleSystem>();
        chore->bonetHitPart = particles;
        sfx = MakeSpeaker();
        sfx->SetClip(engine::AudioClip::Load("sounds/glass_break"));
        chore->breakingBonetSfx = sfx;
        chore->tapesOut = itemOut;
        chore->windScreenClip = itemIn;
        chore->onStageCompleted.AddListener([this] { ++completions; });
        return chore;
    }

    // The door's broken strip and its new one (waiting), and the door's two framings.
    void AddWoodStrips() {
        broken = world.CreateObject("Broken strip");
        broken->AddComponent<engine::SpriteRenderer>();
        fresh = world.CreateObject("New strip");
        fresh->AddComponent<engine::SpriteRenderer>();
        fresh->SetActive(false);
        chore->brokenWoodPiece = broken;
        chore->newWoodPiece = fresh;
        auto* view = world.CreateObject("Door view")->AddComponent<CameraView>();
        chore->_cameraViews = {view, view};
    }

    void Start() {
        chore->gameObject().SetActive(true);
        chore->StartTask(nullptr);
    }

    // Plays as the bot would: taps whatever the chore asks to be tapped, until it is done or
    // nothing happens for a while. Returns the taps.
    int PlayThrough(double limit = 30) {
        int taps = 0;
        const double end = now() + limit;
        while (now() < end && completions == 0) {
            const Task::PlayHint hint = chore->Hint();
            if (hint.kind == Task::PlayHint::Kind::TapWorld) {
                ++taps;
                tapsAt.push_back(hidden());
                if (chore->rules().swapsWoodPiece && hint.what.find("wood") != std::string::npos)
                    chore->RemoveWoodPiece();
                else
                    chore->MoveHammer(0);
            }
            Run(kFrame);
        }
        return taps;
    }
    int hidden() const {
        int n = 0;
        for (GameObject* s : shards) n += s->activeSelf() ? 0 : 1;
        return n;
    }

    GlassRemoval* chore = nullptr;
    std::vector<GameObject*> shards;
    GameObject* hand = nullptr;
    GameObject* pane = nullptr;
    engine::ParticleSystem* particles = nullptr;
    engine::AudioSource* sfx = nullptr;
    int completions = 0;
    std::vector<int> tapsAt;  // pieces already out at each tap
    GameObject* broken = nullptr;
    GameObject* fresh = nullptr;
};

struct Member {
    const char* type;
    int pieces;
    std::vector<int> tapsAt;  // pieces out when each tap is asked for
};

TEST_F(GlassTest, EveryMemberPlaysThroughWithTheTapsItsRulesAskFor) {
    const std::vector<Member> members = {
        {"Quillmoth::Tidyvale::ModernHouseLawn::GlassRemoval", 6, {0, 4}},
        {"Quillmoth::Tidyvale::ModernHouseBath::GlassRemoval", 3, {0, 2}},
        {"Quillmoth::Tidyvale::LivingRoom::BricksRemoval", 3, {0, 1, 2}},
        // The door: all in one run, then the broken strip is tapped away.
        {"Quillmoth::Tidyvale::ModernHouseLawn::DoorWindows::GlassRemoval", 3, {0, 3}},
    };
    for (const Member& m : members) {
        SCOPED_TRACE(m.type);
        shards.clear();
        tapsAt.clear();
        completions = 0;
        engine::Haptics::ResetPulseCount();
        ASSERT_NE(Make(m.type, m.pieces, m.pieces), nullptr);
        broken = fresh = nullptr;
        if (chore->rules().swapsWoodPiece) AddWoodStrips();
        Start();
        EXPECT_TRUE(hand->activeSelf());
        EXPECT_EQ(hand->transform().position(), (Vec3{0, -1, 0})) << "at the first point";
        PlayThrough();
        EXPECT_EQ(tapsAt, m.tapsAt);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(hidden(), m.pieces);
        EXPECT_EQ(engine::Haptics::pulseCount(), 2 * m.pieces) << "one pulse a blow";
        EXPECT_TRUE(pane->activeSelf());
        EXPECT_NEAR((pane->transform().localPosition() - kPaneRest).Length(), 0, 1e-4f);
        EXPECT_FALSE(chore->hammerObj->activeSelf()) << "the hammer leaves after the last piece";
        if (broken) {
            EXPECT_FALSE(broken->activeSelf());
            EXPECT_TRUE(fresh->activeSelf());
        }
        Run(3);
        EXPECT_EQ(completions, 1) << "done once";
    }
}

TEST_F(GlassTest, EachBlowLandsOnItsPieceWithSoundShardsAndAProgressStep) {
    ASSERT_NE(Make("Quillmoth::Tidyvale::ModernHouseBath::GlassRemoval", 3, 3), nullptr);
    Start();
    chore->MoveHammer(0);
    chore->MoveHammer(0);           // a second tap during the run changes nothing
    Run(0.3 + 0.175 + 2 * kFrame);  // the hammer has arrived and struck once
    EXPECT_EQ(engine::Haptics::pulseCount(), 1);
    EXPECT_TRUE(sfx->isPlaying());
    EXPECT_EQ(ClipName(*sfx), "sounds/glass_break");
    EXPECT_TRUE(particles->isPlaying());
    EXPECT_EQ(particles->transform().parent(), &chore->hammerMoveTransforms[0]->transform());
    EXPECT_GT(std::abs(SignedAngle(shards[0]->transform().localEulerAngles().z)), 0.01f)
        << "the struck shard trembles";
    EXPECT_TRUE(shards[0]->activeSelf()) << "one blow does not knock it out";
    EXPECT_EQ(chore->Hint().kind, Task::PlayHint::Kind::Wait);
    EXPECT_TRUE(chore->Hint().busy);
    Run(2);
    EXPECT_FALSE(shards[0]->activeSelf());
    EXPECT_FALSE(shards[1]->activeSelf());
    EXPECT_TRUE(shards[2]->activeSelf()) << "the mirror pauses after its second shard";
    EXPECT_EQ(engine::Haptics::pulseCount(), 4);
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_EQ(hand->transform().position(), (Vec3{2, -1, 0}));
    EXPECT_NEAR(SignedAngle(shards[0]->transform().localEulerAngles().z), 0, 1e-3f)
        << "the tremble ends where it began";
}

TEST_F(GlassTest, ThePaneAlwaysStartsFromTheLeftOfItsFrame) {
    ASSERT_NE(Make("Quillmoth::Tidyvale::ModernHouseLawn::GlassRemoval", 1, 1), nullptr);
    Start();
    chore->MoveHammer(0);
    Run(2 * 0.65 + 0.5 + 0.2);  // both blows, then the wait before the hammer leaves
    EXPECT_EQ(pane->transform().localPosition(), (Vec3{-20, 0, 0}));
    EXPECT_FALSE(pane->activeSelf());
    Run(1.2);  // the pane came in a quarter of a second ago and is on its way to the dip
    EXPECT_TRUE(pane->activeSelf());
    EXPECT_EQ(ClipName(*sfx), "sounds/item_out");
    EXPECT_LT(pane->transform().localPosition().x, kPaneRest.x);
    Run(2);
    EXPECT_EQ(completions, 1);
}

// The door's new strip of frame ends in front of the scenery it mends, whatever layer the
// scene left it on: settled on the background layer, the door frame would hide it.
TEST_F(GlassTest, TheDoorsNewWoodStripIsDrawnInFrontOfTheDoorFrame) {
    ASSERT_NE(Make("Quillmoth::Tidyvale::ModernHouseLawn::DoorWindows::GlassRemoval", 2, 2),
              nullptr);
    auto* doorFrame = world.CreateObject("Door frame")->AddComponent<engine::SpriteRenderer>();
    doorFrame->sortingLayerName = "Background";
    doorFrame->sortingOrder = 5;
    auto* scenery = world.CreateObject("Door")->AddComponent<engine::SpriteRenderer>();
    scenery->sortingOrder = 10;  // the door itself, on the scenery's layer
    AddWoodStrips();
    auto* freshSprite = fresh->GetComponent<engine::SpriteRenderer>();
    freshSprite->sortingLayerName = "Background";  // where the scene left it
    Start();
    PlayThrough();
    ASSERT_EQ(completions, 1);
    ASSERT_TRUE(fresh->activeInHierarchy());
    auto drawnAfter = [](const engine::SpriteRenderer& a, const engine::SpriteRenderer& b) {
        const int la = engine::SortingLayer::IndexOf(a.sortingLayerName);
        const int lb = engine::SortingLayer::IndexOf(b.sortingLayerName);
        return la != lb ? la > lb : a.sortingOrder > b.sortingOrder;
    };
    EXPECT_NE(freshSprite->sortingLayerName, "Background");
    EXPECT_TRUE(drawnAfter(*freshSprite, *doorFrame)) << "in front of the door frame";
    EXPECT_TRUE(drawnAfter(*freshSprite, *scenery)) << "in front of the door";
    Run(3);
    EXPECT_TRUE(drawnAfter(*freshSprite, *doorFrame)) << "and it stays there";
}

// A stage whose lists are empty or of two lengths is reported by name and still ends.
TEST_F(GlassTest, BrokenPieceListsAreReportedAndTheStageStillEnds) {
    struct Case {
        int points, shards;
        const char* logged;
        int pulses;
    };
    for (const Case& c :
         {Case{0, 0, "both need one per piece", 0}, Case{3, 0, "both need one per piece", 0},
          Case{2, 3, "only the first 2 pieces are played", 4}}) {
        SCOPED_TRACE(c.logged);
        shards.clear();
        completions = 0;
        engine::Haptics::ResetPulseCount();
        ASSERT_NE(Make("Quillmoth::Tidyvale::ModernHouseLawn::GlassRemoval", c.points, c.shards),
                  nullptr);
        Start();
        EXPECT_TRUE(log.ContainsLevel(engine::LogLevel::Error, c.logged));
        EXPECT_TRUE(log.Contains("'Window glass'"));
        PlayThrough();
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(engine::Haptics::pulseCount(), c.pulses);
    }
}

}  // namespace
