#pragma once
#include <string>
#include <vector>

namespace game {

// One recorded touch event; the field names are the keys of the record file.
struct InputData {
    std::string key;    // "TouchPositionFirst", "TouchPosition" or "TouchPress"
    float time = 0.0f;  // the game clock when the event arrived
    std::string value;  // "(512.00, 300.25)" for the positions, "1" or "0" for the press

    template <class V>
    void Fields(V& v) {
        v("key", key);
        v("time", time);
        v("value", value);
    }
};

// What a record file holds: every event of one run, in arrival order.
struct InputDataList {
    std::vector<InputData> inputs;

    template <class V>
    void Fields(V& v) {
        v("inputs", inputs);
    }
};

}  // namespace game
