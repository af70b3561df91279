/*
 * Registers the two test components and checks how JSON assets become templates and then objects
 * in a world. The registrations also serve other tests that use these components. Tests of the
 * template format pass text straight to the parser and read the refusal from an error string.
 * Tests of resource loading write files into a temporary asset folder, load them by name and read
 * refusals from the captured log. Together they cover field values, references, event calls,
 * layers, nested templates, refused names and loads spread over frames.
 */
#include "engine/assets/template.h"

#include <gtest/gtest.h>

#include "engine/core/layers.h"

#include "engine/assets/probe_component.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_event.h"
#include "engine/core/log.h"
#include "support/temp_assets.h"

using namespace engine;

namespace test_assets {

// The names given here are the keys an asset may use; a key that isn't bound is refused as an
// unknown field. awokeWithFields and calls are left out, so only the component's own code sets
// them. A method's parameter type decides which argument an asset must give: SetCount takes an int
// and refuses "x".
void Probe::Bind(ClassBuilder<Probe>& c) {
    c.Field("flag", &Probe::flag)
        .Field("count", &Probe::count)
        .Field("percentage", &Probe::percentage)
        .Field("label", &Probe::label)
        .Field("size", &Probe::size)
        .Field("offset", &Probe::offset)
        .Field("tint", &Probe::tint)
        .Field("mood", &Probe::mood)
        .Field("other", &Probe::other)
        .Field("peer", &Probe::peer)
        .Field("weights", &Probe::weights)
        .Field("targets", &Probe::targets)
        .Field("onDone", &Probe::onDone)
        .Method("Ping", &Probe::Ping)
        .Method("SetCount", &Probe::SetCount)
        .Method("Say", &Probe::Say)
        .Method("Toggle", &Probe::Toggle)
        .Method("Point", &Probe::Point);
}

// Base<Probe>() brings in everything bound for Probe, so an asset can set "count" on a LoudProbe
// or call its SetCount. Only the field that LoudProbe adds is bound here.
void LoudProbe::Bind(ClassBuilder<LoudProbe>& c) {
    c.Base<Probe>().Field("volume", &LoudProbe::volume);
}

}  // namespace test_assets

// Without registration the loader would refuse these types as unknown. Assets below name them both
// in full, "Tests.Assets.LoudProbe", and in short, "LoudProbe".
ENGINE_REGISTER(test_assets::Probe)
ENGINE_REGISTER(test_assets::LoudProbe)

using test_assets::LoudProbe;
using test_assets::Probe;

namespace {

// The text has to be well-formed JSON, since nlohmann's parse throws otherwise. Faults in the
// template itself give a null result and fill the error, which begins with the name passed in.
TemplatePtr Parse(const std::string& name, const std::string& text, std::string& error) {
    auto doc = nlohmann::json::parse(text);
    return Template::FromJson(name, doc, nullptr, error);
}

// Object 1 refers forward to object 2, and targets are given in three ways: by component index, by
// component type, and as the bare object for SetActive.
const char* kFullAsset = R"({"objects": [
  {"id": 1, "name": "Root", "position": [1, 2], "rotation": 90, "scale": 2,
   "components": [{"type": "Tests.Assets.Probe", "fields": {
      "flag": true, "count": 3, "percentage": 0.75, "label": "mud", "size": [4, 5],
      "offset": {"x": 1, "y": 2, "z": 3}, "tint": "#FF000080", "mood": "Busy",
      "other": {"object": 2}, "peer": {"object": 2}, "weights": [0.5, 1],
      "targets": [{"object": 1}, {"object": 2}, null],
      "onDone": [
        {"target": {"object": 1, "component": 0}, "method": "Ping"},
        {"target": {"object": 2, "component": "LoudProbe"}, "method": "SetCount", "arg": 7},
        {"target": {"object": 1, "component": 0}, "method": "Say", "arg": "hi"},
        {"target": {"object": 1, "component": 0}, "method": "Point", "arg": {"object": 2}},
        {"target": {"object": 2}, "method": "SetActive", "arg": false}
      ]}}]},
  {"id": 2, "name": "Child", "parent": 1, "tag": "Leaves", "layer": 3,
   "components": [{"type": "LoudProbe", "fields": {"volume": 0.5, "count": 1}}]}
]})";

}  // namespace

