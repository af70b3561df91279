/*
 * Turns a resource name into a file on disk, searching an ordered list of root folders where the
 * first match wins. Resolve runs CheckName on the text first, then looks under the roots in turn
 * and confirms with IsWithin that the file found, links followed, is still inside its root.
 * SetRoots swaps the shared list that RootList creates on first use.
 */
#include "engine/assets/asset_paths.h"

#include <cstdlib>

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::vector<fs::path> DefaultRoots() {
    std::vector<fs::path> roots;
    // When set, this folder comes before the built and source assets, so its files take their
    // place.
    if (const char* env = std::getenv("TIDYVALE_ASSETS")) roots.emplace_back(env);
    roots.emplace_back(TIDYVALE_BUILT_ASSETS);
    roots.emplace_back(TIDYVALE_SOURCE_ASSETS);
    return roots;
}

std::vector<fs::path>& RootList() {
    static std::vector<fs::path> roots = DefaultRoots();
    return roots;
}

// Shows a name in a log line without letting control characters through.
std::string Printable(std::string_view name) {
    std::string out;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Both paths are made canonical, which follows links, then compared part by part rather than as
// text: /data/assets2 is not within /data/assets. A path that cannot be resolved counts as
// outside.
bool IsWithin(const fs::path& root, const fs::path& candidate) {
    std::error_code ec;
    fs::path canonicalRoot = fs::weakly_canonical(root, ec);
    if (ec) return false;
    fs::path canonical = fs::weakly_canonical(candidate, ec);
    if (ec) return false;
    auto r = canonicalRoot.begin(), c = canonical.begin();
    for (; r != canonicalRoot.end(); ++r, ++c) {
        if (r->empty()) continue;  // trailing separator
        if (c == canonical.end() || *r != *c) return false;
    }
    return true;
}

}  // namespace

void AssetPaths::SetRoots(std::vector<fs::path> roots) {
    RootList() = std::move(roots);
}

const std::vector<fs::path>& AssetPaths::Roots() {
    return RootList();
}

std::string AssetPaths::CheckName(std::string_view name) {
    if (name.empty()) return "the name is empty";
    if (name.front() == '/') return "absolute paths are not resource names";
    // Read as unsigned so that UTF-8 bytes from 0x80 up pass; as signed chars they would be
    // negative and count as control characters.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) return "it contains a control character";
        if (c == '\\') return "it contains a backslash";
        if (c == ':') return "it contains a colon";
    }
    size_t start = 0;
    // The bound is <= so that a trailing slash is caught: for "art/" the second pass starts at 4,
    // the size, and finds an empty segment.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string_view segment = name.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (segment.empty()) return "it has an empty path segment";
        if (segment == "." || segment == "..") return "it has a '.' or '..' segment";
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return {};
}

std::optional<fs::path> AssetPaths::Resolve(std::string_view name, std::string_view extension,
                                            std::string* refusal) {
    std::string why = CheckName(name);
    if (!why.empty()) {
        Log::Error("Refused resource name '" + Printable(name) + "': " + why);
        if (refusal) *refusal = why;
        return std::nullopt;
    }
    std::string relative = std::string(name) + std::string(extension);
    for (const fs::path& root : RootList()) {
        fs::path candidate = root / relative;
        std::error_code ec;
        // The error code form reports a failed lookup without throwing, and the next root is
        // tried.
        if (!fs::is_regular_file(candidate, ec)) continue;
        // A link inside the tree must not lead out of it.
        if (!IsWithin(root, candidate)) {
            Log::Error("Refused resource name '" + Printable(name) +
                       "': it leads outside the asset folder");
            if (refusal) *refusal = "it leads outside the asset folder";
            return std::nullopt;
        }
        return candidate;
    }
    return std::nullopt;
}

}  // namespace engine
