#pragma once
// The platform log: plain lines at info or error level. Every line goes to the sink's
// listeners (stderr by default) and is kept for tests and scenario expectations.

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tr {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    template <class... A>
    void infof(fmt::format_string<A...> f, A&&... a) {
        info(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    void errorf(fmt::format_string<A...> f, A&&... a) {
        error(fmt::format(f, std::forward<A>(a)...));
    }
    void write(LogLevel level, std::string_view text);

    // Lines kept since the last clear (at most keepLimit, oldest dropped first).
    const std::vector<LogLine>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    // Number of kept lines containing `needle`.
    int count(std::string_view needle) const;
    bool contains(std::string_view needle) const { return count(needle) > 0; }

    // Where lines are echoed; stderr unless replaced. Null silences the echo.
    void setEcho(std::function<void(const LogLine&)> echo) { echo_ = std::move(echo); }
    void setEchoToStderr(bool on);
    size_t keepLimit = 100000;

  private:
    std::vector<LogLine> lines_;
    std::function<void(const LogLine&)> echo_;
    bool echoStderr_ = true;
};

// The process log: the game's diagnostics go here.
Log& log();

}  // namespace tr
