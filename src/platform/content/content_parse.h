#pragma once
// Reading content text, private to the content loader: simdjson reads it fast, nlohmann/json
// reads it again only to give the line and column of text simdjson refuses, and keys given twice
// are looked for only when the compile asks.

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

namespace tr::content_parse {

namespace dom = simdjson::dom;

// Objects with more keys than this are checked through a hash set, fewer by comparing.
constexpr size_t kFewKeys = 16;

// The keys of one object seen so far.
class KeysSeen {
  public:
    explicit KeysSeen(size_t expected) : expected_(expected) {}
    // False when `key` was seen before.
    bool add(std::string_view key) {
        if (n_ < kFewKeys) {
            if (std::find(few_, few_ + n_, key) != few_ + n_) return false;
            few_[n_++] = key;
            if (n_ == kFewKeys) {
                many_ = std::make_unique<std::unordered_set<std::string_view>>();
                many_->reserve(std::max(expected_, 2 * kFewKeys));
                many_->insert(few_, few_ + n_);
            }
            return true;
        }
        return many_->insert(key).second;
    }

  private:
    std::string_view few_[kFewKeys];
    size_t n_ = 0;
    size_t expected_;
    std::unique_ptr<std::unordered_set<std::string_view>> many_;
};

// Text parsed with simdjson, the document checked for keys given twice. The parser is kept for
// the thread: its buffers fit the last document, and a new one would allocate them again.
class Parsed {
  public:
    Parsed();
    ~Parsed();
    Parsed(const Parsed&) = delete;
    Parsed& operator=(const Parsed&) = delete;

    // False, with `error` set to one line naming `file`, when the text is not JSON or is nested
    // deeper than kMaxContentNesting.
    bool parse(std::string_view text, const std::string& file, std::string& error);
    dom::element root() const { return root_; }
    // False, with `error` set, when an object of the document holds a key twice. The compile
    // sees every key of a document it takes, so it asks for this only when it saw one or failed.
    bool checkKeys(const std::string& file, std::string& error) const;

  private:
    dom::parser& parser();
    static dom::parser& shared();
    bool reread(std::string_view text, const std::string& file, std::string& error);

    static thread_local bool inUse_;
    std::unique_ptr<dom::parser> own_;  // when the thread's parser is busy (a nested parse)
    std::string rewritten_;
    dom::element root_;
};

// A simdjson value as nlohmann/json would have read it (whole numbers from 0 up unsigned).
// `twice` is set when an object in it holds a key twice.
nlohmann::json toJson(dom::element e, bool& twice);

}  // namespace tr::content_parse
