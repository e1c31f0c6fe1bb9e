// The window's last place: a line of five numbers beside the progress store; anything else is
// one line on stderr and ignored.

#include "window/window_place.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tr::app {
namespace {

namespace fs = std::filesystem;

// Window places are parsed from text, then saved to and loaded from real files in a temporary
// folder. Parsing returns an empty optional and fills an error text when it refuses a line.
// Loading and saving report trouble on stderr instead, so those tests capture it and count its
// newlines.
TEST(WindowPlaceTest, ReadsFiveNumbersAndRefusesTheRest) {
    struct Case {
        const char* line;
        bool ok;
        WindowPlace expected;
    };
    // A negative position is accepted, as a window may stand left of the main screen. The sizes
    // have limits at both ends, and the last number must be 0 or 1.
    const Case cases[] = {
        {"10 20 1280 720 0", true, {10, 20, 1280, 720, false}},
        {"-1920 0 800 600 1", true, {-1920, 0, 800, 600, true}},
        {"  10 20 1280 720 0  ", true, {10, 20, 1280, 720, false}},
        {"", false, {}},
        {"10 20 1280 720", false, {}},
        {"10 20 1280 720 0 9", false, {}},
        {"10 20 wide 720 0", false, {}},
        {"10 20 1280 720 2", false, {}},
        {"10 20 100 720 0", false, {}},
        {"10 20 1280 90 0", false, {}},
        {"10 20 99999 720 0", false, {}},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto p = parseWindowPlace(c.line, error);
        EXPECT_EQ(p.has_value(), c.ok) << '"' << c.line << '"';
        // A line refused by mistake has already failed above; testing p keeps the empty optional
        // from being dereferenced.
        if (p && c.ok) {
            EXPECT_EQ(*p, c.expected) << c.line;
        } else if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.line;
        }
    }
}

class WindowPlaceFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name in the path keeps this fixture's tests out of each other's folders.
        dir = fs::temp_directory_path() /
              ("window_place_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left; a missing folder is no error.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Only the path is made, so each test starts without the file.
        file = (dir / "window.txt").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string file;
};

TEST_F(WindowPlaceFileTest, KeepsThePlaceForTheNextRun) {
    const WindowPlace p{40, 60, 1600, 900, true};
    ASSERT_TRUE(saveWindowPlace(file, p));
    const auto back = loadWindowPlace(file);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, p);
}

TEST_F(WindowPlaceFileTest, AMissingFileIsQuietAndABadOneIsOneLine) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(loadWindowPlace(file).has_value());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // The unnamed stream closes at the end of the statement, so the text is on disk before
    // loading. Two bad lines must still give one message.
    std::ofstream(file) << "garbage here\nmore\n";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(loadWindowPlace(file).has_value());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(file + ": the window's last place is ignored"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // The bad file is replaced by a good one when the window closes.
    ASSERT_TRUE(saveWindowPlace(file, WindowPlace{}));
    EXPECT_TRUE(loadWindowPlace(file).has_value());
}

TEST_F(WindowPlaceFileTest, AFolderThatCannotBeWrittenIsOneLine) {
    testing::internal::CaptureStderr();
    // The folder "missing" is never created, so the file cannot be opened.
    EXPECT_FALSE(saveWindowPlace((dir / "missing" / "window.txt").string(), WindowPlace{}));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace
}  // namespace tr::app
