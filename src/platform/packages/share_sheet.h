#pragma once
// The native share sheet package: the game builds a share request (text, title, subject, link)
// and hands it to the device's share sheet. Headless there is no device: the sheet records
// every request it was given, each with its parts in the order the game set them, so tests can
// read exactly what the player would have been offered. Nothing is reported back to the game.
//
//   ShareRequest r;
//   r.setText("...").setTitle("...").setSubject("...").setUrl(link);
//   ShareSheet::of(world).share(r);

#include <string>
#include <vector>

#include "platform/kernel/world.h"

namespace tr {

class ShareRequest {
  public:
    // One part of the request, in the order it was set.
    struct Part {
        std::string kind;  // "text", "title", "subject" or "url"
        std::string value;
        bool operator==(const Part&) const = default;
    };

    ShareRequest& setText(std::string text) { return add("text", std::move(text)); }
    ShareRequest& setTitle(std::string title) { return add("title", std::move(title)); }
    ShareRequest& setSubject(std::string subject) { return add("subject", std::move(subject)); }
    ShareRequest& setUrl(std::string url) { return add("url", std::move(url)); }

    const std::vector<Part>& parts() const { return parts_; }
    // The last value set for `kind`; empty when it was never set.
    std::string get(const std::string& kind) const;

  private:
    ShareRequest& add(std::string kind, std::string value) {
        parts_.push_back({std::move(kind), std::move(value)});
        return *this;
    }
    std::vector<Part> parts_;
};

class ShareSheet : public WorldSystem {
  public:
    explicit ShareSheet(World& world) : world_(world) {}
    static ShareSheet& of(World& world) { return world.getOrAddSystem<ShareSheet>(); }

    // Opens the sheet with the request. Headless: records it and writes one info line.
    void share(const ShareRequest& request);
    // Every request shared, oldest first.
    const std::vector<ShareRequest>& shared() const { return shared_; }

  private:
    World& world_;
    std::vector<ShareRequest> shared_;
};

}  // namespace tr
