// Templates made of pieces: what an including template may change inside a piece, the
// parameters a piece asks for, and the refusals that name the path through the include.
#include <gtest/gtest.h>

#include "engine/assets/probe_component.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "support/temp_assets.h"

using namespace engine;
using test_assets::LoudProbe;
using test_assets::Probe;

namespace {

// A card piece: a root that calls the stage it is handed, a view inside, and a nested piece
// of its own (a rig with a camera-like probe).
const char* kRig = R"({"objects": [
  {"id": "Rig", "name": "Rig", "components": [{"type": "Tests.Assets.Probe", "fields": {"label": "rig"}}]},
  {"id": "Cam", "name": "Cam", "parent": "Rig",
   "components": [{"type": "Tests.Assets.Probe", "fields": {"count": 1, "label": "cam"}}]}
]})";

// "stage" is no object of this file but a parameter the includer must fill with an object that
// carries a Probe. The ids are what paths are made of: the nested rig's camera is "rig/Cam" from
// here and "card/rig/Cam" from a stage that includes this as "card". The root is inactive here, so
// an active card in the test can only come from the stage.
const char* kCard = R"({"params": {"stage": ["Tests.Assets.Probe"]}, "objects": [
  {"id": "Card", "name": "Card", "active": false, "components": [{"type": "Tests.Assets.Probe",
   "fields": {"label": "card", "count": 2, "other": {"object": "View"},
              "onDone": [{"target": {"object": "stage", "component": "Tests.Assets.Probe"},
                          "method": "Ping"}]}}]},
  {"id": "View", "name": "View", "parent": "Card", "position": [1, 2],
   "components": [{"type": "Tests.Assets.Probe", "fields": {"count": 3, "label": "view"}}]},
  {"id": "rig", "template": "kits/Rig", "parent": "Card"}
]})";

// A stage that includes the card and changes it.
const char* kStage = R"({"objects": [
  {"id": "stage", "name": "Stage", "components": [{"type": "Tests.Assets.Probe", "fields": {
     "other": {"object": "card/View"}, "peer": {"object": "card/View", "component": "LoudProbe"},
     "targets": [{"object": "card"}, {"object": "card/rig/Cam"}, {"object": "extra"}]}}]},
  {"id": "card", "template": "kits/Card", "parent": "stage", "name": "TheCard", "active": true,
   "params": {"stage": "stage"},
   "fields": {"Tests.Assets.Probe": {"count": 5}},
   "components": [{"type": "Tests.Assets.LoudProbe", "fields": {"volume": 0.25}}],
   "inside": {
     "View": {"position": [4, 0], "fields": {"Probe": {"label": "my view"}},
              "components": [{"type": "LoudProbe", "fields": {"other": {"object": "stage"}}}]},
     "rig/Cam": {"fields": {"0": {"count": 9}}}}},
  {"id": "extra", "name": "Extra", "parent": "card/View"}
]})";

// GoogleTest builds a new fixture for each test, so no test sees stage files or world objects of
// another. Only the two shared pieces are written here; each test writes the stages and extra
// pieces it needs.
class PieceAssets : public ::testing::Test {
  protected:
    void SetUp() override {
        assets_.Write("kits/Rig.json", kRig);
        assets_.Write("kits/Card.json", kCard);
    }
    // Declared before the world, so it is destroyed after it.
    testing_support::TempAssets assets_;
    World world_;
};

