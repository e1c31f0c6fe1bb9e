#include "platform/content/content_parse.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <unordered_set>

#include "platform/content/content_loader.h"
#include "platform/content/content_text.h"

namespace tr {

using content_text::errorLine;
using content_text::inQuotes;
using content_text::segment;
using nlohmann::json;

namespace content_parse {

namespace {

// The first key of an object given twice, as a pointer; found in the order a parser reads.
struct Duplicate {
    bool found = false;
    std::string pointer;
    std::string key;
};

// Walks a parsed document in reading order for a key given twice in one object (a parser keeps
// only one of them silently). The path is spelt out only when one is found.
class DuplicateScan {
  public:
    bool run(dom::element root) {
        if (!visit(root)) return false;
        dup.found = true;
        return true;
    }
    Duplicate dup;

  private:
    // True when a key is given twice in `e`; `dup.pointer` then holds the path from `e`.
    bool visit(dom::element e) {
        if (e.type() == dom::element_type::ARRAY) {
            size_t i = 0;
            for (dom::element item : dom::array(e)) {
                if (isContainer(item) && visit(item)) {
                    dup.pointer = "/" + std::to_string(i) + dup.pointer;
                    return true;
                }
                ++i;
            }
        } else if (e.type() == dom::element_type::OBJECT) {
            dom::object obj(e);
            KeysSeen seen(obj.size());
            for (dom::key_value_pair kv : obj) {
                if (!seen.add(kv.key)) {
                    dup.pointer = "/" + segment(kv.key);
                    dup.key = std::string(kv.key);
                    return true;
                }
                if (isContainer(kv.value) && visit(kv.value)) {
                    dup.pointer = "/" + segment(kv.key) + dup.pointer;
                    return true;
                }
            }
        }
        return false;
    }
    static bool isContainer(dom::element e) {
        return e.type() == dom::element_type::ARRAY || e.type() == dom::element_type::OBJECT;
    }
};

// Reads text with nlohmann/json without building anything: what is wrong with text that simdjson
// refused (nlohmann/json's message names the line and column), or a key given twice.
class CheckingReader : public nlohmann::json_sax<json> {
  public:
    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return open(true); }
    bool key(string_t& k) override {
        Frame& top = stack_.back();
        bool seen;
        if (top.keys.size() < kFewKeys && top.many.empty()) {
            seen = std::find(top.keys.begin(), top.keys.end(), k) != top.keys.end();
            if (!seen) top.keys.push_back(k);
            if (top.keys.size() == kFewKeys) top.many.insert(top.keys.begin(), top.keys.end());
        } else {
            seen = !top.many.insert(k).second;
        }
        if (seen && !dup.found) {
            dup.found = true;
            dup.pointer = pointerHere() + "/" + segment(k);
            dup.key = k;
        }
        top.last = k;
        return true;
    }
    bool end_object() override { return end(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return end(); }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        failed = true;
        syntax = ex.id >= 100 && ex.id < 200;  // a parse error; else a number out of range
        message = ex.what();
        return false;
    }

    Duplicate dup;
    bool failed = false;
    bool syntax = false;
    bool tooDeep = false;  // it stopped where the nesting went deeper than the limit
    std::string message;

  private:
    struct Frame {
        bool object;
        size_t index;  // arrays: the element being read
        std::vector<std::string> keys;
        std::unordered_set<std::string> many;
        std::string last;  // objects: the key being read
    };
    bool open(bool object) {
        if (stack_.size() >= kMaxContentNesting) return tooDeep = true, false;
        stack_.push_back({object, 0, {}, {}, {}});
        return true;
    }
    bool value() {
        if (!stack_.empty() && !stack_.back().object) ++stack_.back().index;
        return true;
    }
    bool end() {
        stack_.pop_back();
        return value();
    }
    // The pointer of the object whose key is being read.
    std::string pointerHere() const {
        std::string p;
        for (size_t i = 0; i + 1 < stack_.size(); ++i) {
            const Frame& f = stack_[i];
            p += "/" + (f.object ? segment(f.last) : std::to_string(f.index));
        }
        return p;
    }
    std::vector<Frame> stack_;
};

// "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..." without
// the library's prefix, and without an endless quote of what was read.
std::string parseMessage(const std::string& what) {
    std::string_view m(what);
    if (auto at = m.find(" at line "); at != std::string_view::npos)
        m.remove_prefix(at + 4);
    else if (auto close = m.find("] "); close != std::string_view::npos)
        m.remove_prefix(close + 2);
    std::string out(m);
    constexpr size_t kLimit = 160;
    if (out.size() > kLimit) out = out.substr(0, kLimit) + "...";
    return out;
}

// Where a number too large for the parser stands: the library names the number, not its place.
std::string placeOfNumber(std::string_view text, std::string_view message) {
    auto open = message.find("parsing '");
    if (open == std::string_view::npos) return {};
    std::string_view number = message.substr(open + 9);
    number = number.substr(0, number.find('\''));
    auto at = number.empty() ? std::string_view::npos : text.find(number);
    if (at == std::string_view::npos) return {};
    size_t line = 1, column = 1;
    for (size_t i = 0; i < at; ++i) text[i] == '\n' ? (++line, column = 1) : ++column;
    return fmt::format("line {}, column {}: ", line, column);
}

// Where the nesting of lists and objects first goes deeper than the limit.
std::string placeTooDeep(std::string_view text) {
    size_t depth = 0, line = 1, column = 1;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxContentNesting) break;
        } else if (c == ']' || c == '}') {
            if (depth) --depth;
        }
        c == '\n' ? (++line, column = 1) : ++column;
    }
    return fmt::format("line {}, column {}: ", line, column);
}

