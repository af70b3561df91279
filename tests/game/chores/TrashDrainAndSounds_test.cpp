// The heap chores' sounds and the bath tub's drain: what a player hears, in order, as old
// things go and new ones drop in, and the tub drained once by a tap on its plug.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "game/base/SettingsState.h"
#include "game/chores/TrashFamily.h"
#include "game/flow/Stage.h"
#include "tests/game/items/items_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;
namespace Room = Quillmoth::Tidyvale::LivingRoom;
namespace Bath = Quillmoth::Tidyvale::ModernHouseBath;

class TrashSoundsTest : public items_testing::ItemsTest {
  protected:
    void SetUp() override {
        ItemsTest::SetUp();
        SettingsState::SetSoundState(true);
        everyFrame = [this] {
            for (; seen_ < log.Lines().size(); ++seen_) {
                const std::string& line = log.Lines()[seen_].text;
                if (line.rfind("Sound: ", 0) == 0) sounds.push_back({line.substr(7), now()});
            }
        };
    }
    void TearDown() override {
        SettingsState::SetSoundState(true);
        ItemsTest::TearDown();
    }
    GameObject* Sprite(const char* name, GameObject* parent, Vec3 at) {
        GameObject* o = world.CreateObject(name, parent ? &parent->transform() : nullptr);
        o->transform().SetLocalPosition(at);
        o->AddComponent<engine::SpriteRenderer>()->sortingOrder = 4;
        return o;
    }
    std::vector<std::string> Clips() const {
        std::vector<std::string> names;
        for (const auto& s : sounds) names.push_back(s.clip);
        return names;
    }

    struct Heard {
        std::string clip;
        double at;
    };
    std::vector<Heard> sounds;

  private:
    size_t seen_ = 0;
};

// Two old pieces and two new items: the pieces' swells end with the placing sound, then the
// exit sound; the first item starts its final move with the exit sound and the second settles
// with the placing sound. With sound off the same things move and nothing is heard.
TEST_F(TrashSoundsTest, AnItemGroupSoundsInItsOrderAndKeepsQuietWithSoundOff) {
    for (bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn ? "sound on" : "sound off");
        SettingsState::SetSoundState(soundOn);
        sounds.clear();
        GameObject* groupObject = Sprite("Old rug", nullptr, {0, 0, 0});
        auto* group = groupObject->AddComponent<Room::ItemGroup>();
        group->sfx = MakeSpeaker();
        group->exitAudio = itemOut;
        group->placingAudio = itemIn;
        std::vector<GameObject*> items;
        for (int i = 0; i < 2; ++i) {
            group->trashGroups.push_back(Sprite("piece", groupObject, {float(i), 0, 0}));
            GameObject* item = Sprite("new item", groupObject, {float(i), 1, 0});
            item->SetActive(false);
            group->trashOutlines.push_back(item);  // bound as placeItems
            items.push_back(item);
        }
        int completions = 0;
        group->onCompletion.AddListener([&] { ++completions; });
        Run(kFrame);
        const double tapped = now();
        group->StartTrashRemoval();
        Run(3);

        EXPECT_EQ(completions, 1);
        for (GameObject* item : items) {
            EXPECT_TRUE(item->activeSelf());
            EXPECT_NEAR(item->transform().localPosition().y, 1, 1e-3);
        }
        if (!soundOn) {
            EXPECT_TRUE(sounds.empty()) << Clips().front();
            continue;
        }
        ASSERT_EQ(Clips(), (std::vector<std::string>{"sounds/item_in", "sounds/item_out",
                                                     "sounds/item_out", "sounds/item_in"}));
        // The swells end 0.5 s after each piece starts (0 and 0.2); the items start 0.5 s
        // after the last piece (at 0.9 and 1.1) and dip for 0.5 s and pause 0.2 s; the second
        // settles 0.5 s later.
        const double expected[] = {0.5, 0.7, 1.6, 2.3};
        for (size_t i = 0; i < sounds.size(); ++i)
            EXPECT_NEAR(sounds[i].at - tapped, expected[i], 2.5 * kFrame) << i;
        world.Destroy(groupObject);
        Run(kFrame);
    }
}

