/*
 * Tests the animator from its JSON description to the poses it puts on objects. The fixture parses
 * one controller, hangs it on an object with a child, and steps the world in fixed ticks, so a
 * time in seconds stands for a known number of frames. Its tests follow the clock, the transitions
 * and the restart of states. The asset tests load controllers from a temporary asset folder, where
 * process-wide caches must be cleared around the work, and check that broken descriptions are
 * refused with the file and place in the message.
 */
#include "engine/animation/animator.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "support/temp_assets.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 90.0;

// A hoe that digs once (0.6 s at half speed: 1.2 s) then rests, and flies off on a trigger.
const char* kHoe = R"({
  "defaultState": "Rest",
  "clips": [
    {"name": "Dig", "tracks": [
      {"property": "position", "keys": [[0, [0, 0]], [0.3, [0, -1]], [0.6, [0, 0]]]},
      {"property": "rotation", "keys": [[0, 0], [0.6, 90]]},
      {"path": "Dust", "property": "active", "keys": [[0, false], [0.3, true]]}]},
    {"name": "Bob", "length": 1, "loop": true, "tracks": [
      {"property": "scale", "keys": [[0, 1], [0.5, 2], [1, 1]]}]}
  ],
  "states": [
    {"name": "Rest", "clip": "Bob"},
    {"name": "Dig", "clip": "Dig", "speed": 0.5, "next": "Rest"},
    {"name": "Away", "clip": {"length": 0.5, "tracks": [
      {"property": "position", "keys": [[0, [0, 0]], [0.5, [20, 0]]]}]}}
  ],
  "transitions": [
    {"from": "Rest", "to": "Dig", "trigger": "dig"},
    {"to": "Away", "bool": "done", "value": true}
  ]
})";

class AnimatorTest : public ::testing::Test {
  protected:
    // The object is off while the child and the controller are put in place, so the animator first
    // becomes active with both there. If the ASSERT fails, GoogleTest skips the test body, which
    // would otherwise use a null controller.
    void SetUp() override {
        GameObject* go = world_.CreateObject("Hoe");
        go->SetActive(false);
        // The name has to match the "path" of the clip's third track, which switches this child on
        // and off.
        dust_ = world_.CreateObject("Dust", &go->transform());
        std::string error;
        animator_ = go->AddComponent<Animator>();
        animator_->controller =
            AnimatorController::FromJson("hoe.json", nlohmann::json::parse(kHoe), error);
        ASSERT_NE(animator_->controller, nullptr) << error;
        go->SetActive(true);
    }
    // Rounds to whole ticks, so 0.6 s is 54. Plain truncation could lose a tick when the division
    // comes out just below a whole number.
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i)
            world_.Tick(kFrame);
    }
    Transform& hoe() { return animator_->transform(); }

    World world_;
    Animator* animator_ = nullptr;
    GameObject* dust_ = nullptr;
};

TEST_F(AnimatorTest, AStateLastsItsClipAtItsSpeedAndHandsOverToItsNext) {
    EXPECT_EQ(animator_->currentStateName(), "Rest");
    animator_->Play("Dig");
    // Play takes effect at once: the new state is reported before the next tick.
    const AnimatorStateInfo info = animator_->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Dig"));
    // The clip ends at its last key, 0.6 s, and a speed of 0.5 stretches that to 0.6/0.5 = 1.2 s.
    EXPECT_FLOAT_EQ(info.length, 1.2f);
    EXPECT_FALSE(info.loop);

    world_.Tick(kFrame);  // entered this frame: its first pose, time not yet moving
    EXPECT_NEAR(animator_->normalizedTime(), 0, 1e-6);
    EXPECT_FALSE(dust_->activeSelf());
    Run(0.6);  // half way through at half speed: the bottom of the dig
    EXPECT_NEAR(animator_->normalizedTime(), 0.5, 1e-3);
    // Clip time is 0.3 s here. That is the position key at -1, half of the turn to 90 degrees, and
    // the key that switches Dust on. The tolerances leave room for about a frame.
    EXPECT_NEAR(hoe().localPosition().y, -1, 0.02);
    EXPECT_NEAR(hoe().localEulerAngles().z, 45, 1);
    EXPECT_TRUE(dust_->activeSelf());
    // 1.15 s played in total, just short of the state's 1.2 s.
    Run(0.55);
    EXPECT_EQ(animator_->currentStateName(), "Dig");
    Run(0.1);  // past 1.2 s: back to rest, bobbing
    EXPECT_EQ(animator_->currentStateName(), "Rest");
    // The time starts again from 0 in the new state: about 0.05 s into a clip of 1 s.
    EXPECT_LT(animator_->normalizedTime(), 0.1);
}

