#include "app/screenshots.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/render/render_target.h"

namespace app {

namespace {
// Times compared with a little slack: a virtual clock that adds 1/90 s a frame lands on
// 2.0 s a hair early or late.
constexpr double kSlack = 1e-6;
}  // namespace

ScreenshotSchedule::ScreenshotSchedule(double every, std::vector<double> at)
    : every_(every), at_(std::move(at)) {
    std::sort(at_.begin(), at_.end());
    at_.erase(std::unique(at_.begin(), at_.end()), at_.end());
}

std::vector<std::string> ScreenshotSchedule::Due(double time) {
    std::vector<std::string> due;
    char name[64];
    if (every_ > 0 && time + kSlack >= every_ * (taken_ + 1)) {
        // After a long frame the number still says which period it shows: shots it jumped
        // over are skipped rather than saved as copies of this picture.
        while (time + kSlack >= every_ * (taken_ + 1)) ++taken_;
        std::snprintf(name, sizeof name, "shot_%04d.png", taken_);
        due.emplace_back(name);
    }
    while (!at_.empty() && time + kSlack >= at_.front()) {
        std::snprintf(name, sizeof name, "at_%.2fs.png", at_.front());
        due.emplace_back(name);
        at_.erase(at_.begin());
    }
    return due;
}

bool ScreenshotSchedule::AnyDue(double time) const {
    return (every_ > 0 && time + kSlack >= every_ * (taken_ + 1)) ||
           (!at_.empty() && time + kSlack >= at_.front());
}

ScreenshotTaker::ScreenshotTaker(std::filesystem::path dir, ScreenshotSchedule schedule)
    : dir_(std::move(dir)), schedule_(std::move(schedule)) {}

bool ScreenshotTaker::Prepare() {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    ready_ = !ec && std::filesystem::is_directory(dir_);
    if (!ready_)
        engine::Log::Error("No screenshots: the folder " + dir_.string() + " cannot be made (" +
                           (ec ? ec.message() : std::string("not a folder")) + ")");
    return ready_;
}

void ScreenshotTaker::AfterFrame(double time, engine::RenderTarget* target) {
    if (!ready_) return;
    const std::vector<std::string> due = schedule_.Due(time);
    if (due.empty()) return;
    if (!target) {
        if (!reportedNoTarget_)
            engine::Log::Error("No screenshots: nothing is being drawn in this run");
        reportedNoTarget_ = true;
        return;
    }
    for (const std::string& name : due) {
        const std::filesystem::path file = dir_ / name;
        if (target->SavePng(file)) {
            ++saved_;
            engine::Log::Info("Screenshot " + file.string());
        }
    }
}

}  // namespace app
