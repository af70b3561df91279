// soundsynth: bakes a sound recipe (assets/sounds/<name>.json) into a WAV file at build time.
//
//   soundsynth <recipe.json> <out.wav>   bake one sound
//   soundsynth --describe <recipe.json>  print loudness and brightness over time
//   soundsynth --self-check              check the synthesiser itself
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "describe.h"
#include "recipe_parser.h"
#include "renderer.h"
#include "self_check.h"
#include "wav.h"

namespace {

// Returns 2 for a wrong command line, so a build script can tell it from the 1 that main returns
// for a failed run.
int Usage() {
    std::fprintf(stderr,
                 "usage: soundsynth <recipe.json> <out.wav>\n"
                 "       soundsynth --describe <recipe.json>\n"
                 "       soundsynth --self-check\n");
    return 2;
}

// The recipe is loaded and rendered before the output path is touched, so a recipe error leaves
// the directories and the WAV file as they were.
int Bake(const std::filesystem::path& recipe_file, const std::filesystem::path& wav_file) {
    soundsynth::Recipe recipe = soundsynth::LoadRecipe(recipe_file);
    std::vector<float> samples = soundsynth::Render(recipe);
    // A bare name such as out.wav has an empty parent path, and then there is no directory to
    // create.
    if (wav_file.has_parent_path()) std::filesystem::create_directories(wav_file.parent_path());
    soundsynth::WriteFileAtomically(wav_file,
                                    soundsynth::EncodeWav(samples, soundsynth::kSampleRate));
    return 0;
}

int Describe(const std::filesystem::path& recipe_file) {
    soundsynth::Recipe recipe = soundsynth::LoadRecipe(recipe_file);
    std::printf("%s: %s", recipe_file.string().c_str(),
                soundsynth::DescribeSound(soundsynth::Render(recipe), recipe.loop).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 2 && std::string(argv[1]) == "--self-check") {
            // Nonzero results become 1, since a raw value such as 256 could wrap to a successful 0
            // in the exit status.
            return soundsynth::RunSelfCheck() == 0 ? 0 : 1;
        }
        if (argc == 3 && std::string(argv[1]) == "--describe") return Describe(argv[2]);
        // A first argument with a leading dash is not taken as a recipe, so a mistyped option ends
        // in the usage text.
        if (argc == 3 && argv[1][0] != '-') return Bake(argv[1], argv[2]);
        return Usage();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "soundsynth: error: %s\n", error.what());
        return 1;
    }
}
