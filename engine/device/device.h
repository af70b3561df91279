#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/listeners.h"
#include "engine/ui/rect.h"

namespace engine {

enum class Reachability { NotReachable, ViaCarrierData, ViaLocalArea };

// What the game may ask of the device. Read from the system on Linux, then overridden from
// the command line (--device, --memory, --offline) so tests can play any phone.
struct DeviceProfile {
    int screenWidth = 1080;
    int screenHeight = 1920;
    int totalMemoryMB = 0;                      // 0: not known
    int freeMemoryOverrideMB = -1;              // >= 0: report this instead of reading the system
    std::string meminfoPath = "/proc/meminfo";  // where free memory is read from
    Reachability reachability = Reachability::ViaLocalArea;
    int qualityLevel = 2;  // 0 lowest
    std::string model = "desktop";
    // Pixels along the bottom of the screen that something drawn over the game keeps for
    // itself (the ad banner): no play and no button belongs there.
    int reservedBottom = 0;
};

class Device {
  public:
    // Reads total memory from /proc/meminfo (or the given file, for tests).
    static DeviceProfile FromSystem(const std::string& meminfoPath = "/proc/meminfo");
    // Parses "phone", "tablet" or "WxH" into the screen size; false on a bad value.
    static bool ApplyScreenOption(DeviceProfile& profile, const std::string& value);

    static DeviceProfile& Profile();
    static void SetProfile(const DeviceProfile& profile);

    static int totalMemoryMB() { return Profile().totalMemoryMB; }
    // Memory the system could give the game now, in MB; -1 when the system does not say, with
    // the reason in `error` when given.
    static int GetFreeMemoryMB(std::string* error = nullptr);
    static Reachability reachability() { return Profile().reachability; }
    static int qualityLevel() { return Profile().qualityLevel; }
    static void SetQualityLevel(int level) { Profile().qualityLevel = level; }

    // Memory-pressure notices (the system's low-memory warning).
    static int AddLowMemoryListener(std::function<void()> listener);
    static void RemoveLowMemoryListener(int id);
    // A listener for as long as the subscription lives.
    [[nodiscard]] static Subscription SubscribeLowMemory(std::function<void()> listener);
    static void RaiseLowMemory();

    static int ReadMeminfoMB(const std::string& path, const std::string& field);
};

// The screen the game draws to, in pixels.
class Screen {
  public:
    static int width() { return Device::Profile().screenWidth; }
    static int height() { return Device::Profile().screenHeight; }
    static void SetSize(int width, int height);
    // Tall screens are phones; at most 1.6 high per unit of width is a tablet.
    static bool IsTablet() { return static_cast<float>(height()) / width() <= 1.6f; }

    // The whole screen, and the part of it the player can see and reach: the screen less
    // the strip kept at the bottom (DeviceProfile::reservedBottom). Pixels, origin bottom left.
    static Rect rect() { return {0, 0, float(width()), float(height())}; }
    static Rect playArea();
    static void SetReservedBottom(int pixels);
};

}  // namespace engine
