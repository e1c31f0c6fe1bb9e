/*
 * Answers the game's questions about memory, screen, network and installed apps from process-wide
 * settings, which are read from and written to JSON. Memory can be overridden from the command
 * line and otherwise falls back to the real machine, while a display size set on the object
 * outranks the configured one. Values are worked out again on each query, so a settings change
 * shows at the next call, and the numeric ones are logged only when they differ from the last
 * answer.
 */
#include "platform/sdk/device_info.h"

#include <sys/sysinfo.h>

#include <algorithm>

#include "platform/kernel/log.h"

namespace tr {

namespace {

// The range is tested on the 64-bit value, so a number too large for int is refused rather than
// cut down to one that fits. A number written as 5.0 is refused too, being a float in JSON. `out`
// is written only on success.
bool readInt(const nlohmann::json& v, const std::string& key, int lo, int hi, int& out,
             std::string& error) {
    if (!v.is_number_integer() || v.get<int64_t>() < lo || v.get<int64_t>() > hi) {
        error = "device settings/" + key + ": expected a whole number in [" + std::to_string(lo) +
                ", " + std::to_string(hi) + "], got " + v.dump();
        return false;
    }
    out = v.get<int>();
    return true;
}

}  // namespace

bool readDeviceSettings(const nlohmann::json& doc, DeviceSettings& out, std::string& error) {
    if (!doc.is_object()) {
        error = "device settings: expected an object, got " + doc.dump();
        return false;
    }
    // Works on a copy of the current settings: keys left out keep their values, and an error at a
    // later key leaves `out` untouched even when earlier keys were good.
    DeviceSettings read = out;
    for (const auto& [key, value] : doc.items()) {
        if (key == "memoryMb") {
            // Null removes the configured amount, so the query falls back to the machine's own
            // memory.
            if (value.is_null()) {
                read.memoryMb.reset();
                continue;
            }
            int mb = 0;
            if (!readInt(value, key, 1, 1 << 20, mb, error)) return false;
            read.memoryMb = mb;
        } else if (key == "screenWidth") {
            if (!readInt(value, key, 1, 16384, read.screenWidth, error)) return false;
        } else if (key == "screenHeight") {
            if (!readInt(value, key, 1, 16384, read.screenHeight, error)) return false;
        } else if (key == "reachable") {
            if (!value.is_boolean()) {
                error = "device settings/reachable: expected true or false, got " + value.dump();
                return false;
            }
            read.reachable = value.get<bool>();
        } else if (key == "installedApps") {
            // An empty list passes, and the list replaces the earlier one rather than adding to
            // it.
            if (!value.is_array() ||
                !std::all_of(value.begin(), value.end(), [](auto& e) { return e.is_string(); })) {
                error = "device settings/installedApps: expected a list of package names, got " +
                        value.dump();
                return false;
            }
            read.installedApps = value.get<std::vector<std::string>>();
        } else {
            error = "device settings: unknown key \"" + key +
                    "\" (expected memoryMb, screenWidth, screenHeight, reachable or "
                    "installedApps)";
            return false;
        }
    }
    out = std::move(read);
    return true;
}

nlohmann::json writeDeviceSettings(const DeviceSettings& s) {
    nlohmann::json j = {{"screenWidth", s.screenWidth},
                        {"screenHeight", s.screenHeight},
                        {"reachable", s.reachable},
                        {"installedApps", s.installedApps}};
    // Written as null rather than left out, because reading keeps the old value of a missing key;
    // null makes a read back clear it.
    j["memoryMb"] = s.memoryMb ? nlohmann::json(*s.memoryMb) : nlohmann::json(nullptr);
    return j;
}

DeviceSettings& DeviceInfo::settings() {
    static DeviceSettings s;
    return s;
}

std::optional<int>& DeviceInfo::commandLineMemoryMb() {
    static std::optional<int> mb;
    return mb;
}

int DeviceInfo::machineMemoryMb() {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return 0;
    // `totalram` counts units of `mem_unit` bytes. Both are widened before multiplying so the
    // product does not overflow a 32-bit long: 4194304 units of 4096 bytes give 16384 MB.
    const unsigned long long bytes = static_cast<unsigned long long>(info.totalram) *
                                     static_cast<unsigned long long>(info.mem_unit);
    return static_cast<int>(bytes / (1024ull * 1024ull));
}

// `last` belongs to one kind of value and is updated here, so a query repeated every frame logs
// once until its answer changes.
void DeviceInfo::note(const char* what, long long value, long long& last) {
    if (value == last) return;
    last = value;
    world_.log().infof("device: {} {}", what, value);
}

// The command line wins over the settings, and the settings over the machine. The result is 0 when
// it comes down to the machine and that query fails.
int DeviceInfo::systemMemorySize() {
    int mb = 0;
    if (commandLineMemoryMb())
        mb = *commandLineMemoryMb();
    else if (settings().memoryMb)
        mb = *settings().memoryMb;
    else
        mb = machineMemoryMb();
    note("memory MB", mb, lastMemory_);
    return mb;
}

bool DeviceInfo::internetReachable() {
    const bool r = settings().reachable;
    note("internet reachable", r ? 1 : 0, lastReach_);
    return r;
}

int DeviceInfo::screenWidth() {
    const int w = displayW_ > 0 ? displayW_ : settings().screenWidth;
    note("screen width", w, lastW_);
    return w;
}

int DeviceInfo::screenHeight() {
    const int h = displayH_ > 0 ? displayH_ : settings().screenHeight;
    note("screen height", h, lastH_);
    return h;
}

// The name must match an entry exactly, including case. Unlike the numeric queries, this logs on
// each call.
bool DeviceInfo::isAppInstalled(const std::string& bundleID) {
    const auto& apps = settings().installedApps;
    const bool found = std::find(apps.begin(), apps.end(), bundleID) != apps.end();
    world_.log().infof("device: launch intent for {}: {}", bundleID, found ? "found" : "none");
    return found;
}

// Zero or less means no display size, and each side falls back by itself: (800, -1) gives a width
// of 800 and the configured height.
void DeviceInfo::setDisplaySize(int width, int height) {
    displayW_ = std::max(0, width);
    displayH_ = std::max(0, height);
}

}  // namespace tr