// Gives null when the parent has no such child, but the parent itself must not be null. Nested
// calls therefore need the outer object checked first, as the lookup of "Cam" does with "Rig".
GameObject* Child(GameObject* parent, const char* name) {
    Transform* t = parent->transform().Find(name);
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

// Loads kStage, which includes kits/Card, which includes kits/Rig, and checks each kind of change
// at both depths: on the piece's root, on an object inside it, and on an object of the piece
// within the piece.
TEST_F(PieceAssets, AStageChangesWhatItIncludesAndReachesInsideByPath) {
    assets_.Write("stages/S.json", kStage);
    TemplatePtr t = Resources::Load("stages/S");
    ASSERT_TRUE(t);
    // Stage, Card, View, Rig, Cam and Extra. The entries "card" and "rig" add no objects of their
    // own, since each one becomes the root of the piece it includes.
    EXPECT_EQ(t->objectCount(), 6u);
    GameObject* stage = t->Instantiate(world_);
    ASSERT_TRUE(stage);
    GameObject* card = Child(stage, "TheCard");
    ASSERT_TRUE(card);
    GameObject* view = Child(card, "View");
    GameObject* cam = card->transform().Find("Rig") ? Child(Child(card, "Rig"), "Cam") : nullptr;
    GameObject* extra = view ? Child(view, "Extra") : nullptr;
    ASSERT_TRUE(view && cam && extra);

    // The root: the include's name and activity, its field over the piece's, the piece's
    // other values kept, a component added after the piece's own.
    EXPECT_TRUE(card->activeSelf());
    // The card holds a Probe and a LoudProbe, and a LoudProbe is a Probe too. The lookup has to
    // give the piece's own component, which comes first; the added LoudProbe would show a count of
    // 0 and an empty label.
    auto* cardProbe = card->GetComponent<Probe>();
    EXPECT_EQ(cardProbe->count, 5);
    EXPECT_EQ(cardProbe->label, "card");
    // The piece wrote this reference as plain "View", which is looked up among the piece's own ids
    // and not among the stage's.
    EXPECT_EQ(cardProbe->other.Get(), view);
    ASSERT_EQ(card->components().size(), 2u);
    EXPECT_FLOAT_EQ(card->GetComponent<LoudProbe>()->volume, 0.25f);

    // Inside: placement and a field changed, the rest as the piece says, an added component
    // whose references are the stage's own objects; a piece inside the piece changed too.
    EXPECT_EQ(view->transform().localPosition(), (Vec3{4, 0, 0}));
    // The override picks the component by its short type name, "Probe", and sets the label alone,
    // so the count of 3 from the piece stays.
    EXPECT_EQ(view->GetComponent<Probe>()->label, "my view");
    EXPECT_EQ(view->GetComponent<Probe>()->count, 3);
    EXPECT_EQ(view->GetComponent<LoudProbe>()->other.Get(), stage);
    // Here the override picks the component by index: key "0" is Cam's only component. Its count
    // goes from 1 to 9 and its label is left as the rig wrote it.
    EXPECT_EQ(cam->GetComponent<Probe>()->count, 9);
    EXPECT_EQ(cam->GetComponent<Probe>()->label, "cam");

    // References from the stage into the piece, and a child added under an inner object.
    auto* stageProbe = stage->GetComponent<Probe>();
    EXPECT_EQ(stageProbe->other.Get(), view);
    // The LoudProbe referred to is one the stage itself adds to View, so references have to be
    // resolved with the added components in place.
    EXPECT_EQ(stageProbe->peer.Get(), view->GetComponent<LoudProbe>());
    ASSERT_EQ(stageProbe->targets.size(), 3u);
    // An include's id stands for the root object of its piece.
    EXPECT_EQ(stageProbe->targets[0].Get(), card);
    EXPECT_EQ(stageProbe->targets[1].Get(), cam);
    // "extra" comes after the stage in the list, so a reference may point forward to an object not
    // yet read.
    EXPECT_EQ(stageProbe->targets[2].Get(), extra);

    // The piece's call reaches the object the stage handed it.
    cardProbe->onDone.Invoke();
    EXPECT_EQ(stageProbe->calls, (std::vector<std::string>{"Ping"}));

    // A second copy is its own: nothing of it points into the first.
    GameObject* second = t->Instantiate(world_);
    GameObject* secondView = Child(Child(second, "TheCard"), "View");
    EXPECT_EQ(second->GetComponent<Probe>()->other.Get(), secondView);
    EXPECT_NE(secondView, view);
}

// Every case is a stage whose card entry, or an object after it, has one fault. The load must give
// null and log a message that leads from the stage's object, through the piece in brackets, to the
// faulty key.
TEST_F(PieceAssets, RefusesTheStageNamingThePathThroughTheInclude) {
    // The fault is in the piece itself, so the expected path starts over with the piece's own
    // objects[0] after the include's objects[1].
    assets_.Write("kits/Broken.json",
                  R"({"objects": [{"id": 1, "components": [{"type": "Tests.Assets.Probe",
                      "fields": {"count": "x"}}]}]})");
    // The index is refused even though the stage object handed in has a component 0: a parameter
    // promises component types, not their positions.
    assets_.Write("kits/IndexedParam.json",
                  R"({"params": {"stage": ["Tests.Assets.Probe"]}, "objects": [{"id": 1,
                      "components": [{"type": "Tests.Assets.Probe",
                      "fields": {"peer": {"object": "stage", "component": 0}}}]}]})");
    // Neither file includes itself directly, so the cycle shows only when the chain of includes is
    // followed from one to the other.
    assets_.Write("kits/LoopA.json", R"({"objects": [{"id": 1, "template": "kits/LoopB"}]})");
    assets_.Write("kits/LoopB.json", R"({"objects": [{"id": 1, "template": "kits/LoopA"}]})");
    // The strings are pasted into the stage's JSON as they stand. The card keys can't be empty,
    // because a comma is written before them, and the extra objects must bring their own leading
    // comma.
    struct Case {
        const char* what;
        const char* piece;  // what the card entry is made from
        const char* card;   // the card entry's keys after "template" and "parent"
        const char* extra;  // more objects after it
        const char* expected;
    };
    // For cases where the card's parameters are in order and the fault lies elsewhere.
    const char* kParams = R"("params": {"stage": "stage"})";
    // Expected texts are matched as parts of the log, so only the first case spells out the file
    // name. In the index case the number has 23 digits, more than a 64-bit integer holds, and must
    // still end in the ordinary message about a missing component.
    const Case cases[] = {
        {"unknown method inside", "kits/Card",
         R"("params": {"stage": "stage"}, "inside": {"View": {"fields":
            {"Probe": {"onDone": [{"target": {"object": "stage", "component": "Probe"},
            "method": "Strat"}]}}}})",
         "",
         "stages/L0_S02_Fence.json: objects[1] (kits/Card): View: "
         "fields.Probe.onDone[0].method: unknown method 'Strat' of Tests.Assets.Probe"},
        {"bad value on the root", "kits/Card", R"("params": {"stage": "stage"},
            "fields": {"Probe": {"count": "many"}})",
         "", "objects[1] (kits/Card): fields.Probe.count: expected a whole number"},
        {"no such object inside", "kits/Card",
         R"("params": {"stage": "stage"}, "inside": {"Nope": {}})", "",
         "objects[1] (kits/Card): Nope: no object \"Nope\" in kits/Card"},
        {"a component the object lacks", "kits/Card", R"("params": {"stage": "stage"},
            "inside": {"View": {"fields": {"LoudProbe": {}}}})",
         "",
         "objects[1] (kits/Card): View: fields.LoudProbe: the object has no "
         "Tests.Assets.LoudProbe"},
        {"a reference into the piece that misses", "kits/Card", kParams,
         R"(, {"id": 3, "parent": "stage", "components": [{"type": "Tests.Assets.Probe",
             "fields": {"other": {"object": "card/Nope"}}}]})",
         "objects[2].components[0].fields.other: no object \"card/Nope\" in this asset"},
        {"a parent inside the piece that misses", "kits/Card", kParams,
         R"(, {"id": 3, "parent": "card/Nope"})",
         "objects[2].parent: no object \"card/Nope\" to be a parent"},
        {"a component index past the end", "kits/Card", R"("params": {"stage": "stage"},
            "fields": {"99999999999999999999999": {}})",
         "", "objects[1] (kits/Card): fields.99999999999999999999999: the object has no component"},
        {"a parameter missing", "kits/Card", R"("name": "Card")", "",
         "objects[1] (kits/Card): params: kits/Card needs the parameter 'stage'"},
        {"an unknown parameter", "kits/Card", R"("params": {"stage": "stage", "view": "stage"})",
         "", "objects[1] (kits/Card): params.view: kits/Card has no parameter 'view'"},
        {"a parameter without what the piece needs", "kits/Card", R"("params": {"stage": "plain"})",
         R"(, {"id": "plain", "parent": "stage"})",
         "objects[1] (kits/Card): params.stage: \"plain\" has no Tests.Assets.Probe, which "
         "kits/Card needs"},
        {"a piece's own fault", "kits/Broken", R"("name": "Card")", "",
         "objects[1] (kits/Broken): objects[0].components[0].fields.count: expected a whole "
         "number"},
        {"a missing piece", "kits/Missing", R"("name": "Card")", "",
         "objects[1] (kits/Missing): not found in the asset folders"},
        {"a parameter reached by index", "kits/IndexedParam", kParams, "",
         "(kits/IndexedParam): objects[0].components[0].fields.peer: object \"stage\" is a "
         "parameter: name its component by type"},
        {"an include cycle", "kits/LoopA", R"("name": "Card")", "",
         "template 'kits/LoopA' contains itself (kits/LoopA -> kits/LoopB -> kits/LoopA)"},
        {"piece keys on a plain object", "kits/Card", kParams, R"(, {"id": 3, "inside": {}})",
         "objects[2].inside: 'inside' belongs to an object made from a template"},
    };
    for (const Case& c : cases) {
        // The stage is objects[0], the card objects[1] and the first extra object objects[2],
        // which is where the indexes in the expected paths come from. The stage's Probe is what
        // lets it serve as the parameter.
        std::string text = std::string(R"({"objects": [
            {"id": "stage", "components": [{"type": "Tests.Assets.Probe"}]},
            {"id": "card", "parent": "stage", "template": ")") +
                           c.piece + "\", " + c.card + "}" + c.extra + "]}";
        assets_.Write("stages/L0_S02_Fence.json", text);
        // All cases share one file name, so the cache is emptied to have the text just written be
        // the one that is loaded.
        Resources::ClearCache();
        // Made anew for each case, so a message from an earlier case can't satisfy this one.
        LogCapture log;
        EXPECT_FALSE(Resources::Load("stages/L0_S02_Fence")) << c.what;
        EXPECT_TRUE(log.Contains(c.expected)) << c.what << ": " << log.Joined();
    }
}

