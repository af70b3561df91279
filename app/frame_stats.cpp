#include "app/frame_stats.h"

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"

namespace app {

std::unique_ptr<FrameStats> FrameStats::Open(const std::string& path, std::string& error) {
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    if (!out) {
        error = "--frame-stats: cannot write '" + path + "': " + std::strerror(errno);
        return nullptr;
    }
    out << kHeader << '\n';
    return std::unique_ptr<FrameStats>(new FrameStats(path, std::move(out)));
}

FrameStats::FrameStats(std::string path, std::ofstream out)
    : path_(std::move(path)), out_(std::move(out)) {}

FrameStats::~FrameStats() {
    Close();
}

void FrameStats::Record(long long frame, int64_t tickUs, int64_t botUs, int64_t frameUs,
                        std::string_view stage) {
    // A name with a comma or quote would break the column; stage and scene names have none,
    // but quote one anyway rather than write a broken line.
    out_ << frame << ',' << tickUs << ',' << botUs << ',' << frameUs << ',';
    if (stage.find_first_of(",\"\n") == std::string_view::npos) {
        out_ << stage;
    } else {
        out_ << '"';
        for (char c : stage) out_ << (c == '"' ? "\"\"" : std::string_view(&c, 1));
        out_ << '"';
    }
    out_ << '\n';
}

bool FrameStats::Close() {
    if (closed_) return true;
    closed_ = true;
    out_.flush();
    const bool ok = static_cast<bool>(out_);
    out_.close();
    if (!ok) engine::Log::Error("Frame statistics could not be written to " + path_);
    return ok;
}

}  // namespace app
