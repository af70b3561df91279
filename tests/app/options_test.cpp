/*
 * Covers the path of the command line before a run starts. ParseOptions turns arguments into
 * Options or returns nothing and fills an error text, CheckFiles then looks at the paths on disk,
 * and ReplayArguments turns Options back into shell words. The refusal tests compare only a piece
 * of each message, so wording around that piece can change freely. The first two work in memory;
 * the file test builds its own temporary folder.
 */
#include "app/options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {
// argv needs writable char pointers, so args is taken by value and the pointers lead into that
// copy. They are valid only until Parse returns. Slot 0 holds a program name, as in a real argv,
// so the options start at index 1.
std::optional<app::Options> Parse(std::vector<std::string> args, std::string& error) {
    std::vector<char*> argv;
    static std::string name = "tidyvale";
    argv.push_back(name.data());
    for (auto& a : args) argv.push_back(a.data());
    return app::ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
}
}  // namespace

TEST(Options, ReadsEveryFlag) {
    std::string error;
    // Flags without a value, such as --headless and --offline, stand between flags that take one,
    // so a parser that consumed one word too many or too few would fail on what follows.
    auto o = Parse({"--headless",
                    "--frames",
                    "10",
                    "--seconds",
                    "2.5",
                    "--data-dir",
                    "/tmp/x",
                    "--device",
                    "tablet",
                    "--memory",
                    "3072",
                    "--offline",
                    "--ad-fill",
                    "0.25",
                    "--input",
                    "in.txt",
                    "--log",
                    "--screenshot-dir",
                    "shots",
                    "--screenshot-every",
                    "0.5",
                    "--screenshot-at",
                    "1,2.5",
                    "--autoplay",
                    "--stop-after-stages",
                    "3"},
                   error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 10);
    EXPECT_DOUBLE_EQ(o->seconds, 2.5);
    EXPECT_EQ(o->dataDir, "/tmp/x");
    EXPECT_EQ(o->device, "tablet");
    EXPECT_EQ(o->memoryMB, 3072);
    EXPECT_TRUE(o->offline);
    EXPECT_EQ(o->adFill, "0.25");
    // One argument carries the whole list, split at the commas.
    EXPECT_EQ(o->screenshotAt, (std::vector<double>{1, 2.5}));
    EXPECT_EQ(o->stopAfterStages, 3);
}

