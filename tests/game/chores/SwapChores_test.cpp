// The tap-and-swap chores: the sink's tap swap, the frame strip swapped and sealed, the spray
// bottle that shines by itself, and the stickers scraped off a door. Each plays through as the
// bot plays it, reports its end once, and leaves every part where it belongs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "game/chores/AdhessiveApply.h"
#include "game/chores/AutoShineSinkTap.h"
#include "game/chores/StickerScrapper.h"
#include "game/chores/TapReplace.h"
#include "game/presentation/RevealMask.h"
#include "tests/game/items/items_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using Quillmoth::Gearloft::BusLevel::StickerScrapper;
using Quillmoth::Tidyvale::ModernHouseBath::TapReplace;

// Measures along all three axes, so a part that drifts in z fails the position checks as well.
float Distance(Vec3 a, Vec3 b) {
    return (a - b).Length();
}

class SwapChoresTest : public items_testing::ItemsTest {
  protected:
    // The 40 by 20 texture at 20 pixels per unit makes a part 2 units wide and 1 high. The
    // position is local, and it equals the world position for as long as the part has no parent.
    GameObject* Part(const std::string& name, Vec3 at, bool active = true) {
        GameObject* part = world.CreateObject(name);
        part->transform().SetLocalPosition(at);
        part->AddComponent<engine::SpriteRenderer>()->sprite = engine::Sprite::Create(
            std::make_shared<engine::Texture>(40, 20, engine::Color32{200, 200, 200, 255}),
            {0.5f, 0.5f}, 20);
        part->SetActive(active);
        return part;
    }
    // Builds a chore on an inactive object so that a test can fill in its fields before it wakes.
    // The caller then activates the object and calls StartTask, in that order. T must have an
    // onStageCompleted event; StickerTest, whose chore reports through onCompletion, does its own
    // setup instead.
    template <typename T>
    T* Chore(const std::string& name) {
        GameObject* object = world.CreateObject(name);
        object->SetActive(false);
        T* chore = object->AddComponent<T>();
        chore->onStageCompleted.AddListener([this] { ++completions; });
        return chore;
    }
    int CountFirebase(const std::string& name) const {
        int n = 0;
        // Adds the comparison as 0 or 1. Both service and name must match, so the same event sent
        // to another service is not counted.
        for (const Analytics::Event& e : events) n += e.service == "firebase" && e.name == name;
        return n;
    }
    int completions = 0;
};