TEST_F(AnimatorTest, TriggersAndBoolsTakeTransitions) {
    // 0.25 s lies halfway between Bob's scale keys, 1 at 0 s and 2 at 0.5 s, which gives 1.5.
    Run(0.25);
    EXPECT_NEAR(hoe().localScale().x, 1.5f, 0.02);  // Rest loops its bob
    animator_->SetTrigger("dig");
    world_.Tick(kFrame);
    EXPECT_EQ(animator_->currentStateName(), "Dig");
    // The trigger was used up: back at rest it does not dig again by itself.
    Run(1.3);
    EXPECT_EQ(animator_->currentStateName(), "Rest");
    // Gives a leftover trigger more ticks in which to fire.
    Run(0.2);
    EXPECT_EQ(animator_->currentStateName(), "Rest");

    // The transition to Away has no "from", so it applies while Rest is playing.
    animator_->SetBool("done", true);  // from any state
    world_.Tick(kFrame);
    EXPECT_EQ(animator_->currentStateName(), "Away");
    Run(1);
    EXPECT_FLOAT_EQ(hoe().localPosition().x, 20);  // a once state holds its last pose
    EXPECT_EQ(animator_->currentStateName(), "Away");
    // Normalized time keeps counting after the clip has ended: about 1 s over a 0.5 s clip is 2,
    // although the pose stays at the last key.
    EXPECT_GT(animator_->normalizedTime(), 2);
}

TEST_F(AnimatorTest, UnknownStatesAreLoggedAndChangeNothing) {
    // The capture has to exist before Play, since it is what holds the message.
    LogCapture log;
    animator_->Play("Dance");
    EXPECT_TRUE(log.Contains("Animator on 'Hoe': no state named 'Dance'"));
    EXPECT_EQ(animator_->currentStateName(), "Rest");
    EXPECT_EQ(animator_->controller->FindClip("Dig")->length, 0.6f);
    EXPECT_EQ(animator_->controller->FindClip("Dance"), nullptr);
    // Dig and Bob from the "clips" list, and the clip written directly inside the Away state.
    EXPECT_EQ(animator_->controller->animationClips().size(), 3u);
}

TEST_F(AnimatorTest, SwitchingOffAndOnStartsOverInTheDefaultState) {
    animator_->Play("Dig");
    Run(0.5);
    animator_->gameObject().SetActive(false);
    Run(0.5);  // not stepped while off
    animator_->gameObject().SetActive(true);
    // No tick has run since the object was switched on, so the reset must come from the activation
    // itself.
    EXPECT_EQ(animator_->currentStateName(), "Rest");
    EXPECT_NEAR(animator_->normalizedTime(), 0, 1e-6);
}

