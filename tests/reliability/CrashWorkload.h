#pragma once
#include "engine/core/Json.h"
#include "game/input/InputData.h"

#include <cstdint>
#include <map>
#include <string>
#include <variant>

// What the crash writer writes, write by write, so the test that kills it knows what the store or
// the records folder may hold: the state after the last write it reported, or after the next one.
namespace reliability {

// ---- preferences ----
// Six keys of both kinds, values that grow past a page now and then, a delete every 13th write and
// a flush to disk (Save) every 50th.
struct PrefsWrite {
    enum class Kind { SetInt, SetString, Delete };
    Kind kind = Kind::SetInt;
    std::string key;
    int number = 0;
    std::string text;
    bool save = false;
};

inline PrefsWrite PrefsWriteNumber(uint32_t n) {
    PrefsWrite w;
    const uint32_t slot = n % 6;
    w.key = "key" + std::to_string(slot);
    w.save = n % 50 == 0;
    if (n % 13 == 0) {
        w.kind = PrefsWrite::Kind::Delete;
    } else if (slot % 2 == 0) {
        w.kind = PrefsWrite::Kind::SetInt;
        w.number = static_cast<int>(n);
    } else {
        w.kind = PrefsWrite::Kind::SetString;
        const size_t padding = n % 97 == 0 ? 9000 : (n * 37) % 700;
        w.text = "value " + std::to_string(n) + " " + std::string(padding, static_cast<char>('a' + n % 26));
    }
    return w;
}

using PrefsValue = std::variant<int, std::string>;
using PrefsState = std::map<std::string, PrefsValue>;  // a key that is absent is not in the map

inline void Apply(const PrefsWrite& w, PrefsState& state) {
    switch (w.kind) {
    case PrefsWrite::Kind::SetInt:
        state[w.key] = w.number;
        break;
    case PrefsWrite::Kind::SetString:
        state[w.key] = w.text;
        break;
    case PrefsWrite::Kind::Delete:
        state.erase(w.key);
        break;
    }
}

constexpr int kPrefsKeys = 6;

// ---- input records ----
// The n-th record file: n on the first entry's clock, and from 20 to 1000 entries, so a file is
// written in several pieces.
inline std::string RecordText(uint32_t n) {
    game::InputDataList list;
    const uint32_t entries = 20 * (n % 50 + 1);
    for (uint32_t i = 0; i < entries; ++i) {
        const float time = static_cast<float>(n) + static_cast<float>(i) * 0.01f;
        if (i % 3 == 0)
            list.inputs.push_back({"TouchPress", time, i % 6 == 0 ? "1" : "0"});
        else
            list.inputs.push_back({"TouchPosition", time, "(" + std::to_string(i) + ".00, 300.25)"});
    }
    return engine::ToJsonText(list, 4);
}

}  // namespace reliability