TEST(Template, SetsEveryFieldKindBeforeComponentsWake) {
    World world;
    std::string error;
    TemplatePtr t = Parse("stages/full.json", kFullAsset, error);
    ASSERT_TRUE(t) << error;
    GameObject* root = t->Instantiate(world);
    ASSERT_TRUE(root);
    auto* p = root->GetComponent<Probe>();
    GameObject* child =
        root->transform().GetChild(0) ? &root->transform().GetChild(0)->gameObject() : nullptr;
    ASSERT_TRUE(p && child);
    // Awake records whether count or label was already set. With 3 and "mud" in the asset, this is
    // true only if the fields were filled in before Awake ran.
    EXPECT_TRUE(p->awokeWithFields);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, 3);
    EXPECT_FLOAT_EQ(p->percentage, 0.75f);
    EXPECT_EQ(p->label, "mud");
    EXPECT_EQ(p->size, (Vec2{4, 5}));
    EXPECT_EQ(p->offset, (Vec3{1, 2, 3}));
    // The last two hex digits are the alpha: 80 is 128 of 255, about 0.502.
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(p->mood, test_assets::Mood::Busy);
    EXPECT_EQ(p->other.Get(), child);
    // The asset names only object 2 and no component; the field's type picks it, and a LoudProbe
    // fits a reference to a Probe.
    EXPECT_EQ(p->peer.Get(), child->GetComponent<LoudProbe>());
    EXPECT_EQ(p->weights, (std::vector<float>{0.5f, 1}));
    ASSERT_EQ(p->targets.size(), 3u);
    EXPECT_EQ(p->targets[0].Get(), root);
    // A null in the list keeps its place as an empty reference, so the list still has three items.
    EXPECT_FALSE(p->targets[2]);
    EXPECT_EQ(child->tag(), "Leaves");
    EXPECT_EQ(child->layer(), 3);
    // A single number for rotation turns about z, in degrees, and a single number for scale
    // applies to all three axes.
    EXPECT_NEAR(root->transform().localEulerAngles().z, 90, 1e-3f);
    EXPECT_EQ(root->transform().localScale(), (Vec3{2, 2, 2}));
    EXPECT_FLOAT_EQ(child->GetComponent<LoudProbe>()->volume, 0.5f);

    // The scene event calls, in order, with their arguments, on the right targets.
    p->onDone.Invoke();
    // Five calls are listed in the asset, but only three go to the root's Probe. SetCount goes to
    // the child's LoudProbe and SetActive to the child object itself, so neither shows up here.
    EXPECT_EQ(p->calls, (std::vector<std::string>{"Ping", "Say hi", "Point Child"}));
    EXPECT_EQ(child->GetComponent<LoudProbe>()->calls, (std::vector<std::string>{"SetCount 7"}));
    EXPECT_FALSE(child->activeSelf());
}

