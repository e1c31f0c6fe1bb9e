/*
 * Records each link in call order, repeats included, and latches the quit flag, logging only its
 * first request.
 */
#include "platform/packages/application.h"

namespace tr {

void Application::openURL(const std::string& url) {
    opened_.push_back(url);
    world_.log().infof("open link: {}", url);
}

void Application::quit() {
    if (!quit_) world_.log().info("application: quit asked for");
    quit_ = true;
}

}  // namespace tr
