#pragma once
// A fresh progress store in memory, a quiet log, the services' statics and SDKs back at their
// start values, and a small world.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/player_prefs_manager.h"
#include "platform/kernel/log.h"
#include "platform/kernel/world.h"
#include "platform/platform_types.h"
#include "platform/sdk/ad_sdk.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/device_info.h"
#include "platform/sdk/video_ad_sdk.h"
#include "platform/store/key_value_store.h"
#include "services/ads_caller_manager.h"
#include "services/ads_manager.h"
#include "services/custom_analytics.h"
#include "services/services_types.h"
#include "services/zov_ad_caller.h"

namespace tr::game {

class ServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerPlatformTypes(registry());
        registerServicesTypes(registry());
        tr::log().setEchoToStderr(false);
        tr::log().clear();
        freshStore();
        ZOVAdCaller::lastAdLocation = AdLocation::MainMenu;
        CustomAnalytics::ConsentValue = -1;
        CustomAnalytics::isInitiated = false;
        analyticsSdk().reset();
        resetDevices();
    }
    // The device and the ad SDKs back at their defaults, with a known machine: 4 GB, online.
    static void resetDevices() {
        DeviceInfo::settings() = DeviceSettings{};
        DeviceInfo::settings().memoryMb = 4096;
        DeviceInfo::commandLineMemoryMb().reset();
        AdSdk::settings() = AdSdkSettings{};
        VideoAdSdk::settings() = VideoAdSettings{};
        AdsCallerManager::_instance.reset();
        AdsManager::instance.reset();
    }
    void TearDown() override {
        resetDevices();
        PlayerPrefsManager::useStore(nullptr);
        analyticsSdk().reset();
        tr::log().setEchoToStderr(true);
    }

    // Replaces the store in use by an empty one.
    void freshStore() {
        store = KeyValueStore::openInMemory();
        PlayerPrefsManager::useStore(store.get());
    }

    // Opens (or creates) a store file.
    static StoreOpenResult openStore(const std::filesystem::path& file) {
        KeyValueStoreOptions options;
        options.path = file;
        return KeyValueStore::open(options);
    }

    // Lines of the log that are exactly `text`.
    static int logged(std::string_view text) {
        int n = 0;
        for (const auto& l : tr::log().lines()) n += l.text == text;
        return n;
    }

    std::unique_ptr<KeyValueStore> store;
    World world;
};

}  // namespace tr::game