// One fault is enough to refuse the whole asset: the result is null and the error gives the path
// to the faulty key. The first table puts faults in a component's fields, the second in the
// structure around them.
TEST(Template, RefusesTheWholeAssetAndNamesTheJsonPath) {
    struct Case {
        const char* what;
        const char* fields;  // the fields of objects[1].components[0] (a LoudProbe)
        const char* expected;
    };
    const Case cases[] = {
        {"bad value", R"({"percentage": "lots"})",
         "stages/L0_S01_Gate.json: objects[1].components[0].fields.percentage: expected a number"},
        {"unknown field", R"({"percent": 1})",
         "objects[1].components[0].fields.percent: unknown field 'percent' of "
         "Tests.Assets.LoudProbe"},
        {"unknown method",
         R"({"onDone": [{"target": {"object": 1, "component": 0}, "method": "Pong"}]})",
         "objects[1].components[0].fields.onDone[0].method: unknown method 'Pong' of "
         "Tests.Assets.Probe"},
        {"wrong argument",
         R"({"onDone": [{"target": {"object": 1, "component": 0}, "method": "SetCount", "arg": "x"}]})",
         "fields.onDone[0].method: SetCount takes a whole-number argument"},
        {"missing object", R"({"other": {"object": 9}})",
         "fields.other: no object with id 9 in this asset"},
        {"reference of the wrong type", R"({"peer": {"object": 1, "component": 1}})",
         "fields.peer: object 1 has no component 1"},
        {"unknown enum name", R"({"mood": "Grumpy"})",
         "fields.mood: unknown value 'Grumpy' (one of: Calm Busy)"},
        {"bad list item", R"({"weights": [1, "x"]})", "fields.weights[1]: expected a number"},
    };
    for (const Case& c : cases) {
        // Ids start at 1 and list positions at 0, so the LoudProbe under test sits in objects[1]
        // but has id 2. Messages about a place use the position, while messages about a reference
        // use the id.
        std::string text =
            std::string(R"({"objects": [{"id": 1, "components": [{"type": "Tests.Assets.Probe"}]},
            {"id": 2, "parent": 1, "components": [{"type": "Tests.Assets.LoudProbe", "fields": )") +
            c.fields + "}]}]}";
        std::string error;
        EXPECT_FALSE(Parse("stages/L0_S01_Gate.json", text, error)) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    }

    // These are whole assets, since their faults lie outside a component's fields. In the ancestor
    // case object 1 names 2 as its parent and 2 names 1, so neither could ever be a root.
    const std::pair<const char*, const char*> structural[] = {
        {R"({"objects": [{"id": 1, "components": [{"type": "Nope"}]}]})",
         "objects[0].components[0].type: unknown component type 'Nope'"},
        {R"({"objects": [{"id": 1}, {"id": 1}]})", "objects[1].id: id 1 is used twice"},
        {R"({"objects": [{"id": 1, "parent": 2}, {"id": 2, "parent": 1}]})",
         "objects are their own ancestors"},
        {R"({"objects": [{"id": 1, "paernt": 2}]})", "objects[0].paernt: unknown key 'paernt'"},
        {R"({"things": []})", "objects: expected a list of objects"},
        {R"({"objects": [{"id": 1, "layer": "Gras"}]})",
         "objects[0].layer: no layer is called 'Gras' (the layers: Default, Tools, Grass, "
         "Magnified, Targets)"},
        {R"({"objects": [{"id": 1, "layer": 1.5}]})",
         "objects[0].layer: expected a layer: a whole number or a name"},
    };
    for (const auto& [text, expected] : structural) {
        std::string error;
        EXPECT_FALSE(Parse("a.json", text, error));
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

TEST(Template, LayersAreGivenByNumberOrByName) {
    std::string error;
    TemplatePtr t = Parse("a.json", R"({"objects": [{"id": 1, "name": "Bug", "layer": "Grass"},
        {"id": 2, "name": "Gun", "layer": 8}, {"id": 3, "name": "Lens", "layer": "Magnified"}]})",
                          error);
    ASSERT_TRUE(t) << error;
    World world;
    // The three objects have no parent, so there is no single root; InstantiateAll hands back all
    // of them in the order of the asset.
    const std::vector<GameObject*> made = t->InstantiateAll(world);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0]->layer(), Layers::kGrass);
    EXPECT_EQ(made[1]->layer(), Layers::kTools);
    EXPECT_EQ(made[2]->layer(), Layers::kMagnified);
    EXPECT_EQ(Layers::Name(Layers::kGrass), "Grass");
    // Layer 3 has no name, so its number is given as text.
    EXPECT_EQ(Layers::Name(3), "3");
}

