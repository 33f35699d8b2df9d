#pragma once
#include "engine/core/Result.h"
#include "engine/input/InputEvent.h"
#include "game/input/InputData.h"

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game {

// Plays a record of InputRecorder back as touches at their recorded game times, so a recorded
// run can be replayed: a press where the record's press reads 1, a move where the position
// changed, a release where the press reads 0.
class InputReplay {
public:
    struct Touch {
        double time;
        engine::TouchPhase phase;
        glm::vec2 position;
    };

    // Refused, naming the file and the JSON path or element at fault, for a file that is not a
    // record; nothing is kept then.
    engine::Status Load(const std::filesystem::path& file);
    engine::Status FromRecords(const InputDataList& records);

    // Feeds every touch recorded at or before `gameTime` (the clock of the frame about to run).
    void FeedUpTo(engine::World& world, double gameTime);
    // Feeds what is due in the next frame of `frameSeconds`, at the world's time scale.
    void FeedNextFrame(engine::World& world, float frameSeconds);

    const std::vector<Touch>& touches() const { return touches_; }
    bool done() const { return next_ >= touches_.size(); }

    // "(512.00, 300.25)" back to a vector; false for anything else.
    static bool ParsePosition(const std::string& text, glm::vec2& out);

private:
    std::vector<Touch> touches_;
    size_t next_ = 0;
};

}  // namespace game
