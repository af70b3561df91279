#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/options.h"
#include "app/runner.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Decoded pictures are big blocks that live for a stage: take them straight from the
    // system, so they go back the moment a stage lets them go. (By default the C library
    // raises this limit after the first such block is freed, and later ones stay in the heap.)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    std::string error;
    auto options = app::ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "tidyvale: %s\n%s", error.c_str(), app::UsageText().c_str());
        return 2;
    }
    if (!options->help)
        if (auto problem = app::CheckFiles(*options)) {
            std::fprintf(stderr, "tidyvale: %s\n%s", problem->c_str(), app::UsageText().c_str());
            return 2;
        }
    if (options->help) {
        std::printf("%s", app::UsageText().c_str());
        return 0;
    }
    app::Runner runner(*options);
    const int status = runner.Run();
    if (status == app::Runner::kExitBadCommandLine)
        std::fprintf(stderr, "%s", app::UsageText().c_str());
    return status;
}
