/*
 * Renames a damaged file out of the way under a free, time-stamped name and takes its journal
 * files along under the same name. The main file goes first, so if its rename fails nothing has
 * changed and the error is handed back. A journal that cannot follow is logged and deleted.
 */
#include "engine/core/move_aside.h"

#include <array>
#include <ctime>
#include <string_view>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

bool PathExists(const fs::path& file) {
    std::error_code ignored;
    // symlink_status looks at the link itself, not its target. A lookup that fails, say for lack
    // of permission, reads as absent.
    return fs::exists(fs::symlink_status(file, ignored));
}

namespace {

std::string UtcTimestamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%S", &utc);
    return text.data();
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}
}  // namespace

std::optional<fs::path> MoveFileAside(const fs::path& file, std::string& error) {
    const fs::path base = WithSuffix(WithSuffix(file, ".corrupt-"), UtcTimestamp());
    fs::path target = base;
    // The stamp counts whole seconds, so a second move of the same file within one second gets
    // "-2", the next "-3". A stray "-wal" also makes a name count as taken.
    for (int n = 2; PathExists(target) || PathExists(WithSuffix(target, "-wal")); ++n)
        target = WithSuffix(WithSuffix(base, "-"), std::to_string(n));
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    for (std::string_view journal : {"-wal", "-shm"}) {
        const fs::path from = WithSuffix(file, journal);
        if (!PathExists(from)) continue;
        fs::rename(from, WithSuffix(target, journal), ec);
        if (ec) {
            // A leftover journal would be replayed into the new store; removing it is safer.
            Log::Warning("Could not move " + from.string() + " aside (" + ec.message() +
                         "); removing it");
            fs::remove(from, ec);
        }
    }
    return target;
}

}  // namespace engine
