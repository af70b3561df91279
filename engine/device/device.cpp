/*
 * Keeps one process-wide device profile and answers memory and screen queries from it. The profile
 * is built from the system's meminfo file on first use; SetProfile and the Screen setters then
 * write into that same object, so the next read sees the change. Low-memory notices run through a
 * separate shared listener list.
 */
#include "engine/device/device.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace engine {
namespace {

DeviceProfile& Current() {
    static DeviceProfile profile = Device::FromSystem();
    return profile;
}

Listeners<void()>& LowMemoryListeners() {
    static Listeners<void()> listeners;
    return listeners;
}

}  // namespace

// Finds the line that starts with the field name and a colon, then turns its kB figure into whole
// MB, rounding down: "MemTotal: 2049000 kB" gives 2000. An unreadable file or an absent field
// gives -1.
int Device::ReadMeminfoMB(const std::string& path, const std::string& field) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field + ":", 0) != 0) continue;
        std::istringstream fields(line.substr(field.size() + 1));
        long long kb = 0;
        if (fields >> kb) return static_cast<int>(kb / 1024);
    }
    return -1;
}

DeviceProfile Device::FromSystem(const std::string& meminfoPath) {
    DeviceProfile p;
    p.meminfoPath = meminfoPath;
    int total = ReadMeminfoMB(meminfoPath, "MemTotal");
    // A failed read leaves the total at 0, which also turns off the cap in GetFreeMemoryMB.
    if (total > 0)
        p.totalMemoryMB = total;
    else
        Log::Warning("Could not read MemTotal from " + meminfoPath + "; memory is unknown");
    return p;
}

bool Device::ApplyScreenOption(DeviceProfile& profile, const std::string& value) {
    if (value == "phone") {
        profile.screenWidth = 1080;
        profile.screenHeight = 1920;
        return true;
    }
    if (value == "tablet") {
        profile.screenWidth = 1536;
        profile.screenHeight = 2048;
        return true;
    }
    int w = 0, h = 0;
    char x = 0, extra = 0;
    // The second %c catches trailing text: "800x600" converts three fields and passes, "800x600p"
    // converts four and is refused.
    if (std::sscanf(value.c_str(), "%d%c%d%c", &w, &x, &h, &extra) == 3 && (x == 'x' || x == 'X') &&
        w > 0 && h > 0 && w <= 16384 && h <= 16384) {
        profile.screenWidth = w;
        profile.screenHeight = h;
        return true;
    }
    return false;
}

DeviceProfile& Device::Profile() {
    return Current();
}
void Device::SetProfile(const DeviceProfile& profile) {
    Current() = profile;
}

int Device::GetFreeMemoryMB(std::string* error) {
    const DeviceProfile& p = Current();
    // Zero counts as an override, so a run can play a phone with no free memory.
    if (p.freeMemoryOverrideMB >= 0) return p.freeMemoryOverrideMB;
    const int available = ReadMeminfoMB(p.meminfoPath, "MemAvailable");
    if (available < 0) {
        if (error) *error = p.meminfoPath + " gives no MemAvailable";
        return -1;
    }
    // A profile that claims less memory than the machine has caps what is free.
    if (p.totalMemoryMB > 0 && available > p.totalMemoryMB) return p.totalMemoryMB;
    return available;
}

int Device::AddLowMemoryListener(std::function<void()> listener) {
    return LowMemoryListeners().Add(std::move(listener));
}

void Device::RemoveLowMemoryListener(int id) {
    LowMemoryListeners().Remove(id);
}

Subscription Device::SubscribeLowMemory(std::function<void()> listener) {
    return LowMemoryListeners().Subscribe(std::move(listener));
}

void Device::RaiseLowMemory() {
    LowMemoryListeners().Raise();
}

void Screen::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    Current().screenWidth = width;
    Current().screenHeight = height;
}

Rect Screen::playArea() {
    // Clamped on read because the screen may shrink after the strip is set: 300 reserved pixels on
    // a screen 200 high leave a play area of zero height.
    const float reserved = std::clamp<float>(Current().reservedBottom, 0.0f, float(height()));
    return {0, reserved, float(width()), float(height()) - reserved};
}

void Screen::SetReservedBottom(int pixels) {
    Current().reservedBottom = std::max(0, pixels);
}

}  // namespace engine
