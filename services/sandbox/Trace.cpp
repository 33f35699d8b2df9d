/*
 * Writes a run's events as JSON lines to a file, a callback or both. Log lines and scene loads
 * arrive through listeners the constructor registers, and other callers use Record directly.
 * Record masks secrets, stamps both clocks and the frame, then hands the text on. Detach ends this
 * by removing the listeners and clearing the world pointer, which Record tests first. One mutex
 * guards the world pointer, file, sink and secrets.
 */
#include "services/sandbox/Trace.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "services/BuildSettings.h"

#include <cmath>

namespace services {

namespace {

// Microseconds are plenty for reading a run and keep the lines short; the value is a pure function
// of the frame count, so rounding cannot make two runs differ.
double Rounded(double seconds) { return std::round(seconds * 1e6) / 1e6; }

const char* LogKindName(engine::LogKind kind) {
    switch (kind) {
    case engine::LogKind::Info:
        return "info";
    case engine::LogKind::Warning:
        return "warning";
    case engine::LogKind::Error:
        return "error";
    }
    return "info";
}

}  // namespace

Trace::Trace(engine::World& world) : world_(&world) {
    logListener_ = engine::Log::AddListener([this](std::string_view text, std::string_view, engine::LogKind kind) {
        Record("log", LogKindName(kind), engine::Json{{"message", std::string(text)}});
    });
    sceneListener_ = world.sceneLoaded.AddListener([this](int index, const std::string& name) {
        Record("scene", "loaded", engine::Json{{"index", index}, {"name", name}});
    });
}

Trace::~Trace() { Detach(); }

engine::Status Trace::OpenFile(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    return file_.Open(file);
}

void Trace::SetLineSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

// Masking happens as a line is recorded, so a secret has to be added before the first line that
// could hold it.
void Trace::AddSecret(const std::string& secret) {
    std::lock_guard lock(mutex_);
    if (!secret.empty()) secrets_.push_back(secret);
}

void Trace::Record(std::string_view service, std::string_view name, engine::Json args) {
    std::lock_guard lock(mutex_);
    // Skips the work when nobody would receive the line: after Detach, or with neither an open
    // file nor a sink.
    if (!world_ || (!file_.isOpen() && !sink_)) return;
    Redact(args);
    engine::Json line;
    line["t"] = Rounded(world_->time());
    line["rt"] = Rounded(world_->realtimeSinceStartup());
    line["frame"] = world_->frameCount();
    line["service"] = std::string(service);
    line["name"] = std::string(name);
    line["args"] = std::move(args);
    // Log text may hold bytes that are not valid UTF-8. The replace handler substitutes them,
    // where the default one would throw; the indent of -1 keeps the object on one line.
    std::string text = line.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
    // The newline belongs to the file alone, so it is taken off again before the sink sees the
    // text.
    if (file_.isOpen()) {
        text += '\n';
        file_.Write(text);
        text.pop_back();
    }
    // The sink runs with the lock held, so it must not wait for another thread that is logging.
    if (sink_) sink_(text);
}

void Trace::Detach() {
    std::lock_guard lock(mutex_);
    // The destructor calls this again after an explicit Detach; the cleared pointer makes the
    // second call return at once.
    if (!world_) return;
    engine::Log::RemoveListener(logListener_);
    world_->sceneLoaded.RemoveListener(sceneListener_);
    world_ = nullptr;
    // A run that cares closed the file itself and heard of any failure then.
    (void)file_.Close();
    sink_ = nullptr;
}

void Trace::Flush() {
    std::lock_guard lock(mutex_);
    file_.Flush();
}

engine::Status Trace::Close() {
    std::lock_guard lock(mutex_);
    return file_.Close();
}

std::string Trace::Redacted(std::string text) const { return engine::RedactSecrets(std::move(text), secrets_); }

// Walks nested arrays and objects down to their strings; numbers, booleans and null stay as they
// are.
void Trace::Redact(engine::Json& value) const {
    if (secrets_.empty()) return;
    if (value.is_string()) {
        value = Redacted(value.get<std::string>());
    } else if (value.is_array()) {
        for (auto& v : value) Redact(v);
    } else if (value.is_object()) {
        // Keys can carry secrets too (an analytics parameter named after an ad unit).
        engine::Json out = engine::Json::object();
        // A key cannot be renamed in place, so a new object is filled with masked copies. Two keys
        // that mask to the same text become one entry, the later value winning.
        for (auto& [k, v] : value.items()) {
            engine::Json copy = v;
            Redact(copy);
            out[Redacted(k)] = std::move(copy);
        }
        value = std::move(out);
    }
}

}  // namespace services
