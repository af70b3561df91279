// The grind-it-off family: a piece held under the blade for two seconds of contact (adding up
// over separate touches) comes loose, one step of the chore each; then each member fits its new
// parts its own way. The blade is driven through the real trigger pass: the tool is put over a
// piece and the world ticks.
#include "game/chores/ContactCutters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/core/transform.h"
#include "engine/haptics/haptics.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "tests/game/items/items_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr int kPieces = 3;
const Vec3 kAway{-50, 0, 0};

class CutterTest : public items_testing::ItemsTest {
  protected:
    void SetUp() override {
        ItemsTest::SetUp();
        engine::Haptics::SetEnabled(true);
        engine::Haptics::ResetPulseCount();
    }

    // A member chore and its blade, created by their registered names, over `pieces` pieces
    // 3 units apart, with `timers` contact timers; the blade lists the pieces unless told not to.
    ContactCutter* Make(const std::string& choreType, const std::string& bladeType,
                        int pieces = kPieces, int timers = kPieces, bool bladeListsPieces = true) {
        GameObject* object = world.CreateObject("Cut rails");
        object->SetActive(false);
        const engine::TypeRegistry& types = engine::TypeRegistry::Instance();
        const engine::TypeInfo* chore = types.Find(choreType);
        const engine::TypeInfo* blade = types.Find(bladeType);
        if (!chore || !chore->create || !blade || !blade->create) {
            ADD_FAILURE() << choreType << " or " << bladeType << " is not registered";
            return nullptr;
        }
        cutter = dynamic_cast<ContactCutter*>(object->AddComponent(chore->create()));
        GameObject* tool = world.CreateObject("Grinder", &object->transform());
        tool->SetActive(false);
        auto* trigger = tool->AddComponent<engine::CircleCollider2D>();
        trigger->isTrigger = true;
        trigger->radius = 0.3f;
        this->blade = dynamic_cast<CutterBlade*>(tool->AddComponent(blade->create()));
        if (!cutter || !this->blade) {
            ADD_FAILURE() << choreType << " or " << bladeType << " is not of the family";
            return nullptr;
        }
        cutter->buffMachine = tool->AddComponent<Tool>();
        this->blade->ironBarRemove = cutter;
        sparks = world.CreateObject("Sparks", &tool->transform());
        sparks->SetActive(false);
        cutter->chingariParticles = sparks;
        for (int i = 0; i < pieces; ++i) {
            GameObject* piece = world.CreateObject("Rail " + std::to_string(i));
            piece->SetTag("IronBars");
            piece->transform().SetPosition({3.0f * i, 0, 0});
            piece->AddComponent<engine::BoxCollider2D>()->size = {1, 0.5f};
            piece->AddComponent<engine::SpriteRenderer>();
            cutter->ladderCollisions.push_back(piece);
            if (bladeListsPieces) this->blade->scratchObjects.push_back(piece);
            this->pieces.push_back(piece);
            GameObject* part = world.CreateObject("New rail " + std::to_string(i));
            part->SetActive(false);
            cutter->newIronBars.push_back(part);
            newParts.push_back(part);
        }
        cutter->timer.assign(timers, 0);
        cutter->onStageCompleted.AddListener([this] { ++completions; });
        return cutter;
    }

    void Start() {
        Run(1);  // the game has been running a while: the first touch pulses at once
        cutter->gameObject().SetActive(true);
        cutter->StartTask(nullptr);
        Run(ContactCutter::kSlideSeconds + 2 * kFrame);
    }
    // The blade held over piece i for `seconds`, then taken away.
    void Grind(int i, double seconds) {
        cutter->buffMachine->transform().SetPosition(pieces[i]->transform().position());
        Run(seconds);
        cutter->buffMachine->transform().SetPosition(kAway);
    }
    bool Loose(int i) const { return !pieces[i]->GetComponent<engine::Collider2D>()->enabled(); }

    ContactCutter* cutter = nullptr;
    CutterBlade* blade = nullptr;
    GameObject* sparks = nullptr;
    std::vector<GameObject*> pieces, newParts;
    int completions = 0;
};

struct Member {
    const char* chore;
    const char* blade;
    bool partsFlyIn;  // else the first new part is simply there
    bool staysActive;
};

