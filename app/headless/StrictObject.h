#pragma once
#include "engine/core/Json.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Reads one JSON object of a hand-written file and refuses anything it was not told about: a key
// nobody read, a value of the wrong type or out of range. The first problem is kept as one line
// naming its JSON path ("services.interstitial.load[0]: expected ..."); later reads then do nothing,
// so a reader can go through all its keys and check ok() once at the end.
class StrictObject {
public:
    // `error` is shared by every object of one file, so the first problem anywhere wins.
    StrictObject(const engine::Json& json, std::string path, std::string& error);

    bool ok() const { return error_.empty(); }
    const std::string& path() const { return path_; }
    bool Has(std::string_view key) const;

    // Each returns false (and leaves `out` alone) when the key is absent or the file has failed.
    bool Number(std::string_view key, double& out, double min, double max);
    bool Integer(std::string_view key, int64_t& out, int64_t min, int64_t max);
    bool Bool(std::string_view key, bool& out);
    bool String(std::string_view key, std::string& out, bool allowEmpty = true);
    // One of the listed words; returns its index in `choices`.
    bool Choice(std::string_view key, std::initializer_list<std::string_view> choices, int& out);
    bool StringList(std::string_view key, std::vector<std::string>& out);
    // A nested value the caller reads itself (marks the key as known).
    const engine::Json* Value(std::string_view key);
    // Marks keys read elsewhere (e.g. the step fields every step has).
    void Known(std::string_view key);

    // Call last: fails on the first key nobody read.
    bool Finish();

    // Sets the file's error for a value found at `path`.
    static bool Fail(std::string& error, const std::string& path, const std::string& expected);
    bool Fail(std::string_view key, const std::string& expected);
    std::string PathOf(std::string_view key) const;

    static std::string Describe(const engine::Json& value);

private:
    const engine::Json* Find(std::string_view key);

    const engine::Json& json_;
    std::string path_;
    std::string& error_;
    std::vector<std::string> known_;
};

}  // namespace app