TEST_F(SwapChoresTest, TheTapSwapRunsOnceAndEveryPartSettlesOnItsOwnSpot) {
    auto* chore = Chore<TapReplace>("Tap swap");
    // Three different rest spots, so a part that settles on another part's spot is caught. The
    // tap's and the cover's lie about 0.89 apart, far beyond the 1e-4 tolerance.
    const Vec3 oldRest{0, 1, 0}, tapRest{0.5f, 1, 0}, coverRest{-0.3f, 0.6f, 0};
    GameObject* oldTap = Part("Old tap", oldRest);
    GameObject* newTap = Part("New tap", tapRest, false);
    GameObject* cover = Part("Cover", coverRest, false);
    GameObject* water = Part("Water", {0, -1, 0}, false);
    // Starts small and away from waterFullPosition, so the checks at the end show that the filling
    // both moved the water and grew it to full scale.
    water->transform().SetLocalScale({0.1f, 0.1f, 0.1f});
    GameObject* sound = world.CreateObject("Water sound");
    sound->SetActive(false);
    chore->oldTab = oldTap;
    chore->newTab = newTap;
    chore->newCover = cover;
    chore->waterInTab = water;
    chore->waterAudio = sound;
    chore->waterFullPosition = {0.5f, 0.2f, 0};
    chore->bumperSfx = MakeSpeaker();
    chore->gameObject().SetActive(true);
    chore->StartTask(nullptr);

    ASSERT_EQ(chore->Hint().kind, Task::PlayHint::Kind::TapWorld);
    EXPECT_EQ(chore->Hint().point, oldRest);
    chore->SetUpNewTap();
    chore->SetUpNewTap();  // a second tap changes nothing
    // From the first tap on the hint reports busy, which tells the bot to wait instead of tapping
    // again.
    EXPECT_TRUE(chore->Hint().busy);
    // Out at 1.25 s, the new tap from 1.5 s (1 s long), then its cover; the water 1 s after
    // the tap settled, 2 s to fill and 1 s more.
    RunTo(2.4);
    // At 2.4 s the old tap has finished its 20 unit slide to the right, while the new one, due at
    // 2.5 s, is still moving. That is why the cover has to be hidden here.
    EXPECT_NEAR(Distance(oldTap->transform().localPosition(), oldRest + Vec3{20, 0, 0}), 0, 1e-4f);
    EXPECT_FALSE(cover->activeSelf());
    RunTo(2.6);
    EXPECT_NEAR(Distance(newTap->transform().localPosition(), tapRest), 0, 1e-4f);
    EXPECT_TRUE(cover->activeSelf()) << "the cover follows the settled tap";
    // The cover's move has already overwritten initPos with its own point. A move that read the
    // field again while running would pick up another part's target, so the new tap's position is
    // checked once more after the cover has settled.
    EXPECT_EQ(chore->initPos, coverRest) << "the fields keep the latest move's points";
    RunTo(3.45);
    EXPECT_FALSE(sound->activeSelf());
    RunTo(3.6);
    EXPECT_TRUE(sound->activeSelf()) << "the water runs 1 s after the new tap settled";
    EXPECT_NEAR(Distance(cover->transform().localPosition(), coverRest), 0, 1e-4f);
    EXPECT_NEAR(Distance(newTap->transform().localPosition(), tapRest), 0, 1e-4f)
        << "the cover's move does not pull the tap onto the cover's spot";
    // The water starts at 3.5 s, fills for 2 s and waits 1 s more, so the end is due at 6.5 s. The
    // two runs check just before and just after it.
    RunTo(6.45);
    EXPECT_EQ(completions, 0);
    RunTo(6.7);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(Distance(water->transform().position(), {0.5f, 0.2f, 0}), 0, 1e-4f);
    EXPECT_NEAR(water->transform().localScale().x, 1, 1e-4f);
    EXPECT_FALSE(sound->activeSelf()) << "the running water stops when the basin is full";
    // Leaves time for a second sequence, had the repeated SetUpNewTap started one, to report its
    // own end. The click event is counted for the same reason.
    Run(3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(CountFirebase("L1_CarScreen_click"), 1);
    EXPECT_EQ(chore->Hint().kind, Task::PlayHint::Kind::Wait);
    EXPECT_FALSE(chore->Hint().busy);
}

TEST_F(SwapChoresTest, TheStripIsSwappedThenTheTubeLaysTheBeadAlongTheSeamOnce) {
    auto* chore = Chore<AdhessiveApply>("Seal the frame");
    const Vec3 stripRest{0, 1.5f, 0};
    GameObject* oldStrip = Part("Cracked strip", stripRest);
    GameObject* newStrip = Part("New strip", stripRest, false);
    GameObject* tube = Part("Tube", {2, 3, 0}, false);
    GameObject* pose = world.CreateObject("Pose");
    pose->transform().SetLocalPosition({-2, 1.8f, 0});
    pose->transform().SetLocalEulerAngles({0, 0, 30});
    GameObject* bead = Part("Bead", {-2, 1.8f, 0});
    auto* line = bead->GetComponent<engine::SpriteRenderer>();
    // The pivot sits on the left edge, so the bead extends to the right from x -2 and can grow in
    // width without its starting end moving.
    line->sprite = engine::Sprite::Create(
        std::make_shared<engine::Texture>(100, 4, engine::Color32{255, 255, 255, 255}), {0, 0.5f},
        20);  // 5 units long, from x -2 to 3
    GameObject* mask = world.CreateObject("Mask");
    mask->transform().SetLocalPosition({-2, 1.8f, 0});
    // The mask is kept inactive until its line is set, so RevealMask does not wake without a
    // sprite renderer to work on.
    mask->SetActive(false);
    mask->AddComponent<RevealMask>()->line = line;
    mask->SetActive(true);
    GameObject* drips = world.CreateObject("Drips");
    chore->oldpiece = oldStrip;
    chore->newPiece = newStrip;
    chore->adhessiveTube = tube;
    chore->initialPoint = pose;
    chore->liquidMask = mask;
    chore->waterParticles = drips;
    chore->bumperSfx = MakeSpeaker();
    chore->squeezTube = itemIn;
    chore->gameObject().SetActive(true);
    chore->StartTask(nullptr);
    Run(kFrame);
    // One frame is enough for the mask to take the full sprite off the line. The bead then comes
    // back piece by piece as the tube moves.
    EXPECT_EQ(line->sprite, nullptr) << "no bead before the tube has passed";

    EXPECT_EQ(chore->Hint().point, stripRest);
    chore->RemoveCoverAndPlace();
    chore->RemoveCoverAndPlace();
    // Down 2 units in 1 s, fading from 1 s, out 10 to the left, level with the dip.
    RunTo(1.5);
    EXPECT_LT(oldStrip->GetComponent<engine::SpriteRenderer>()->color.a, 1.0f);
    RunTo(1.6);
    EXPECT_FALSE(oldStrip->activeSelf());
    // The strip ends 10 to the left and 2 down: the slide out keeps the height reached by the dip
    // and does not return to the resting height.
    EXPECT_NEAR(Distance(oldStrip->transform().localPosition(), stripRest + Vec3{-10, -2, 0}), 0,
                1e-4f);
    EXPECT_TRUE(newStrip->activeSelf());
    // The tube: in from 2.8 s to 3.8 s, posed by 4.3 s, along the seam by 6.3 s, away by 6.8 s.
    RunTo(4.4);
    // Once the mask is a child of the tube it follows the tube's movement, and the revealed length
    // follows from that.
    EXPECT_EQ(mask->transform().parent(), &tube->transform()) << "the mask rides on the tube";
    EXPECT_FALSE(drips->activeSelf());
    EXPECT_NEAR(Distance(newStrip->transform().localPosition(), stripRest), 0, 1e-4f);
    RunTo(5.3);
    // At 5.3 s the tube is halfway through its 4.3 to 6.3 s pass, so part of the 100 pixels shows.
    // The fallbacks 0 and 100 make both checks fail on a missing sprite instead of dereferencing
    // null.
    EXPECT_GT(line->sprite ? line->sprite->rect().width : 0, 10);
    EXPECT_LT(line->sprite ? line->sprite->rect().width : 100, 100) << "the bead grows behind it";
    RunTo(6.85);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tube->activeSelf());
    ASSERT_NE(line->sprite, nullptr);
    EXPECT_EQ(line->sprite->rect().width, 100) << "the whole seam is sealed";
    EXPECT_NEAR(line->sprite->minLocal().x, 0, 1e-5f) << "the bead starts where it always did";
    Run(3);
    EXPECT_EQ(completions, 1);
}