TEST(AnimatorAsset, ControllersLoadFromAnimationsAssetsAndSpritesSwap) {
    testing_support::TempAssets assets;
    // A looping clip of 0.2 s that swaps the picture at 0.1 s and fades alpha from 1 to 0 over its
    // length.
    assets.Write("animations/flag.json", R"({"states": [{"name": "Wave", "clip": {
        "length": 0.2, "loop": true, "tracks": [
          {"property": "sprite", "keys": [[0, "art/a"], [0.1, "art/b"]]},
          {"property": "color", "keys": [[0, "#ffffff"], [0.2, [1, 1, 1, 0]]]}]}}]})");
    // Two 16x16 pictures the flag swaps between.
    std::filesystem::create_directories(assets.root() / "art");
    for (const char* name : {"a", "b"}) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
        const auto file = assets.root() / "art" / (std::string(name) + ".png");
        ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
        SDL_FreeSurface(s);
    }
    // Both caches outlive a test. Clearing them here keeps out entries loaded earlier, and
    // clearing them again at the end keeps these temporary files from reaching later tests.
    Sprite::ClearCache();
    AnimatorController::ClearCache();
    // The controller is named by text alone, so building the object from the template also tests
    // finding animations/flag.json.
    const auto doc = nlohmann::json::parse(R"({"objects": [{"id": 1, "name": "Flag",
        "components": [{"type": "SpriteRenderer"},
                       {"type": "Animator", "fields": {"controller": "flag"}}]}]})");
    std::string error;
    auto t = Template::FromJson("flag_scene.json", doc, nullptr, error);
    ASSERT_TRUE(t) << error;
    World world;
    GameObject* flag = t->Instantiate(world);
    auto* renderer = flag->GetComponent<SpriteRenderer>();
    // The first tick shows the pose at time 0, so the picture is the first key's.
    world.Tick(kFrame);
    ASSERT_NE(renderer->sprite, nullptr);
    EXPECT_EQ(renderer->sprite->name(), "art/a");
    // Ten more ticks make 10/90 = 0.111 s, past the swap at 0.1 s. Alpha is then 1 - 0.111/0.2 =
    // 0.444, inside the tolerance around 0.45.
    for (int i = 0; i < 10; ++i) world.Tick(kFrame);
    EXPECT_EQ(renderer->sprite->name(), "art/b");
    EXPECT_NEAR(renderer->color.a, 0.45f, 0.02);
    Sprite::ClearCache();
    AnimatorController::ClearCache();
}

TEST(AnimatorAsset, BrokenControllersNameTheFileAndThePlace) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Each description breaks one rule, and the expected text is mostly the path to the faulty
    // value. In the row about key times, the second key (0.2) lies before the first (0.5).
    const Case cases[] = {
        {R"({"states": []})", "states: expected a list of states"},
        {R"({"states": [{"name": "A", "clip": "Missing"}]})",
         "states[0].clip: no clip named 'Missing'"},
        {R"({"states": [{"name": "A", "next": "B"}]})", "states[0].next: no state named 'B'"},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "wobble", "keys": [[0, 1]]}]}}]})",
         "states[0].clip.tracks[0].property"},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "position", "keys": [[0.5, [0, 0]], [0.2, [1, 1]]]}]}}]})",
         "tracks[0].keys[1]: key times"},
        {R"({"states": [{"name": "A"}], "transitions": [{"to": "A"}]})",
         "transitions[0]: a transition needs"},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "defaultState"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(
            AnimatorController::FromJson("animations/x.json", nlohmann::json::parse(c.json), error),
            nullptr)
            << c.json;
        // The name passed to FromJson must lead the message, since the text alone does not tell
        // which file it came from.
        EXPECT_NE(error.find(std::string("animations/x.json: ")), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }

    testing_support::TempAssets assets;
    // Valid JSON with a number where the state's name should be text, so the complaint comes from
    // the controller's checks and not from the JSON parser.
    assets.Write("animations/bad.json", R"({"states": [{"name": 3}]})");
    AnimatorController::ClearCache();
    LogCapture log;
    // Load has no error argument: it returns null and the reason goes to the log. The short name
    // "bad" is looked up as animations/bad.json.
    EXPECT_EQ(AnimatorController::Load("bad"), nullptr);
    EXPECT_TRUE(log.Contains("animations/bad.json: states[0].name")) << log.Joined();
    // A name that already has the folder gets only the extension added, and a file that does not
    // exist is logged under that full name.
    EXPECT_EQ(AnimatorController::Load("animations/none"), nullptr);
    EXPECT_TRUE(log.Contains("animations/none.json")) << log.Joined();
    AnimatorController::ClearCache();
}

}  // namespace
}  // namespace engine
