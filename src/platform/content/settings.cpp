/*
 * Reads, checks, applies and writes the game's settings. One table ties each text key to its
 * Settings member and its required form, and both readSettings and writeSettings work from it; the
 * three object blocks have their own readers and writers. readSettings works on a copy and hands
 * it over only when the whole document has passed. useSettings then makes such a value current and
 * passes the blocks on to the device and SDK classes.
 */
#include "platform/content/settings.h"

#include <algorithm>
#include <cctype>

#include "platform/content/content_text.h"

namespace tr {

using content_text::describe;
using content_text::errorLine;
using content_text::inQuotes;

const std::vector<SettingInfo>& settingTable() {
    using S = Settings;
    using F = SettingForm;
    // A text setting needs a row here: without one, readSettings refuses its key as unknown and
    // writeSettings leaves it out. The blocks are absent because the member pointers can name only
    // strings.
    static const std::vector<SettingInfo> table = {
        {"storeListingLink", &S::storeListingLink, F::Link},
        {"developerPageLink", &S::developerPageLink, F::Link},
        {"otherGameLink", &S::otherGameLink, F::Link},
        {"AdUnitBannerLowEnd", &S::AdUnitBannerLowEnd, F::AdUnit},
        {"AdUnitIntLowEnd", &S::AdUnitIntLowEnd, F::AdUnit},
        {"AdUnitBannerID", &S::AdUnitBannerID, F::AdUnit},
        {"AdUnitBannerMRECTID", &S::AdUnitBannerMRECTID, F::AdUnit},
        {"AdUnitBannerSmartID", &S::AdUnitBannerSmartID, F::AdUnit},
        {"AdUnitIntHighFloor", &S::AdUnitIntHighFloor, F::AdUnit},
        {"AdUnitIntMedFloor", &S::AdUnitIntMedFloor, F::AdUnit},
        {"AdUnitIntLowFloor", &S::AdUnitIntLowFloor, F::AdUnit},
        {"AdUnitRewardedID", &S::AdUnitRewardedID, F::AdUnit},
        {"AdsManagerInterstitialID", &S::AdsManagerInterstitialID, F::AdUnit},
        {"AdsManagerBannerID", &S::AdsManagerBannerID, F::AdUnit},
        {"VideoAdGameId", &S::VideoAdGameId, F::Name},
        {"storeFile", &S::storeFile, F::Path},
    };
    return table;
}

namespace {

bool isLink(const std::string& v) {
    for (const char* scheme : {"https://", "http://"})
        if (v.starts_with(scheme) && v.size() > std::string_view(scheme).size()) return true;
    return false;
}

// Splits at the first slash, so a second one lands in the unit and fails there: "a/b/0123456789"
// leaves "b/0123456789", twelve characters instead of ten. A leading slash means an empty
// publisher and is refused.
bool isAdUnit(const std::string& v) {
    auto slash = v.find('/');
    if (slash == 0 || slash == std::string::npos) return false;
    std::string_view publisher(v.data(), slash), unit(v.data() + slash + 1, v.size() - slash - 1);
    // The cast matters because the ctype functions are undefined for negative char values.
    auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    return std::none_of(publisher.begin(), publisher.end(), blank) && unit.size() == 10 &&
           std::all_of(unit.begin(), unit.end(), digit);
}

// Null when `v` has the form; else what was expected.
const char* formProblem(SettingForm form, const std::string& v) {
    switch (form) {
        case SettingForm::Link:
            return isLink(v) ? nullptr : "expected a web link (https://...)";
        case SettingForm::AdUnit:
            return isAdUnit(v) ? nullptr
                               : "expected an ad-unit identifier \"<publisher>/<ten digits>\"";
        case SettingForm::Name:
            return v.empty() ? "expected text that is not empty" : nullptr;
        case SettingForm::Path:
            return nullptr;
    }
    return nullptr;
}

}  // namespace

bool readSettings(const nlohmann::json& doc, const std::string& file, Settings& out,
                  std::string& error) {
    if (!doc.is_object()) {
        error = errorLine(file, "", "expected an object of settings, got " + describe(doc));
        return false;
    }
    // Starting from the caller's values means that keys absent from the document keep what they
    // had, and that an early return leaves `out` as it was.
    Settings read = out;
    const auto& table = settingTable();
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string pointer = "/" + content_text::segment(it.key());
        // The stand-ins' blocks are objects, each read by its own reader.
        std::string blockError;
        bool blockOk = true;
        if (it.key() == "device")
            blockOk = readDeviceSettings(*it, read.device, blockError);
        else if (it.key() == "adSdk")
            blockOk = readAdSdkSettings(*it, read.adSdk, blockError);
        else if (it.key() == "videoAdSdk")
            blockOk = readVideoAdSettings(*it, read.videoAdSdk, blockError);
        // The key is tested again because blockOk is also true for keys that are no block. Blocks
        // must skip the table lookup below, which would call them unknown.
        if (it.key() == "device" || it.key() == "adSdk" || it.key() == "videoAdSdk") {
            if (!blockOk) {
                error = errorLine(file, pointer, blockError);
                return false;
            }
            continue;
        }
        // The match is exact, including case, unlike the suggestion: "storefile" is refused here,
        // then answered with "storeFile" at distance 0.
        auto info = std::find_if(table.begin(), table.end(),
                                 [&](const SettingInfo& s) { return it.key() == s.key; });
        if (info == table.end()) {
            // The block names are not in the table, so they are added by hand to let a misspelt
            // block be suggested too. A fourth block would need adding here as well as in the
            // tests above.
            std::vector<std::string> keys = {"device", "adSdk", "videoAdSdk"};
            for (const auto& s : table) keys.push_back(s.key);
            error = errorLine(file, pointer,
                              "unknown setting " + inQuotes(it.key()) +
                                  content_text::suggestion(it.key(), keys, ""));
            return false;
        }
        if (!it->is_string()) {
            error = errorLine(file, pointer, "expected text, got " + describe(*it));
            return false;
        }
        const auto& value = it->get_ref<const std::string&>();
        // The form is checked before the value is stored, and the message quotes the value as the
        // document gave it.
        if (const char* problem = formProblem(info->form, value)) {
            error = errorLine(file, pointer, std::string(problem) + ", got " + inQuotes(value));
            return false;
        }
        read.*(info->member) = value;
    }
    out = std::move(read);
    return true;
}

namespace {
// Created with the header's defaults on first use, so currentSettings works before useSettings has
// been called.
Settings& settingsInUse() {
    static Settings s;
    return s;
}
}  // namespace

const Settings& currentSettings() {
    return settingsInUse();
}

// Stores a copy, so later changes to `s` have no effect on currentSettings until this is called
// again. The forms are not checked here; that is the work of readSettings.
void useSettings(const Settings& s) {
    settingsInUse() = s;
    DeviceInfo::settings() = s.device;
    AdSdk::settings() = s.adSdk;
    VideoAdSdk::settings() = s.videoAdSdk;
}

// Writes settings that equal their defaults too, and an empty storeFile, which the Path form
// accepts when read back. nlohmann::json sorts object keys, so the table's order does not show in
// the result.
nlohmann::json writeSettings(const Settings& s) {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& info : settingTable()) doc[info.key] = s.*(info.member);
    doc["device"] = writeDeviceSettings(s.device);
    doc["adSdk"] = writeAdSdkSettings(s.adSdk);
    doc["videoAdSdk"] = writeVideoAdSettings(s.videoAdSdk);
    return doc;
}

}  // namespace tr