// Both cases run in one world, so objects of the first pass are still there in the second. The
// completion count and the log are cleared for each pass, and times are taken relative to its own
// start.
TEST_F(SwapChoresTest, TheSprayBottleTravelsItsPointsByItselfOrLeavesAtOnceWithoutThem) {
    for (const int points : {3, 0}) {
        SCOPED_TRACE(points);
        completions = 0;
        log.Clear();
        auto* chore = Chore<AutoShineSinkTap>("Shine the tap");
        GameObject* bottle = Part("Bottle", {1, 1, 0}, false);
        GameObject* mist = world.CreateObject("Mist", &bottle->transform());
        mist->SetActive(false);
        GameObject* glints = world.CreateObject("Glints");
        glints->SetActive(false);
        chore->sprayObject = bottle;
        chore->sprayParticle = mist;
        chore->shineParticle = glints;
        for (int i = 0; i < points; ++i) {
            // The points lie at x 0, 1 and 2 with y 2, so the last stop is (2, 2).
            GameObject* p = world.CreateObject("Point");
            p->transform().SetPosition({float(i), 2, 0});
            chore->sprayTargets.push_back(p);
        }
        const double start = now();
        chore->gameObject().SetActive(true);
        chore->StartTask(nullptr);
        EXPECT_TRUE(chore->Hint().busy);
        // Without points the chore logs the problem and still ends within 1.3 s, so a badly wired
        // scene does not block the player.
        if (points == 0) {
            RunTo(start + 1.3);
            EXPECT_EQ(completions, 1);
            EXPECT_TRUE(log.Contains("No spray points provided"));
            continue;
        }
        // 1 s in, 0.25 s, 1.5 s a point, 0.25 s out: 6 s.
        RunTo(start + 1.4);
        EXPECT_TRUE(mist->activeSelf());
        EXPECT_TRUE(glints->activeSelf());
        // The last point is done at 1 + 0.25 + 3 * 1.5 = 5.75 s. At 5.73 s the bottle may still be
        // a frame or two short of it, hence the wide tolerance of 0.05; by 5.8 s the mist must be
        // off.
        RunTo(start + 5.73);
        EXPECT_NEAR(Distance(bottle->transform().position(), {2, 2, 0}), 0, 0.05f);
        EXPECT_TRUE(mist->activeSelf());
        RunTo(start + 5.8);
        EXPECT_FALSE(mist->activeSelf()) << "the mist stops at the last point";
        EXPECT_EQ(completions, 0);
        RunTo(start + 6.05);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(bottle->activeSelf());
        EXPECT_FALSE(glints->activeSelf());
        Run(2);
        EXPECT_EQ(completions, 1);
    }
}

