#pragma once
// What the game asks the device about itself: total memory in megabytes, the screen's size in
// pixels, whether the internet is reachable, and whether an app package can be launched.
//
// Memory comes from the machine (sysinfo), unless overridden: the command line's
// `--device-memory MB` wins over the settings' "device" block, which wins over the machine.
// The screen is the window's drawable size while a window runs (the window reports it each
// frame); headless it is the setting. Reachability is a setting (reachable by default).
//
// The settings are process-wide and read live, so a console line or a test that changes them
// changes what the next question gets. Every answer that differs from the previous one is one
// log line, the way a real device layer logs a change of connection.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/world.h"

namespace tr {

struct DeviceSettings {
    std::optional<int> memoryMb;  // none: the machine's own
    int screenWidth = 1920;       // headless screen
    int screenHeight = 1080;
    bool reachable = true;
    // Packages that can be launched; the store app by default.
    std::vector<std::string> installedApps = {"com.android.vending"};
    bool operator==(const DeviceSettings&) const = default;
};

// Reads {"memoryMb": N, "screenWidth": W, "screenHeight": H, "reachable": bool,
// "installedApps": ["..."]} over `out`; every key is optional. False, with `error` set and
// `out` unchanged, for an unknown key or a value out of range (memory 1..1048576 MB, screen
// 1..16384 pixels).
bool readDeviceSettings(const nlohmann::json& doc, DeviceSettings& out, std::string& error);
nlohmann::json writeDeviceSettings(const DeviceSettings& s);

class DeviceInfo : public WorldSystem {
  public:
    explicit DeviceInfo(World& world) : world_(world) {}
    static DeviceInfo& of(World& world) { return world.getOrAddSystem<DeviceInfo>(); }

    // The settings every world's device answers from (the app sets them from content).
    static DeviceSettings& settings();
    // `--device-memory MB`: wins over the settings. Reset with std::nullopt.
    static std::optional<int>& commandLineMemoryMb();
    // The machine's total memory in megabytes (sysinfo); 0 if the system will not say.
    static int machineMemoryMb();

    int systemMemorySize();  // megabytes
    bool internetReachable();
    int screenWidth();
    int screenHeight();
    // Whether `bundleID` has a launch intent on this device.
    bool isAppInstalled(const std::string& bundleID);

    // The window's drawable size, reported by the window each frame; 0 x 0 means none.
    void setDisplaySize(int width, int height);

  private:
    void note(const char* what, long long value, long long& last);

    World& world_;
    int displayW_ = 0, displayH_ = 0;
    long long lastMemory_ = -1, lastReach_ = -1, lastW_ = -1, lastH_ = -1;
};

}  // namespace tr