TEST(Options, RefusesBadValues) {
    // The nan and inf rows matter because the C library's number parsing accepts those words, and
    // nan compares false with any limit, so a plain range check can let it through. 4294967296 is
    // 2 to the power 32 and would become 0 if cut to 32 bits; the value of twenty nines does not
    // fit in 64 bits either.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-3"}, "not a whole number"},
        {{"--seconds", "soon"}, "not a number"},
        {{"--screenshot-every", "0"}, "not a positive number"},
        {{"--screenshot-at", "1,x"}, "'x' is not a time"},
        {{"--memory", "0"}, "expected megabytes"},
        {{"--ad-fill", "1.5"}, "'1.5' is not always, never or a rate"},
        {{"--ad-fill", "sometimes"}, "'sometimes' is not always"},
        {{"--fly"}, "unknown option '--fly'"},
        {{"--seconds", "nan"}, "not a number"},
        {{"--seconds", "inf"}, "not a number"},
        {{"--ad-fill", "nan"}, "'nan' is not always"},
        {{"--screenshot-every", "nan"}, "not a positive number"},
        {{"--screenshot-every", "1e-9"}, "less than 0.01 s"},
        {{"--screenshot-at", "1,nan"}, "'nan' is not a time"},
        {{"--stop-after-stages", "4294967296"}, "is more than 2147483647"},
        {{"--stop-at-level", "99999999999999999999"}, "not a whole number"},
        {{"--scene", "99999999999999999999"}, "is no build index"},
        {{"--device", "huge"}, "'huge' is not phone, tablet or WxH"},
        {{"--record"}, "--record needs a value"},
        {{"--headless", "--record", "session.txt"}, "a headless run takes no input"},
    };
    for (const auto& [args, expected] : cases) {
        // A new string for each case, so a message from the case before cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(Parse(args, error));
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

// A recording ends with the command that replays it: the options that shape the game, each
// value one word for the shell.
TEST(Options, ReplayArgumentsNameWhatShapesTheGame) {
    app::Options o;
    o.device = "tablet";
    o.memoryMB = 2048;
    o.offline = true;
    o.adFill = "0.5";
    o.scene = "Gallery";
    o.assetsDir = "/tmp/my assets/it's";
    o.dataDir = "/home/player";  // the replay names its own copy
    o.autoplay = true;           // the bot's pointer is in the recording
    // The space and the quote force the path into single quotes. A single quote cannot be escaped
    // inside such quotes, so the text closes them, adds \' and opens them again: it's becomes
    // it'\''s. Values that need no quoting stay bare.
    EXPECT_EQ(app::ReplayArguments(o),
              " --device tablet --memory 2048 --offline --ad-fill 0.5 --scene Gallery"
              " --assets '/tmp/my assets/it'\\''s'");
    EXPECT_EQ(app::ReplayArguments(app::Options{}), "");
}

TEST(Options, DrawingEveryHeadlessFrameIsAsked) {
    std::string error;
    auto o = Parse({"--headless"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_FALSE(o->drawEveryFrame);
    o = Parse({"--headless", "--draw-every-frame"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->drawEveryFrame);
}

// What the options name must be what they say: a readable file of sensible size for --input,
// a folder for --assets and --data-dir.
TEST(Options, FilesAndFoldersAreCheckedBeforeTheRun) {
    namespace fs = std::filesystem;
    // The process id keeps parallel test processes apart.
    const fs::path dir =
        fs::temp_directory_path() / ("tidyvale-options-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the checks read it.
    std::ofstream(dir / "script.txt") << "0.5 tap 10 10\n";
    std::ofstream(dir / "file") << "x";
    struct Case {
        app::Options options;
        const char* said;  // empty: accepted
    };
    // Starts from default options and changes only what a row is about, so a complaint can come
    // only from that change.
    auto with = [](auto set) {
        app::Options o;
        set(o);
        return o;
    };
    // /dev/zero exists and can be read, but it is no regular file and reading it would never end.
    // A missing folder is refused for assetsDir yet accepted for dataDir.
    const Case cases[] = {
        {with([&](app::Options& o) { o.inputFile = (dir / "script.txt").string(); }), ""},
        {with([&](app::Options& o) { o.inputFile = dir.string(); }), "is not a file"},
        {with([&](app::Options& o) { o.inputFile = "/dev/zero"; }), "is not a file"},
        {with([&](app::Options& o) { o.inputFile = (dir / "missing").string(); }), "is not a file"},
        {with([&](app::Options& o) { o.assetsDir = (dir / "missing").string(); }),
         "is not a folder"},
        {with([&](app::Options& o) { o.assetsDir = dir.string(); }), ""},
        {with([&](app::Options& o) { o.dataDir = (dir / "file").string(); }), "is not a folder"},
        {with([&](app::Options& o) { o.dataDir = (dir / "new").string(); }), ""},
        {with([&](app::Options& o) { o.recordFile = (dir / "session.txt").string(); }), ""},
        {with([&](app::Options& o) { o.recordFile = dir.string(); }), "is a folder"},
        {with([&](app::Options& o) {
             o.inputFile = (dir / "script.txt").string();
             // The extra "." makes the two strings differ while they name the same file, so
             // comparing the text alone would miss the clash.
             o.recordFile = (dir / "." / "script.txt").string();
         }),
         "is the --input it would overwrite"},
    };
    for (const auto& c : cases) {
        auto problem = app::CheckFiles(c.options);
        if (*c.said == '\0')
            EXPECT_FALSE(problem) << *problem;
        else
            EXPECT_TRUE(problem && problem->find(c.said) != std::string::npos)
                << (problem ? *problem : "accepted") << ", expected " << c.said;
    }
    fs::remove_all(dir);
}
