/*
 * Keeps log lines in a bounded in-memory list that tests can search, and passes each new line to
 * an optional callback and to stderr.
 */
#include "platform/kernel/log.h"

#include <cstdio>

namespace tr {

void Log::write(LogLevel level, std::string_view text) {
    // At the default limit of 100000, the oldest 50000 go in one erase, so the shift isn't paid on
    // each write.
    if (lines_.size() >= keepLimit) lines_.erase(lines_.begin(), lines_.begin() + keepLimit / 2);
    lines_.push_back({level, std::string(text)});
    if (echo_) echo_(lines_.back());
    if (echoStderr_) {
        const char* tag = level == LogLevel::Error     ? "error"
                          : level == LogLevel::Warning ? "warning"
                                                       : "info";
        // The precision bounds the read, since a string_view needn't end in a null.
        std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
    }
}

int Log::count(std::string_view needle) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.text.find(needle) != std::string::npos) ++n;
    return n;
}

void Log::setEchoToStderr(bool on) {
    echoStderr_ = on;
}

Log& log() {
    static Log instance;
    return instance;
}

}  // namespace tr