// Sets up a door with three stickers, a hint circle for each and an animator with one scrape clip
// per sticker. The door stays inactive until Start, so a test can still change the wiring, such as
// a sticker's name, before the chore wakes.
class StickerTest : public SwapChoresTest {
  protected:
    void SetUp() override {
        SwapChoresTest::SetUp();
        GameObject* door = world.CreateObject("Door");
        door->SetActive(false);
        chore = door->AddComponent<StickerScrapper>();
        chore->onCompletion.AddListener([this] { ++completions; });
        GameObject* animated = world.CreateObject("Stickers");
        animator = animated->AddComponent<engine::Animator>();
        std::string error;
        // The clips last 0.5, 0.75 and 1 s, so the wait after a tap depends on the sticker. Clip
        // and sticker share a number: Sticker3 plays ScrapSticker3, and a sticker named Sticker9
        // finds no clip.
        animator->controller =
            engine::AnimatorController::FromJson("stickers.json", nlohmann::json::parse(R"({
              "clips": [{"name": "ScrapSticker1", "length": 0.5}, {"name": "ScrapSticker2", "length": 0.75},
                        {"name": "ScrapSticker3", "length": 1}],
              "states": [{"name": "Idle"}, {"name": "ScrapSticker1", "clip": "ScrapSticker1"},
                         {"name": "ScrapSticker2", "clip": "ScrapSticker2"},
                         {"name": "ScrapSticker3", "clip": "ScrapSticker3"}]})"),
                                                 error);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a
        // null controller.
        ASSERT_NE(animator->controller, nullptr) << error;
        chore->stickerAnimator = animator;
        for (int i = 0; i < 3; ++i) {
            stickers.push_back(Part("Sticker" + std::to_string(i + 1), {float(i), 0, 0}));
            stickers.back()->transform().SetParent(&animated->transform(), true);
            // A Ref turns null when its object is destroyed, whereas the raw pointer in stickers
            // would dangle. Ask refs whether a sticker is gone, and use stickers just for those
            // still on.
            refs.emplace_back(stickers.back());
            chore->stickersTransforms.push_back(stickers.back());
            circles.push_back(world.CreateObject("Circle" + std::to_string(i + 1)));
            circles.back()->SetActive(false);
            chore->stickersCirclers.push_back(circles.back());
        }
        plate = Part("Nameplate", {0, 2, 0}, false);
        chore->brokenPart = plate;
        // With play on awake off, a playing source can be put down to the scrape sound.
        chore->gameObject().AddComponent<engine::AudioSource>()->playOnAwake = false;
        chore->stickerSounds = {itemIn, itemOut};
    }
    // The pause gives the first hint circle time to appear before a test looks for it.
    void Start() {
        chore->gameObject().SetActive(true);
        chore->StartTask(nullptr);
        Run(0.3);
    }
    // The sticker whose circle is up, or -1.
    int Circled() const {
        int shown = -1;
        // Goes through the whole list instead of stopping at the first hit, so that a second
        // visible circle is reported as a failure.
        for (size_t i = 0; i < circles.size(); ++i)
            if (circles[i]->activeSelf()) {
                EXPECT_EQ(shown, -1) << "one circle at a time";
                shown = static_cast<int>(i);
            }
        return shown;
    }
    // A tap on sticker i, as the scene wires it.
    void Tap(int i) {
        chore->RemoveSticker(stickers[i]);
        chore->DisplayHints(false);
        chore->PlayScrapSound();
    }

    StickerScrapper* chore = nullptr;
    engine::Animator* animator = nullptr;
    std::vector<GameObject*> stickers, circles;
    std::vector<engine::Ref<GameObject>> refs;  // to see a sticker gone
    GameObject* plate = nullptr;
};

