/*
 * Turns a text record back into press, move and release touches and feeds them to the input system
 * by game time. Load reads and checks the JSON, FromRecords builds the touch list, and FeedUpTo
 * walks it with next_, so each touch is fed once. The list has to be in time order, because
 * feeding stops at the first touch that is not yet due. FeedNextFrame must be called before the
 * frame it is meant for.
 */
#include "game/input/InputReplay.h"

#include "engine/core/Json.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"

#include <charconv>
#include <cmath>

namespace game {

namespace {

// Record times are floats of the game clock; a frame is far longer than their rounding.
constexpr double kTimeTolerance = 1e-4;

// "nan" and "inf" read as floats too; as a touch they would carry into the body's forces.
bool ParseFloat(std::string_view text, float& out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    float value = 0.0f;
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Stopping short of the end means trailing text, as in "1.5x", so the whole field is refused;
    // out is written only on success.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return false;
    out = value;
    return true;
}

}  // namespace

bool InputReplay::ParsePosition(const std::string& text, glm::vec2& out) {
    // The shortest position is "(0,0)", five characters.
    if (text.size() < 5 || text.front() != '(' || text.back() != ')') return false;
    std::string_view inner(text.data() + 1, text.size() - 2);
    // "(512.00, 300.25)" splits into "512.00" and " 300.25", whose leading space ParseFloat drops.
    // A second comma would land in the y part and fail there.
    size_t comma = inner.find(',');
    if (comma == std::string_view::npos) return false;
    glm::vec2 v;
    if (!ParseFloat(inner.substr(0, comma), v.x) || !ParseFloat(inner.substr(comma + 1), v.y)) return false;
    out = v;
    return true;
}

engine::Status InputReplay::Load(const std::filesystem::path& file) {
    engine::Result<engine::Json> doc = engine::ReadJsonFile(file);
    if (!doc) return engine::Failure{doc.error()};
    if (!doc->is_object() || !doc->contains("inputs") || !(*doc)["inputs"].is_array())
        return engine::Failure{file.string() + ": inputs: expected the array of recorded inputs"};
    engine::Result<InputDataList> records = engine::FromJson<InputDataList>(*doc);
    if (!records) return engine::Failure{file.string() + ": " + records.error()};
    return FromRecords(*records).Within(file.string());
}

engine::Status InputReplay::FromRecords(const InputDataList& records) {
    // Built aside and moved in at the end, so a refused record leaves the earlier touches and the
    // replay position as they were.
    std::vector<Touch> touches;
    bool pressed = false;
    glm::vec2 position{0.0f};
    const auto& in = records.inputs;
    for (size_t i = 0; i < in.size(); ++i) {
        const InputData& r = in[i];
        const std::string at = "inputs[" + std::to_string(i) + "]";
        if (i > 0 && r.time < in[i - 1].time) {
            return engine::Failure{at + ".time: earlier than the input before it"};
        }
        if (r.key == "TouchPress") {
            float value = 0.0f;
            if (!ParseFloat(r.value, value)) {
                return engine::Failure{at + ".value: expected a number, got '" + r.value + "'"};
            }
            // A press at 1.5 followed by TouchPositionFirst (512.00, 300.25), also at 1.5, gives a
            // Press at that point. With no position at the same time, the last known one is used,
            // at first (0, 0). Repeated presses add nothing.
            if (value == 1.0f && !pressed) {
                // The press comes before the positions of the same touch: take the first of them.
                for (size_t k = i + 1; k < in.size() && in[k].time == r.time; ++k) {
                    glm::vec2 p;
                    if (in[k].key != "TouchPress" && ParsePosition(in[k].value, p)) {
                        position = p;
                        break;
                    }
                }
                touches.push_back({r.time, engine::TouchPhase::Press, position});
                pressed = true;
            } else if (value != 1.0f && pressed) {
                touches.push_back({r.time, engine::TouchPhase::Release, position});
                pressed = false;
            }
        } else if (r.key == "TouchPosition" || r.key == "TouchPositionFirst") {
            glm::vec2 p;
            if (!ParsePosition(r.value, p)) {
                return engine::Failure{at + ".value: expected a position such as (512.00, 300.25), got '" + r.value +
                                       "'"};
            }
            // TouchPositionFirst is checked but adds no touch of its own, since the press has
            // already looked ahead for it. A position equal to the current one is dropped too.
            if (r.key == "TouchPosition" && pressed && p != position) {
                touches.push_back({r.time, engine::TouchPhase::Move, p});
                position = p;
            }
        } else {
            return engine::Failure{at + ".key: unknown input '" + r.key + "'"};
        }
    }
    touches_ = std::move(touches);
    next_ = 0;
    return {};
}

void InputReplay::FeedUpTo(engine::World& world, double gameTime) {
    auto& input = world.System<engine::InputSystem>();
    // A time of 1.1 stored as a float is about 1.10000002, so without the tolerance it would miss
    // the frame at 1.1 and arrive one frame late.
    while (next_ < touches_.size() && touches_[next_].time <= gameTime + kTimeTolerance) {
        const Touch& t = touches_[next_++];
        input.FeedTouch(t.phase, t.position.x, t.position.y);
    }
}

void InputReplay::FeedNextFrame(engine::World& world, float frameSeconds) {
    // At time 2.0 with a frame of 0.02 and a time scale of 0.5, touches up to 2.01 are due.
    FeedUpTo(world, world.time() + static_cast<double>(frameSeconds) * world.timeScale());
}

}  // namespace game
