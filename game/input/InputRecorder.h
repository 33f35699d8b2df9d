#pragma once
#include "engine/scene/Component.h"
#include "game/input/InputData.h"

#include <filesystem>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace engine {
class CallbackContext;
class PlayerInput;
}  // namespace engine

namespace game {

// Records every touch event of one run (key, game clock, value as text) and writes them as one
// indented JSON file when the app quits: InputRecords/inputRecords.json under the data folder,
// or inputRecords_1.json, _2, ... when earlier runs left theirs. A record is never replaced, and
// the file appears whole or not at all (written under a temporary name, flushed, then linked
// into place).
class InputRecorder : public engine::Component {
public:
    static constexpr const char* kFolder = "InputRecords";
    static constexpr const char* kBaseName = "inputRecords";

    void OnTouchPositionFirst(const engine::CallbackContext& context);
    void OnTouchPosition(const engine::CallbackContext& context);
    void OnTouchPress(const engine::CallbackContext& context);
    void SaveInputRecords();

    // Binds the three callbacks to the touch actions of the PlayerInput on this object.
    void BindTo(engine::PlayerInput& input);

    const std::vector<InputData>& records() const { return inputRecords; }
    const std::string& path() const { return filePath; }

    // "(512.00, 300.25)": fixed point, two decimals, a dot whatever the locale.
    static std::string PositionText(glm::vec2 value);
    // The shortest text that reads back as the same float: "1", "0", "0.5".
    static std::string PressText(float value);
    // The first free name in `folder`: inputRecords.json, then inputRecords_1.json, _2, ...
    static std::filesystem::path ChooseFilePath(const std::filesystem::path& folder);
    // Writes `text` under a temporary name beside `path`, flushes it to disk and links it into
    // place without replacing anything; when `path` has been taken meanwhile, the next free name
    // is used. The path written goes to `written`; false with the reason in `error`.
    static bool WriteNewFile(const std::filesystem::path& path, const std::string& text, std::filesystem::path& written,
                             std::string& error);

    void Start() override;
    void OnApplicationQuit() override;

private:
    void Record(const char* key, std::string value);

    std::vector<InputData> inputRecords;
    std::string filePath;
    bool saved = false;
};

}  // namespace game
