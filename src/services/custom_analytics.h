#pragma once
// CustomAnalytics: the game's level lifecycle as analytics events. Each level event sends a
// progression event (start, complete or fail) and a design event with the same text,
// "Mode<mode>-L_<level>_S" / "_C" / "_F", the two numbers as the caller passes them (the game
// controller passes ModeNumber and the 0-based CurrentLevel: clearing the third Racing level
// is "Mode4-L_2_C"). Events go out whether or not InitGA has run.
//
// Events queue in the analytics SDK's file; unless one was chosen, that file sits beside the
// progress store (events stay in memory while the store does).

#include <cstdint>
#include <string>

namespace tr {
class AnalyticsSdk;
}

namespace tr::game {

class CustomAnalytics {
  public:
    // Cached consent value; -1 until getConsentValue has read the store.
    static inline int32_t ConsentValue = -1;
    // Set by InitGA once the SDK is initialised; nothing reads it.
    static inline bool isInitiated = false;

    // A level has been built.
    static void LevelStart(int32_t modeNumber, int32_t lvlNumber);
    // A level has been cleared.
    static void LevelComplete(int32_t modeNumber, int32_t lvlNumber);
    // Game over.
    static void LevelFail(int32_t modeNumber, int32_t lvlNumber);
    // Sends one design event, blanks replaced by '_', and logs "Analytics: <name>"; a failure
    // is logged as "Analytics: Error in Analytics: <reason>" and goes no further.
    static void eventMessage(std::string eventName);
    // The consent value: read from the store key "ConsentValue" (default 0) while the cached
    // value is 1 or less; a cached value of 2 or more is returned as it is.
    static int32_t getConsentValue();
};

// The process's analytics SDK, its default queue file placed beside the store in use.
AnalyticsSdk& analyticsSdkBesideStore();

}  // namespace tr::game
