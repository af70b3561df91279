/*
 * Turns the JSON text of a recipe into a checked Recipe, or throws a RecipeError that names the
 * file, the place in the JSON and the problem. LoadRecipe reads the file and hands its text to
 * ParseRecipe, which wraps the document in a Node and passes child Nodes down to one parse
 * function for each kind of object. Each Node carries its own path, so a check deep inside can
 * report where it failed. Parsing stops at the first problem. The sound's duration and loop flag
 * are read before its layers, because the layer checks depend on them.
 */
#include "recipe_parser.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

namespace soundsynth {
namespace {

using nlohmann::json;

// The ceiling for the duration and for each time given in a recipe. At 44100 samples a second it
// makes 1323000 samples, well within an int.
constexpr double kMaxSeconds = 30.0;
constexpr double kLowestHz = 1.0;
// Kept below kNyquist because the oscillator gives silence for a tone at or above it.
constexpr double kHighestHz = kNyquist - 1.0;

std::string Describe(const json& value) {
    std::string text = value.dump();
    // Cuts long values to 37 characters and three dots, so a whole array pasted in the wrong place
    // does not flood the message.
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

std::string FormatNumber(double value) {
    std::ostringstream out;
    // The stream drops trailing zeros, so a limit prints as 0.95 where std::to_string would give
    // 0.950000.
    out << value;
    return out.str();
}

// A JSON value together with where it sits in the recipe, so every complaint can name it.
class Node {
  public:
    Node(const json& value, std::string path, const std::string& source)
        : value_(value), path_(std::move(path)), source_(source) {}

    // Being marked noreturn lets callers such as ParseWave end with Fail and no return value. The
    // root has an empty path, which is shown as "/".
    [[noreturn]] void Fail(const std::string& problem) const {
        throw RecipeError(source_, path_.empty() ? "/" : path_, problem);
    }

    const json& value() const { return value_; }
    const std::string& path() const { return path_; }

    // Gives false when the value is not an object, as well as when the key is absent.
    bool Has(std::string_view key) const { return value_.contains(key); }

    Node operator[](std::string_view key) const {
        std::string child_path = path_ + "/" + std::string(key);
        if (!value_.contains(key)) {
            // A missing key has no place of its own, so the complaint carries the path of the
            // object that should hold it.
            Node(value_, path_, source_).Fail("missing required key \"" + std::string(key) + "\"");
        }
        return Node(value_.at(std::string(key)), child_path, source_);
    }

    Node Item(std::size_t index) const {
        return Node(value_.at(index), path_ + "/" + std::to_string(index), source_);
    }

    // Misspelt keys would otherwise be ignored without a word.
    void ExpectObject(std::initializer_list<std::string_view> allowed) const {
        // Checked first, because the loop below reads keys and would make no sense for an array or
        // a plain value.
        if (!value_.is_object()) Fail("expected an object, got " + Describe(value_));
        for (const auto& [key, item] : value_.items()) {
            // A "comment" key may stand in each object checked here, with a value of whatever
            // type.
            if (key == "comment") continue;
            if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
                std::string list;
                for (std::string_view name : allowed) {
                    list += (list.empty() ? "" : ", ") + std::string(name);
                }
                // The path points at the odd key itself: a misspelt "gian" in the first layer is
                // reported at /layers/0/gian.
                Node(item, path_ + "/" + key, source_)
                    .Fail("unknown key (expected one of: " + list + ", comment)");
            }
        }
    }

    std::size_t ArraySize() const {
        if (!value_.is_array()) Fail("expected an array, got " + Describe(value_));
        return value_.size();
    }

    // Both limits are allowed values. Whole numbers are accepted too and come back as double.
    double Number(double min, double max) const {
        if (!value_.is_number()) Fail("expected a number, got " + Describe(value_));
        double number = value_.get<double>();
        if (number < min || number > max) {
            Fail("must be between " + FormatNumber(min) + " and " + FormatNumber(max) + ", got " +
                 FormatNumber(number));
        }
        return number;
    }

    double PositiveNumber(double max) const {
        // Zero needs its own test because Number(0, max) would let it through. A value that is not
        // a number skips this and gets its complaint from Number.
        if (value_.is_number() && value_.get<double>() <= 0.0) {
            Fail("must be above 0, got " + FormatNumber(value_.get<double>()));
        }
        return Number(0.0, max);
    }

    std::string String() const {
        if (!value_.is_string()) Fail("expected a string, got " + Describe(value_));
        return value_.get<std::string>();
    }

    bool Bool() const {
        if (!value_.is_boolean()) Fail("expected true or false, got " + Describe(value_));
        return value_.get<bool>();
    }

  private:
    // Both references point at data owned by the caller, so a Node must not outlive the JSON
    // document or the source string. Only the path is its own copy.
    const json& value_;
    std::string path_;
    const std::string& source_;
};

double OptionalNumber(const Node& object, std::string_view key, double fallback, double min,
                      double max) {
    // The fallback applies only when the key is absent and is not checked against the limits. A
    // key that is present but null fails as not a number.
    return object.Has(key) ? object[key].Number(min, max) : fallback;
}

Wave ParseWave(const Node& node) {
    std::string name = node.String();
    if (name == "sine") return Wave::kSine;
    if (name == "square") return Wave::kSquare;
    if (name == "triangle") return Wave::kTriangle;
    if (name == "saw") return Wave::kSaw;
    if (name == "noise") return Wave::kNoise;
    node.Fail("unknown wave \"" + name + "\" (expected sine, square, triangle, saw or noise)");
}

// A frequency: a number, or breakpoints [[seconds, hz], ...] with rising times.
Curve ParseFrequency(const Node& node, double min_hz) {
    Curve curve;
    // Geometric glides divide one value by another, so each point must be above zero. The callers
    // see to that with a min_hz of 1 for layers and 10 for filters.
    curve.geometric = true;
    if (node.value().is_number()) {
        // One plain number becomes a single point at time 0, which Curve::IsConstant counts as
        // constant. An array with one point counts the same.
        curve.points.emplace_back(0.0, node.Number(min_hz, kHighestHz));
        return curve;
    }
    std::size_t count = node.ArraySize();
    if (count == 0) node.Fail("needs at least one [seconds, hz] point");
    for (std::size_t i = 0; i < count; ++i) {
        Node point = node.Item(i);
        if (point.ArraySize() != 2) point.Fail("expected a [seconds, hz] pair");
        double seconds = point.Item(0).Number(0.0, kMaxSeconds);
        double hz = point.Item(1).Number(min_hz, kHighestHz);
        // Equal times are allowed and make a jump: [[0, 200], [0.5, 200], [0.5, 400], [1, 400]]
        // holds 200 Hz up to half a second and 400 Hz from there on.
        if (!curve.points.empty() && seconds < curve.points.back().first) {
            point.Item(0).Fail("times must not go backwards");
        }
        curve.points.emplace_back(seconds, hz);
    }
    return curve;
}

Envelope ParseEnvelope(const Node& node) {
    Envelope envelope;
    // Without this test a plain string here would be reported as missing the key "type", since Has
    // gives false for a value that is not an object.
    if (!node.value().is_object()) node.Fail("expected an object, got " + Describe(node.value()));
    // The type is read before the keys are checked because it decides which keys are allowed:
    // "sustain" is fine for adsr but unknown for exp.
    std::string type = node["type"].String();
    if (type == "none") {
        node.ExpectObject({"type"});
    } else if (type == "adsr") {
        node.ExpectObject({"type", "attack", "decay", "sustain", "release"});
        envelope.kind = EnvelopeKind::kAdsr;
        envelope.attack = OptionalNumber(node, "attack", 0.0, 0.0, kMaxSeconds);
        // Zero is fine here: AttackDecaySustain then skips the decay branch and its division, and
        // goes from the attack straight to the sustain level.
        envelope.decay = OptionalNumber(node, "decay", 0.0, 0.0, kMaxSeconds);
        // Defaults to full level, so an adsr envelope that gives only an attack rises and then
        // holds.
        envelope.sustain = OptionalNumber(node, "sustain", 1.0, 0.0, 1.0);
        envelope.release = OptionalNumber(node, "release", 0.0, 0.0, kMaxSeconds);
    } else if (type == "exp") {
        node.ExpectObject({"type", "attack", "decay"});
        envelope.kind = EnvelopeKind::kExp;
        envelope.attack = OptionalNumber(node, "attack", 0.0, 0.0, kMaxSeconds);
        // Must be above zero because EnvelopeGain divides by it in the exponential case. It has no
        // default, unlike the adsr decay.
        envelope.decay = node["decay"].PositiveNumber(kMaxSeconds);
    } else {
        node["type"].Fail("unknown envelope \"" + type + "\" (expected none, adsr or exp)");
    }
    return envelope;
}

FilterSpec ParseFilter(const Node& node) {
    node.ExpectObject({"type", "cutoff", "q"});
    FilterSpec filter;
    std::string type = node["type"].String();
    if (type == "lowpass") {
        filter.kind = FilterKind::kLowPass;
    } else if (type == "highpass") {
        filter.kind = FilterKind::kHighPass;
    } else if (type == "bandpass") {
        filter.kind = FilterKind::kBandPass;
    } else {
        node["type"].Fail("unknown filter \"" + type +
                          "\" (expected lowpass, highpass or bandpass)");
    }
    // The lower limit matches the clamp in Filter::Process. Its upper clamp is tighter, so a
    // cutoff of 21000 Hz is accepted here but filtered as 19845 Hz.
    filter.cutoff = ParseFrequency(node["cutoff"], 10.0);
    // The default comes from FilterSpec itself. The lower limit keeps 1 / q in Filter::Process at
    // 10 or less.
    filter.q = OptionalNumber(node, "q", filter.q, 0.1, 50.0);
    return filter;
}

std::vector<FilterSpec> ParseFilters(const Node& node) {
    std::vector<FilterSpec> filters;
    // A single filter may be written without an array around it. An empty array is accepted and
    // means no filters.
    if (node.value().is_object()) {
        filters.push_back(ParseFilter(node));
        return filters;
    }
    std::size_t count = node.ArraySize();
    for (std::size_t i = 0; i < count; ++i) filters.push_back(ParseFilter(node.Item(i)));
    return filters;
}

Tremolo ParseTremolo(const Node& node) {
    node.ExpectObject({"rate", "depth", "wave"});
    Tremolo tremolo;
    tremolo.rate = node["rate"].PositiveNumber(1000.0);
    // Required, like the rate, and at most 1, so a gain that dips by this share reaches zero at
    // the lowest.
    tremolo.depth = node["depth"].Number(0.0, 1.0);
    if (node.Has("wave")) tremolo.wave = ParseWave(node["wave"]);
    return tremolo;
}

Repeat ParseRepeat(const Node& node) {
    node.ExpectObject(
        {"count", "interval", "jitter", "gain_step", "gain_jitter", "pitch_jitter", "semitones"});
    Repeat repeat;
    Node count = node["count"];
    // Tests how the number is written: 3 passes, while 3.0 is read as floating point and refused.
    if (!count.value().is_number_integer()) count.Fail("expected a whole number");
    // The range is checked on the double before the cast, so a huge count is refused and cannot
    // overflow the int.
    repeat.count = static_cast<int>(count.Number(1, 1000));
    repeat.interval = OptionalNumber(node, "interval", 0.0, 0.0, kMaxSeconds);
    repeat.jitter = OptionalNumber(node, "jitter", 0.0, 0.0, kMaxSeconds);
    repeat.gain_step = OptionalNumber(node, "gain_step", 1.0, 0.0, 4.0);
    repeat.gain_jitter = OptionalNumber(node, "gain_jitter", 0.0, 0.0, 1.0);
    repeat.pitch_jitter = OptionalNumber(node, "pitch_jitter", 0.0, 0.0, 48.0);
    if (node.Has("semitones")) {
        Node list = node["semitones"];
        std::size_t size = list.ArraySize();
        // Leaving the key out means no offsets. An empty list is refused, as it would give the
        // events nothing to take in turn.
        if (size == 0) list.Fail("needs at least one offset");
        for (std::size_t i = 0; i < size; ++i) {
            repeat.semitones.push_back(list.Item(i).Number(-48.0, 48.0));
        }
    }
    return repeat;
}

std::vector<Partial> ParsePartials(const Node& node) {
    std::vector<Partial> partials;
    std::size_t count = node.ArraySize();
    // In a Layer an empty list stands for the plain oscillator, so an empty array in the recipe is
    // refused and cannot quietly mean that.
    if (count == 0) node.Fail("needs at least one [ratio, gain] pair");
    for (std::size_t i = 0; i < count; ++i) {
        Node pair = node.Item(i);
        if (pair.ArraySize() != 2) pair.Fail("expected a [ratio, gain] pair");
        partials.push_back({pair.Item(0).PositiveNumber(64.0), pair.Item(1).Number(0.0, 10.0)});
    }
    return partials;
}

// A looping layer that spans the loop must come round to where it began.
void CheckLoopsCleanly(const Node& node, const Layer& layer, const Recipe& recipe) {
    // Layers that start late, repeat or end early are exempt, since they are not made periodic.
    if (!SpansWholeLoop(layer, recipe)) return;
    if (layer.envelope.kind != EnvelopeKind::kNone) {
        node["envelope"].Fail(
            "a layer that spans a loop cannot have an envelope (it would jump at the loop "
            "point); use repeat for events inside a loop");
    }
    // An unset frequency counts as constant, so white noise passes. When this fails the key must
    // be present, and node["freq"] can name it.
    if (!layer.freq.IsConstant()) {
        node["freq"].Fail("a layer that spans a loop needs a constant frequency");
    }
    for (std::size_t i = 0; i < layer.filters.size(); ++i) {
        const Curve& cutoff = layer.filters[i].cutoff;
        double begin = cutoff.At(0.0);
        // Judged at the loop's end, not at the last point: a cutoff going from 500 to 2000 Hz over
        // 4 seconds is at 1000 Hz when a 2 second loop ends, and so fails.
        double end = cutoff.At(recipe.duration);
        // The tolerance is relative, one millionth of a hertz at 1000 Hz, which forgives rounding
        // in the geometric glide but not a real difference.
        if (std::abs(begin - end) > 1e-9 * begin) {
            // The filter may be a single object or an array. Only the array form has an index in
            // its path, such as /layers/0/filter/1/cutoff.
            Node filter = node.Has("filter") && node["filter"].value().is_array()
                              ? node["filter"].Item(i)
                              : node["filter"];
            filter["cutoff"].Fail("in a loop the cutoff must end where it starts (" +
                                  FormatNumber(begin) + " Hz vs " + FormatNumber(end) + " Hz)");
        }
    }
}

// Reads the recipe's duration and loop flag, so both must be filled in before the first call.
Layer ParseLayer(const Node& node, const Recipe& recipe) {
    node.ExpectObject({"wave", "freq", "duty", "partials", "start", "length", "gain", "envelope",
                       "filter", "tremolo", "repeat"});
    Layer layer;
    layer.wave = ParseWave(node["wave"]);
    bool noise = layer.wave == Wave::kNoise;
    if (node.Has("freq")) {
        layer.freq = ParseFrequency(node["freq"], kLowestHz);
    } else if (!noise) {
        node.Fail("missing required key \"freq\" (only noise may leave it out)");
    }
    if (node.Has("duty")) {
        // A duty on another wave would have no effect, so it is refused and not ignored.
        if (layer.wave != Wave::kSquare) node["duty"].Fail("only a square wave has a duty cycle");
        layer.duty = node["duty"].Number(0.05, 0.95);
    }
    if (node.Has("partials")) {
        if (noise) node["partials"].Fail("noise has no partials");
        layer.partials = ParsePartials(node["partials"]);
    }
    layer.start = OptionalNumber(node, "start", 0.0, 0.0, kMaxSeconds);
    // Such a layer could not be heard, and an event without its own length would last zero or
    // fewer seconds by EventSeconds.
    if (layer.start >= recipe.duration) {
        node["start"].Fail("starts at or after the end of the sound (" +
                           FormatNumber(recipe.duration) + " s)");
    }
    // Left unset when absent, so that EventSeconds picks the length from the envelope or the rest
    // of the sound.
    if (node.Has("length")) layer.length = node["length"].PositiveNumber(kMaxSeconds);
    layer.gain = OptionalNumber(node, "gain", 1.0, 0.0, 10.0);
    if (node.Has("envelope")) layer.envelope = ParseEnvelope(node["envelope"]);
    if (node.Has("filter")) layer.filters = ParseFilters(node["filter"]);
    if (node.Has("tremolo")) layer.tremolo = ParseTremolo(node["tremolo"]);
    if (node.Has("repeat")) layer.repeat = ParseRepeat(node["repeat"]);
    // Comes last because it looks at the start, length, envelope, filters and repeat together.
    CheckLoopsCleanly(node, layer, recipe);
    return layer;
}

}  // namespace

// Builds one line such as "a.json: /layers/0/gain: must be between 0 and 10, got 12", and keeps
// the path apart as well.
RecipeError::RecipeError(const std::string& source, const std::string& json_path,
                         const std::string& problem)
    : std::runtime_error(source + ": " + json_path + ": " + problem), json_path_(json_path) {}

Recipe ParseRecipe(const std::string& json_text, const std::string& source) {
    json document;
    try {
        document = json::parse(json_text);
    } catch (const json::parse_error& error) {
        // Broken JSON has no usable path, so the error is placed at the root and the parser's own
        // message says where the text went wrong.
        throw RecipeError(source, "/", std::string("not valid JSON: ") + error.what());
    }
    Node root(document, "", source);
    root.ExpectObject({"duration", "peak", "loop", "seed", "layers"});
    Recipe recipe;
    recipe.name = source;
    recipe.duration = root["duration"].PositiveNumber(kMaxSeconds);
    recipe.peak = OptionalNumber(root, "peak", recipe.peak, 0.01, 1.0);
    if (root.Has("loop")) recipe.loop = root["loop"].Bool();
    if (root.Has("seed")) {
        Node seed = root["seed"];
        // Refuses -1 and 1.5. The seed does not go through Number, because a double cannot hold
        // each 64-bit value exactly above 2^53.
        if (!seed.value().is_number_unsigned()) seed.Fail("expected a whole number 0 or above");
        recipe.seed = seed.value().get<std::uint64_t>();
    }
    Node layers = root["layers"];
    std::size_t count = layers.ArraySize();
    if (count == 0) layers.Fail("needs at least one layer");
    for (std::size_t i = 0; i < count; ++i) {
        // The recipe passed along is still being built: its own settings are complete, but its
        // list holds only the layers before this one.
        recipe.layers.push_back(ParseLayer(layers.Item(i), recipe));
    }
    return recipe;
}

Recipe LoadRecipe(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw RecipeError(file.string(), "/", "cannot open the file");
    std::ostringstream text;
    // An empty file leaves the text empty, which ParseRecipe then reports as not valid JSON.
    text << in.rdbuf();
    return ParseRecipe(text.str(), file.string());
}

}  // namespace soundsynth