bool tooDeep(std::string_view text, const std::string& file, std::string& error) {
    error = content_text::oneLine(
        file + ": " + placeTooDeep(text) +
        fmt::format("lists and objects are nested more than {} deep", kMaxContentNesting));
    return false;
}

bool duplicate(const Duplicate& d, const std::string& file, std::string& error) {
    error = errorLine(file, d.pointer, "the key " + inQuotes(d.key) + " is given twice");
    return false;
}

}  // namespace

thread_local bool Parsed::inUse_ = false;

Parsed::Parsed() : own_(inUse_ ? std::make_unique<dom::parser>() : nullptr) {
    if (!own_) inUse_ = true;
}

Parsed::~Parsed() {
    if (own_) return;
    // The buffers of a huge file are not kept for the small ones that follow.
    constexpr size_t kKeepCapacity = 8u << 20;
    if (shared().capacity() > kKeepCapacity) shared() = dom::parser();
    inUse_ = false;
}

bool Parsed::parse(std::string_view text, const std::string& file, std::string& error) {
    dom::parser& p = parser();
    if (p.max_depth() != kMaxContentNesting || p.capacity() < text.size())
        if (p.allocate(std::max(text.size(), p.capacity()), kMaxContentNesting)) {
            error = content_text::oneLine(file + ": too large to be read");
            return false;
        }
    auto result = p.parse(text.data(), text.size());
    if (result.error() == simdjson::DEPTH_ERROR) return tooDeep(text, file, error);
    if (result.error()) return reread(text, file, error);
    root_ = result.value_unsafe();
    return true;
}

bool Parsed::checkKeys(const std::string& file, std::string& error) const {
    DuplicateScan scan;
    return !scan.run(root_) || duplicate(scan.dup, file, error);
}

dom::parser& Parsed::parser() {
    return own_ ? *own_ : shared();
}

dom::parser& Parsed::shared() {
    thread_local dom::parser p;
    return p;
}

// simdjson refused the text: nlohmann/json says where and why. Where it takes the text (a
// number simdjson cannot hold, say), its reading is written out again for simdjson.
bool Parsed::reread(std::string_view text, const std::string& file, std::string& error) {
    CheckingReader reader;
    json::sax_parse(text.begin(), text.end(), &reader);
    if (reader.tooDeep) return tooDeep(text, file, error);
    if (reader.failed) {
        std::string message = parseMessage(reader.message);
        error = content_text::oneLine(
            file + ": " + (reader.syntax ? "" : placeOfNumber(text, message)) + message);
        return false;
    }
    if (reader.dup.found) return duplicate(reader.dup, file, error);
    rewritten_ = json::parse(text.begin(), text.end()).dump();
    auto result = parser().parse(rewritten_);
    if (result.error()) {
        error = content_text::oneLine(
            file + ": cannot be read: " + simdjson::error_message(result.error()));
        return false;
    }
    root_ = result.value_unsafe();
    return true;
}

json toJson(dom::element e, bool& twice) {
    switch (e.type()) {
        case dom::element_type::ARRAY: {
            json out = json::array();
            auto& items = out.get_ref<json::array_t&>();
            dom::array a(e);
            items.reserve(a.size());
            for (dom::element item : a) items.push_back(toJson(item, twice));
            return out;
        }
        case dom::element_type::OBJECT: {
            json out = json::object();
            auto& members = out.get_ref<json::object_t&>();
            for (dom::key_value_pair kv : dom::object(e))
                if (!members.emplace(std::string(kv.key), toJson(kv.value, twice)).second)
                    twice = true;
            return out;
        }
        case dom::element_type::INT64: {
            int64_t v = e.get_int64().value_unsafe();
            return v >= 0 ? json(static_cast<uint64_t>(v)) : json(v);
        }
        case dom::element_type::UINT64:
            return e.get_uint64().value_unsafe();
        case dom::element_type::DOUBLE:
            return e.get_double().value_unsafe();
        case dom::element_type::STRING:
            return std::string(e.get_string().value_unsafe());
        case dom::element_type::BOOL:
            return e.get_bool().value_unsafe();
        case dom::element_type::NULL_VALUE:
            break;
    }
    return nullptr;
}

}  // namespace content_parse

using content_parse::Parsed;
using content_parse::toJson;

bool parseContent(std::string_view text, const std::string& file, json& out, std::string& error) {
    Parsed parsed;
    if (!parsed.parse(text, file, error) || !parsed.checkKeys(file, error)) return false;
    bool twice = false;
    out = toJson(parsed.root(), twice);
    return true;
}

// Straight into the string at its size: a level's first load reads a few dozen template files,
// and a stream (its open, its locale, a copy through a string stream) cost more than the read.
bool readContentText(const std::filesystem::path& path, std::string& out, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = fd >= 0;
    struct stat st {};
    ok = ok && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::string text;
    if (ok) {
        text.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        // A file that grows while it is read is read to its end.
        for (;;) {
            if (got == text.size()) text.resize(text.size() + 4096);
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            got += static_cast<size_t>(n);
        }
        text.resize(got);
    }
    if (fd >= 0) ::close(fd);
    if (!ok) {
        error = content_text::oneLine(path.string() + ": cannot be read");
        return false;
    }
    out = std::move(text);
    return true;
}

bool readContentFile(const std::filesystem::path& path, json& out, std::string& error) {
    std::string text;
    return readContentText(path, text, error) && parseContent(text, path.string(), out, error);
}

}  // namespace tr