// The bath tub: once its litter is gone the drain hint shows (and the tub's clearing is
// reported); the bot taps it, the water drains to the plug, and the chore ends once, however
// often the plug is tapped. Without the water objects the chore ends without a drain step.
TEST_F(TrashSoundsTest, TheBathTubDrainsOnceOnATapOfThePlug) {
    for (bool withWater : {true, false}) {
        SCOPED_TRACE(withWater ? "with water" : "without water");
        events.clear();
        Stage* stage = world.CreateObject("Stage")->AddComponent<Stage>();
        GameObject* choreObject = world.CreateObject("Tub litter");
        choreObject->SetActive(false);
        auto* chore = choreObject->AddComponent<Bath::TrashRemoval>();
        GameObject* heapObject = Sprite("Tub heap", nullptr, {0, 0, 0});
        auto* heap = heapObject->AddComponent<Bath::Trash>();
        GameObject* holder = world.CreateObject("holder", &heapObject->transform());
        const engine::Ref<GameObject> duck(Sprite("duck", holder, {0, 0, 0}));
        heap->trashGroups.push_back(holder);
        heap->onCompletion.AddListener([chore] { chore->CheckCompletion(); });
        chore->_trashes.push_back(heap);
        GameObject* water = Sprite("Water", nullptr, {0.5f, 0.3f, 0});
        GameObject* plug = Sprite("Plug hint", nullptr, {1, -1, 0});
        plug->SetActive(false);
        if (withWater) {
            chore->waterStroke = plug;
            chore->waterInTab = water;
        }
        int finished = 0;
        chore->onStageCompleted.AddListener([&] { ++finished; });
        choreObject->SetActive(true);
        chore->StartTask(stage);
        Run(kFrame);

        heap->StartTrashRemoval();
        Run(1.3);
        EXPECT_EQ(duck.Get(), nullptr);  // the piece (the holder's child) went
        Run(1.5);                        // 0.2 + 1 s, then the 1 s finish
        auto reported = [this](const std::string& name) {
            int n = 0;
            for (const Analytics::Event& e : events) n += e.service == "firebase" && e.name == name;
            return n;
        };
        if (!withWater) {
            EXPECT_EQ(finished, 1);
            EXPECT_FALSE(choreObject->activeSelf());
            EXPECT_EQ(reported("L2_TubTrash_Comp"), 0);
            world.Destroy(heapObject);
            world.Destroy(water);
            world.Destroy(plug);
            continue;
        }
        EXPECT_EQ(finished, 0);
        EXPECT_TRUE(plug->activeSelf());
        EXPECT_EQ(reported("L2_TubTrash_Comp"), 1);
        const Task::PlayHint hint = chore->Hint();
        ASSERT_EQ(hint.kind, Task::PlayHint::Kind::TapWorld);
        EXPECT_NEAR(hint.point.x, 1, 1e-4);
        EXPECT_NEAR(hint.point.y, -1, 1e-4);

        chore->DisposeWater();
        chore->DisposeWater();  // a second tap while it drains
        EXPECT_FALSE(plug->activeSelf());
        Run(2.1);
        EXPECT_NEAR(water->transform().localScale().x, 0, 1e-3);
        EXPECT_NEAR(water->transform().position().x, 0.1, 1e-3);
        EXPECT_NEAR(water->transform().position().y, -0.5, 1e-3);
        EXPECT_EQ(finished, 0);
        Run(1);
        chore->DisposeWater();
        Run(0.5);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(reported("L2_TubDrain_click"), 1);
        EXPECT_FALSE(choreObject->activeSelf());
    }
}

}  // namespace