TEST_F(StickerTest, TheHintAlwaysMarksAStickerStillOnInWhateverOrderTheyAreTapped) {
    Start();
    EXPECT_EQ(Circled(), 0);
    EXPECT_EQ(chore->Hint().point, stickers[0]->transform().position());
    Tap(2);  // the last one first
    EXPECT_EQ(Circled(), -1);
    EXPECT_EQ(animator->currentStateName(), "ScrapSticker3");
    EXPECT_TRUE(chore->audioSource->isPlaying());
    Tap(0);  // while the third is scraped: nothing, and it stays on
    // The tapped sticker leaves the list at once, though its object lasts until the clip ends. The
    // refused tap on the first sticker must leave the count at 2.
    EXPECT_EQ(chore->stickersTransforms.size(), 2u);
    EXPECT_TRUE(chore->Hint().busy);
    // Each wait is 0.05 s longer than the clip being played: 1.05 for the third sticker, 0.55 for
    // the first and 0.8 for the second.
    Run(1.05);
    EXPECT_EQ(refs[2].Get(), nullptr) << "a scraped sticker is gone";
    EXPECT_EQ(Circled(), 0);
    Tap(0);
    Run(0.55);
    // The list now holds one entry, at index 0, yet the circle shown must be number 1. Circles
    // therefore have to be matched to their stickers, not to positions in the shrinking list.
    EXPECT_EQ(Circled(), 1) << "the circle moves to the one sticker left, not a scraped one";
    EXPECT_EQ(chore->Hint().point, stickers[1]->transform().position());
    Tap(1);
    Run(0.8);
    EXPECT_EQ(Circled(), -1);
    EXPECT_EQ(chore->stickersTransforms.size(), 0u);
}

TEST_F(StickerTest, ProgressStepsPerStickerAndTheNewPartComesOnceAfterTheLast) {
    Start();
    chore->PlaceNewPart();  // too early: stickers are still on
    EXPECT_FALSE(plate->activeSelf());
    for (int i = 0; i < 3; ++i) {
        Tap(i);
        // Longer than the longest clip, so each scrape is over before the next tap; a tap during a
        // scrape would be ignored.
        Run(1.05);
    }
    chore->PlaceNewPart();
    // The repeated call must neither restart the part's move nor bring a second completion.
    chore->PlaceNewPart();
    EXPECT_TRUE(plate->activeSelf());
    Run(1.05);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(Distance(plate->transform().localPosition(), {0, 2, 0}), 0, 1e-4f);
    Run(2);
    EXPECT_EQ(completions, 1);
}

TEST_F(StickerTest, AStickerWithoutItsClipGoesAtOnceAndNoStickersGoStraightToThePart) {
    // Renamed before Start, so that the chore finds no clip for this sticker however early it
    // looks the clips up.
    stickers[1]->SetName("Sticker9");
    Start();
    Tap(1);
    EXPECT_TRUE(log.Contains("Animation clip not found!"));
    // Two frames are enough because there is no clip to wait for. The sticker still leaves both
    // the list and the world.
    Run(2 * kFrame);
    EXPECT_EQ(refs[1].Get(), nullptr);
    EXPECT_EQ(chore->stickersTransforms.size(), 2u);

    // A door with no stickers at all: reported, and the part can come in at once.
    GameObject* bare = world.CreateObject("Bare door");
    bare->SetActive(false);
    auto* empty = bare->AddComponent<StickerScrapper>();
    int done = 0;
    empty->onCompletion.AddListener([&done] { ++done; });
    GameObject* part = Part("Part", {0, 0, 0}, false);
    empty->brokenPart = part;
    bare->SetActive(true);
    empty->StartTask(nullptr);
    EXPECT_TRUE(log.Contains("stickersTransforms is empty"));
    empty->PlaceNewPart();
    Run(1.05);
    EXPECT_EQ(done, 1);
}

}  // namespace