TEST(Resources, LoadsNestedTemplatesAndRefusesNamesOutsideTheAssetRoot) {
    testing_support::TempAssets assets;
    assets.Write("parts/knob.json", R"({"objects": [{"id": 1, "name": "Knob",
        "components": [{"type": "Tests.Assets.Probe", "fields": {"count": 2}}]}]})");
    assets.Write("stages/door.json", R"({"objects": [{"id": 1, "name": "Door"},
        {"id": 2, "parent": 1, "template": "parts/knob", "name": "FrontKnob", "position": [1, 0]}]})");
    assets.Write("stages/loop.json", R"({"objects": [{"id": 1, "template": "stages/loop"}]})");
    World world;
    GameObject* door = Instantiate("stages/door");
    ASSERT_TRUE(door);
    // The include's name replaces the "Knob" that the piece gave its root, while the piece's count
    // of 2 stays.
    Transform* knob = door->transform().Find("FrontKnob");
    ASSERT_TRUE(knob);
    EXPECT_EQ(knob->gameObject().GetComponent<Probe>()->count, 2);
    EXPECT_EQ(knob->localPosition(), (Vec3{1, 0, 0}));

    LogCapture log;
    EXPECT_FALSE(Resources::Load("stages/loop"));
    EXPECT_TRUE(log.Contains("contains itself"));

    // Names that try to leave the asset folder never touch the file system.
    std::filesystem::create_directories(assets.root() / "..");
    // A valid template that really exists, so loading it would succeed if a bad name got through.
    // The refusal can't be mistaken for a missing file.
    std::ofstream(assets.root().parent_path() / "outside.json") << R"({"objects": [{"id": 1}]})";
    std::filesystem::create_symlink(assets.root().parent_path() / "outside.json",
                                    assets.root() / "link.json");
    // Some of these, such as "stages//door" and "./stages/door", would lead to an existing asset
    // as plain paths but are refused for how they are written. "link" is well written and is
    // refused for where its symlink leads.
    for (const char* bad : {"../outside", "/etc/passwd", "stages/../../outside", "stages//door",
                            "stages\\door", "./stages/door", "link"}) {
        // Cleared for each name, or the first refusal would satisfy the check for all the rest.
        log.Clear();
        EXPECT_FALSE(Resources::Load(bad)) << bad;
        EXPECT_TRUE(log.Contains("Refused resource name")) << bad << ": " << log.Joined();
    }
    // This file lies beside the temporary asset folder, not in it, so it is removed here by name.
    std::filesystem::remove(assets.root().parent_path() / "outside.json");
}

// Neither load is done when asked for or after one tick; both are done after the second, whether
// they succeeded or not.
TEST(Resources, AsyncLoadsFinishOverFramesAndReportFailures) {
    testing_support::TempAssets assets;
    assets.Write("a.json", R"({"objects": [{"id": 1, "name": "A"}]})");
    assets.Write(
        "broken.json",
        R"({"objects": [{"id": 1, "components": [{"type": "Tests.Assets.Probe", "fields": {"count": "x"}}]}]})");
    World world;
    auto ok = Resources::LoadAsync("a");
    auto bad = Resources::LoadAsync("broken");
    EXPECT_FALSE(ok->isDone);
    world.Tick(0.01);
    EXPECT_FALSE(ok->isDone);
    // In place before the tick that finishes the loads, since that is when the failure is logged.
    LogCapture log;
    world.Tick(0.01);
    ASSERT_TRUE(ok->isDone);
    ASSERT_TRUE(ok->asset);
    EXPECT_TRUE(bad->isDone);
    // A failed load also counts as done, so isDone alone doesn't tell success: the asset has to be
    // checked too.
    EXPECT_FALSE(bad->asset);
    EXPECT_TRUE(
        log.Contains("broken.json: objects[0].components[0].fields.count: expected a whole number"))
        << log.Joined();
    // A cached asset is ready at once.
    EXPECT_TRUE(Resources::LoadAsync("a")->isDone);
}