// Covers two kinds of depth: includes nested 300 deep, which are loaded and instantiated, and a
// chain of 50000 parents in one asset, which is only parsed and checked.
TEST_F(PieceAssets, DeepIncludesAndLongParentChainsCostTheirLength) {
    // 300 pieces, each including the next: loaded once each, instantiated as one tree.
    const int depth = 300;
    for (int i = 0; i < depth; ++i) {
        // For i = 0 this adds an object 2 under object 1, made from "deep/p1". For i = 299 it is
        // empty, which ends the chain.
        std::string inner = i + 1 < depth ? R"(, {"id": 2, "parent": 1, "template": "deep/p)" +
                                                std::to_string(i + 1) + "\"}"
                                          : "";
        assets_.Write(
            "deep/p" + std::to_string(i) + ".json",
            R"({"objects": [{"id": 1, "name": "P)" + std::to_string(i) + "\"}" + inner + "]}");
    }
    TemplatePtr t = Resources::Load("deep/p0");
    ASSERT_TRUE(t);
    // Each piece adds one object: its second entry turns into the root of the next piece and isn't
    // counted again.
    EXPECT_EQ(t->objectCount(), static_cast<size_t>(depth));
    GameObject* top = t->Instantiate(world_);
    Transform* bottom = &top->transform();
    // Starts at 1 to count the top object itself; the loop then adds one for each step down.
    int levels = 1;
    while (bottom->childCount() > 0) {
        bottom = bottom->GetChild(0);
        ++levels;
    }
    EXPECT_EQ(levels, depth);
    // The includes give no name, so each object keeps the one its own piece wrote, and the lowest
    // is "P299".
    EXPECT_EQ(bottom->gameObject().name(), "P" + std::to_string(depth - 1));

    // A parent chain far deeper than a call stack is checked without recursion.
    nlohmann::json chain = nlohmann::json::array();
    for (int i = 0; i < 50000; ++i) {
        nlohmann::json o = {{"id", i}};
        // Object 0 stays the root; each other object hangs from the one before it, so the last has
        // 49999 ancestors.
        if (i > 0) o["parent"] = i - 1;
        chain.push_back(o);
    }
    std::string error;
    EXPECT_TRUE(Template::FromJson("chain.json", {{"objects", chain}}, nullptr, error)) << error;
}
