/*
 * Collects touch events in memory during a run and writes them out once at the end. Start picks a
 * file name, BindTo hooks the handlers to the input actions, and each handler turns its value into
 * text and appends it through Record. SaveInputRecords then passes the whole list to WriteNewFile,
 * which may settle on a later name than the one chosen. An empty filePath marks a run without a
 * usable folder, and saved stops a second write.
 */
#include "game/input/InputRecorder.h"

#include "engine/core/DataFolder.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/input/PlayerInput.h"
#include "engine/scene/World.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <cstdlib>
#include <unistd.h>

namespace game {

namespace fs = std::filesystem;

namespace {

// The largest float has 39 digits before the point, so with sign, dot and two decimals it takes 43
// characters and fits the buffer.
std::string Fixed2(float v) {
    char text[64];
    std::to_chars_result r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 2);
    return std::string(text, r.ptr);
}

std::string Errno(int code) { return std::strerror(code); }

// One write may accept only part of the text, so the loop resumes at done, and a call interrupted
// by a signal is repeated. On false, errno still holds the cause for the caller.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Only the folder of path counts: the search starts again at the base name, so a gap in the
// numbering is filled first.
fs::path NextFreeName(const fs::path& path) {
    // inputRecords.json -> inputRecords_1.json; inputRecords_3.json -> the first free one after it.
    return InputRecorder::ChooseFilePath(path.parent_path());
}

}  // namespace

std::string InputRecorder::PositionText(glm::vec2 value) {
    return "(" + Fixed2(value.x) + ", " + Fixed2(value.y) + ")";
}

std::string InputRecorder::PressText(float value) {
    char text[32];
    std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

fs::path InputRecorder::ChooseFilePath(const fs::path& folder) {
    const fs::path base = folder / kBaseName;
    fs::path path = base.string() + ".json";
    std::error_code ec;
    // If exists fails it returns false and the loop ends with that name; whether it can really be
    // used is settled later by link().
    for (int i = 1; fs::exists(path, ec); ++i) path = base.string() + "_" + std::to_string(i) + ".json";
    return path;
}

bool InputRecorder::WriteNewFile(const fs::path& path, const std::string& text, fs::path& written, std::string& error) {
    // A fresh name that nobody could have planted a link at: mkstemp creates it exclusively.
    std::string pattern = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX.tmp")).string();
    // The 4 is the length of ".tmp", the part after the X's that must stay as it is. The call
    // writes the real name into pattern, so temporary can only be taken from it afterwards.
    const int fd = ::mkostemps(pattern.data(), 4, O_CLOEXEC);
    const fs::path temporary = pattern;
    if (fd < 0) {
        error = "cannot create a temporary file beside " + path.string() + ": " + Errno(errno);
        return false;
    }
    ::fchmod(fd, 0644);  // a record is as readable as any file the game writes
    const bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    // Saved at once, because close and unlink may overwrite errno before the message is built.
    const int writeError = errno;
    ::close(fd);
    if (!ok) {
        error = "cannot write " + temporary.string() + ": " + Errno(writeError);
        ::unlink(temporary.c_str());
        return false;
    }
    // link() never replaces: a name another run took since it was chosen just moves us on.
    fs::path target = path;
    // Only EEXIST leads to another try, since a different name would not cure other errors; the
    // limit keeps the loop finite if names keep being taken.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        if (::link(temporary.c_str(), target.c_str()) == 0) {
            ::unlink(temporary.c_str());
            written = target;
            return true;
        }
        if (errno != EEXIST) {
            error = "cannot move " + temporary.string() + " to " + target.string() + ": " + Errno(errno);
            ::unlink(temporary.c_str());
            return false;
        }
        target = NextFreeName(target);
    }
    ::unlink(temporary.c_str());
    error = "no free record name beside " + path.string();
    return false;
}

void InputRecorder::Start() {
    const fs::path folder = engine::DataFolder::Get() / kFolder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) {
        engine::Log::Error("Input records: cannot create " + folder.string() + " (" +
                           (ec ? ec.message() : std::string("not a folder")) +
                           "); this run's touches will not be saved");
        return;
    }
    // Nothing is reserved yet: another run can take this name before the save, and WriteNewFile
    // then moves on.
    filePath = ChooseFilePath(folder).string();
}

void InputRecorder::BindTo(engine::PlayerInput& input) {
    // The listeners can be called long after this function returns, so they copy the reference and
    // the handler and test the reference on each call.
    engine::Ref<InputRecorder> self(this);
    auto bind = [&](std::string_view action, void (InputRecorder::*handler)(const engine::CallbackContext&)) {
        if (engine::InputAction* a = input.FindAction(action))
            a->triggered.AddListener([self, handler](const engine::CallbackContext& c) {
                if (self) (self.get()->*handler)(c);
            });
    };
    bind(engine::PlayerInput::kTouchPress, &InputRecorder::OnTouchPress);
    bind(engine::PlayerInput::kTouchPositionFirst, &InputRecorder::OnTouchPositionFirst);
    bind(engine::PlayerInput::kTouchPosition, &InputRecorder::OnTouchPosition);
}

void InputRecorder::Record(const char* key, std::string value) {
    inputRecords.push_back({key, static_cast<float>(world().time()), std::move(value)});
}

void InputRecorder::OnTouchPositionFirst(const engine::CallbackContext& context) {
    Record("TouchPositionFirst", PositionText(context.ReadValue<glm::vec2>()));
}
void InputRecorder::OnTouchPosition(const engine::CallbackContext& context) {
    Record("TouchPosition", PositionText(context.ReadValue<glm::vec2>()));
}
void InputRecorder::OnTouchPress(const engine::CallbackContext& context) {
    Record("TouchPress", PressText(context.ReadValue<float>()));
}

void InputRecorder::OnApplicationQuit() { SaveInputRecords(); }

void InputRecorder::SaveInputRecords() {
    // The folder's failure was reported when the run began; once is enough.
    if (filePath.empty() || saved) return;
    InputDataList list{inputRecords};
    fs::path written;
    std::string error;
    if (!WriteNewFile(filePath, engine::ToJsonText(list, 4), written, error)) {
        engine::Log::Error("Input records not saved: " + error);
        return;
    }
    // Set only after success, so a failed save can be tried again.
    saved = true;
    filePath = written.string();
    engine::Log::Info("Input records saved to " + filePath);
}

}  // namespace game
