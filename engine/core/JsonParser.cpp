#include "engine/core/Json.h"

#include "engine/core/InputFile.h"
#include "engine/core/OneLine.h"

#include <vector>

namespace engine {

namespace {

// Builds the document while the parser reads it, so the checks happen before anything else sees
// (copies, serialises, walks) a value: the depth limit keeps every later recursion bounded and a
// repeated key is refused instead of silently replacing the first.
class StrictBuilder {
public:
    explicit StrictBuilder(Json& root) : root_(root) {}

    const std::string& error() const { return error_; }

    bool null() { return Put(Json(nullptr)) != nullptr; }
    bool boolean(bool value) { return Put(Json(value)) != nullptr; }
    bool number_integer(Json::number_integer_t value) { return Put(Json(value)) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t value) { return Put(Json(value)) != nullptr; }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return Put(Json(value)) != nullptr; }
    bool string(Json::string_t& value) { return Put(Json(std::move(value))) != nullptr; }
    bool binary(Json::binary_t& value) { return Put(Json(std::move(value))) != nullptr; }

    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(Json::string_t& key) {
        Json& object = *open_.back();
        if (object.contains(key)) return Refuse(Path(false) + ": the key \"" + key + "\" appears twice");
        slot_ = &object[key];
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // The library's "[json.exception.parse_error.101] " tag means nothing to whoever reads the log.
        std::string_view message = e.what();
        if (const auto tagEnd = message.find("] "); message.starts_with("[json.exception") && tagEnd != message.npos)
            message.remove_prefix(tagEnd + 2);
        return Refuse(std::string(message));
    }

private:
    Json* Put(Json value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        *slot_ = std::move(value);
        return slot_;
    }

    bool Open(Json container) {
        if (open_.size() >= kMaxJsonDepth)
            return Refuse(Path(true) + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        Json* opened = Put(std::move(container));
        open_.push_back(opened);
        return true;
    }

    bool Close() {
        open_.pop_back();
        return true;
    }

    // Where the parser is, as a JSON Pointer ("steps[3].data"); only built for a message. With
    // `pending`, the path goes on to the value about to be put into the innermost container.
    static constexpr std::size_t kPathLevels = 16;  // enough to find the place, short enough to read
    std::string Path(bool pending) const {
        std::string path;
        for (std::size_t i = 0; i < open_.size(); ++i) {
            if (i == kPathLevels) {
                path += "...";
                break;
            }
            const Json& container = *open_[i];
            const bool innermost = i + 1 == open_.size();
            if (innermost && !pending) break;
            if (container.is_array()) {
                path = detail::JsonPathChild(path, innermost ? container.size() : container.size() - 1);
                continue;
            }
            const Json* child = innermost ? slot_ : open_[i + 1];
            for (auto it = container.begin(); it != container.end(); ++it) {
                if (&*it == child) {
                    path = detail::JsonPathChild(path, it.key());
                    break;
                }
            }
        }
        return path.empty() ? "document" : path;
    }

    bool Refuse(std::string message) {
        error_ = std::move(message);
        return false;
    }

    Json& root_;
    std::vector<Json*> open_;  // the containers being filled, outermost first
    Json* slot_ = nullptr;     // the value of the last key read
    std::string error_;
};

}  // namespace

Result<Json> ParseJson(std::string_view text) {
    // The parser would take a NUL byte for the end of the text and ignore whatever follows it.
    if (const auto nul = text.find('\0'); nul != text.npos)
        return Failure{"parse error at byte " + std::to_string(nul + 1) + ": unexpected NUL byte"};
    Json document;
    StrictBuilder builder(document);
    bool parsed = false;
    try {
        parsed = Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json, true);
    } catch (const Json::exception& e) {
        return Failure{OneLine(e.what())};
    }
    if (!parsed) return Failure{OneLine(builder.error())};
    return document;
}

Result<Json> ReadJsonFile(const std::filesystem::path& file) {
    Result<std::string> text = ReadInputFile(file);
    if (!text) return Failure{text.error()};
    return ParseJson(*text).Within(OneLine(file.string()));
}

}  // namespace engine