TEST_F(CutterTest, EveryMemberCutsEachPieceAfterTwoSecondsAndFitsItsNewParts) {
    const std::vector<Member> members = {
        {"Quillmoth::Tidyvale::ModernHouseLawn::IronBarRemove",
         "Quillmoth::Tidyvale::ModernHouseLawn::IronBarCollision", true, false},
        {"Quillmoth::Tidyvale::ModernHouseBath::SinkTapRemove",
         "Quillmoth::Tidyvale::ModernHouseBath::SinkTapCollision", true, false},
        {"Quillmoth::Tidyvale::LivingRoom::WoodTapRemove",
         "Quillmoth::Tidyvale::LivingRoom::WoodTapCollision", false, true},
    };
    for (const Member& m : members) {
        SCOPED_TRACE(m.chore);
        pieces.clear();
        newParts.clear();
        completions = 0;
        engine::Haptics::ResetPulseCount();
        ASSERT_NE(Make(m.chore, m.blade), nullptr);
        Start();
        const Task::PlayHint hint = cutter->Hint();
        EXPECT_TRUE(hint.IsPress());
        EXPECT_NEAR((hint.point - pieces[0]->transform().position()).Length(), 0, 1e-3f);
        EXPECT_GE(hint.seconds, blade->timeForGrinding) << "held until the piece comes loose";
        for (int i = 0; i < kPieces; ++i) {
            Grind(i, 1.9);
            EXPECT_FALSE(Loose(i)) << "1.9 s is not enough for piece " << i;
            Grind(i, 0.2);
            EXPECT_TRUE(Loose(i)) << "piece " << i << " comes loose at 2 s";
            EXPECT_EQ(cutter->counter, i) << "counted once its fall is under way";
            Run(1.1);
            EXPECT_EQ(cutter->counter, i + 1);
        }
        EXPECT_TRUE(cutter->isCompleted);
        // A soft pulse as each piece is first touched and every 0.75 s while it grinds.
        EXPECT_EQ(engine::Haptics::pulseCount(), 3 * kPieces);
        std::vector<int> order;  // the new parts in the order they show up
        for (int t = 0; t < 600 && completions == 0; ++t) {
            Run(kFrame);
            for (int i = 0; i < kPieces; ++i)
                if (newParts[i]->activeSelf() &&
                    std::find(order.begin(), order.end(), i) == order.end())
                    order.push_back(i);
        }
        EXPECT_EQ(completions, 1);
        if (m.partsFlyIn)
            EXPECT_EQ(order, (std::vector<int>{2, 1, 0})) << "last entry first";
        else
            EXPECT_EQ(order, (std::vector<int>{0})) << "only the first part, at once";
        EXPECT_FALSE(cutter->buffMachine->gameObject().activeSelf()) << "the tool has left";
        EXPECT_FALSE(sparks->activeSelf());
        EXPECT_EQ(cutter->gameObject().activeSelf(), m.staysActive);
        Run(3);
        EXPECT_EQ(completions, 1) << "done once";
    }
}

TEST_F(CutterTest, ContactTimeAddsUpOverSeparateTouchesAndTheFrameThrowsSparks) {
    ASSERT_NE(Make("Quillmoth::Tidyvale::ModernHouseLawn::IronBarRemove",
                   "Quillmoth::Tidyvale::ModernHouseLawn::IronBarCollision"),
              nullptr);
    GameObject* edge = world.CreateObject("Frame edge");
    edge->SetTag("CollisionObject");
    edge->transform().SetPosition({0, 5, 0});
    edge->AddComponent<engine::BoxCollider2D>();
    Start();
    Grind(0, 1.2);
    Run(0.5);
    EXPECT_FALSE(Loose(0));
    Grind(0, 0.82);
    EXPECT_TRUE(Loose(0)) << "1.2 s and 0.8 s of contact make the two seconds";
    EXPECT_FALSE(Loose(1));

    cutter->buffMachine->transform().SetPosition({0, 5, 0});
    Run(0.1);
    EXPECT_TRUE(sparks->activeSelf()) << "sparks off the frame";
    // Straight onto another edge: one contact ends as the other begins, and the sparks stay.
    GameObject* other = world.CreateObject("Other edge");
    other->SetTag("CollisionObject");
    other->transform().SetPosition({0, 8, 0});
    other->AddComponent<engine::BoxCollider2D>();
    cutter->buffMachine->transform().SetPosition({0, 8, 0});
    Run(0.1);
    EXPECT_TRUE(sparks->activeSelf()) << "from one edge onto the next";
    cutter->buffMachine->transform().SetPosition(kAway);
    Run(0.1);
    EXPECT_FALSE(sparks->activeSelf());
}

// Lists that a stage leaves empty or short are reported with the stage's names; the chore
// still ends, and every piece still needs its own two seconds.
TEST_F(CutterTest, EmptyOrShortListsAreReportedAndTheChoreStillEnds) {
    struct Case {
        int pieces, timers;
        bool bladeLists;
        const char* logged;
    };
    for (const Case& c : {Case{0, 0, true, "ladderCollisions is empty"},
                          Case{3, 1, true, "timer has 1 entries for 3 pieces"},
                          Case{3, 3, false, "the blade's scratchObjects is empty"}}) {
        SCOPED_TRACE(c.logged);
        pieces.clear();
        newParts.clear();
        completions = 0;
        ASSERT_NE(Make("Quillmoth::Tidyvale::ModernHouseLawn::IronBarRemove",
                       "Quillmoth::Tidyvale::ModernHouseLawn::IronBarCollision", c.pieces, c.timers,
                       c.bladeLists),
                  nullptr);
        Start();
        EXPECT_TRUE(log.ContainsLevel(engine::LogLevel::Error, c.logged));
        EXPECT_TRUE(log.Contains("'Cut rails'"));
        for (int i = 0; i < c.pieces; ++i) {
            Grind(i, 0.5);
            EXPECT_FALSE(Loose(i)) << "piece " << i << " has its own timer";
            Grind(i, 1.6);
            EXPECT_TRUE(Loose(i));
            Run(0.6);
        }
        Run(6);
        EXPECT_EQ(completions, 1);
    }
}

}  // namespace
