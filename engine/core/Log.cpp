/*
 * Carries each message from the caller through secret masking to stderr and the log file, then to
 * the listeners, all on the calling thread. The shared state lives in one LogState with two locks:
 * listenersMutex guards the listener and secret lists, sinkMutex the output settings and the
 * writing itself. Changes to a list publish a new copy, so a message works on the snapshot it
 * took. Listeners run with neither lock held, which lets them call back into Log.
 */
#include "engine/core/Log.h"

#include "engine/core/RichText.h"
#include "engine/core/SecretMask.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <unistd.h>

namespace engine {
namespace {

struct ListenerEntry {
    int id;
    Log::Listener call;
};
using ListenerList = std::vector<ListenerEntry>;

struct LogState {
    // The list is replaced, never edited, so a message only holds the lock long enough to take a
    // reference and then runs the listeners it saw without blocking anyone.
    std::mutex listenersMutex;
    std::shared_ptr<const ListenerList> listeners = std::make_shared<ListenerList>();
    int nextId = 1;
    // Replaced, never edited, like the listeners: masking costs a message no lock.
    std::shared_ptr<const std::vector<std::string>> secrets = std::make_shared<std::vector<std::string>>();

    // Keeps lines from different threads whole.
    std::mutex sinkMutex;
    bool stderrOn = true;
    std::FILE* file = nullptr;
};

// Never destroyed: objects torn down during exit may still log.
LogState& State() {
    // Built on the first call, so static initialisers may log too, and threads racing on that call
    // wait for a single construction.
    static LogState* state = new LogState;
    return *state;
}

// A listener that logs on every message would otherwise recurse without end.
constexpr int kMaxListenerDepth = 4;
// Counted per thread, so a deep chain on one thread does not silence listeners on another.
thread_local int listenerDepth = 0;

std::string_view Prefix(LogKind kind) {
    switch (kind) {
    case LogKind::Info:
        return "";
    case LogKind::Warning:
        return "warning: ";
    case LogKind::Error:
        return "error: ";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new kind is left out of the switch.
    return "";
}

std::string_view AnsiPrefix(LogKind kind) {
    switch (kind) {
    case LogKind::Info:
        return "";
    case LogKind::Warning:
        // The reset comes before the space, so only the label is coloured and the message starts
        // in the terminal's normal style.
        return "\x1b[1;33mwarning:\x1b[0m ";
    case LogKind::Error:
        return "\x1b[1;31merror:\x1b[0m ";
    }
    return "";
}

// Returns a view into the caller's text, not a copy. A stack of nothing but line ends becomes
// empty, so the callers add no separator for it.
std::string_view TrimTrailingNewlines(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// The stack keeps its own line breaks here, unlike in the file, and is stripped of tags even on a
// terminal.
std::string StderrLine(LogKind kind, std::string_view text, std::string_view stack, bool terminal) {
    std::string line;
    if (terminal) {
        line += AnsiPrefix(kind);
        line += RichText::ToAnsi(text);
    } else {
        line += Prefix(kind);
        line += RichText::Strip(text);
    }
    stack = TrimTrailingNewlines(stack);
    if (!stack.empty()) {
        line += '\n';
        line += RichText::Strip(stack);
    }
    line += '\n';
    return line;
}

// Newlines are escaped so that every message stays one line a tool can split on.
void AppendEscaped(std::string& line, std::string_view text) {
    for (char c : text) {
        // Since '\r' is dropped, a Windows line end gives one escaped newline, the same as a plain
        // one.
        if (c == '\n')
            line += "\\n";
        else if (c != '\r')
            line += c;
    }
}

// An error "bad" with the stack lines f() and g() becomes: error: bad | f()\ng(), where \n is a
// literal backslash and n.
std::string FileLine(LogKind kind, std::string_view text, std::string_view stack) {
    std::string line(Prefix(kind));
    AppendEscaped(line, RichText::Strip(text));
    stack = TrimTrailingNewlines(stack);
    if (!stack.empty()) {
        line += " | ";
        AppendEscaped(line, RichText::Strip(stack));
    }
    line += '\n';
    return line;
}

void WriteSinks(LogKind kind, std::string_view text, std::string_view stack) {
    LogState& state = State();
    // One lock spans both sinks, so stderr and the file receive messages in the same order.
    std::lock_guard lock(state.sinkMutex);
    if (state.stderrOn) {
        const std::string line = StderrLine(kind, text, stack, ::isatty(STDERR_FILENO) == 1);
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    if (state.file) {
        const std::string line = FileLine(kind, text, stack);
        std::fwrite(line.data(), 1, line.size(), state.file);
        // A crash right after an error is when the file is needed most.
        std::fflush(state.file);
    }
}

void NotifyListeners(LogKind kind, std::string_view text, std::string_view stack) {
    // With a listener that logs on every message, messages one to four of the chain reach the
    // listeners; the fifth finds the depth at 4 and goes to the sinks alone.
    if (listenerDepth >= kMaxListenerDepth) return;
    LogState& state = State();
    std::shared_ptr<const ListenerList> listeners;
    {
        // Released before the calls, or a listener that adds or removes listeners would deadlock
        // on this mutex. The shared_ptr keeps the old list alive meanwhile, so a listener removed
        // by another thread may still get a message already under way.
        std::lock_guard lock(state.listenersMutex);
        listeners = state.listeners;
    }
    ++listenerDepth;
    for (const ListenerEntry& entry : *listeners) entry.call(text, stack, kind);
    --listenerDepth;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogKind::Info, text, {}); }
void Log::Warning(std::string_view text) { Write(LogKind::Warning, text, {}); }
void Log::Error(std::string_view text) { Write(LogKind::Error, text, {}); }
void Log::Write(LogKind kind, std::string_view text) { Write(kind, text, {}); }

void Log::Write(LogKind kind, std::string_view text, std::string_view stack) {
    LogState& state = State();
    std::shared_ptr<const std::vector<std::string>> secrets;
    {
        std::lock_guard lock(state.listenersMutex);
        secrets = state.secrets;
    }
    if (!secrets->empty()) {
        // Masking happens once, ahead of both outputs. The masked strings are locals, so a
        // listener must copy any text it wants to keep after its call returns.
        const std::string maskedText = RedactSecrets(std::string(text), *secrets);
        const std::string maskedStack = RedactSecrets(std::string(stack), *secrets);
        WriteSinks(kind, maskedText, maskedStack);
        NotifyListeners(kind, maskedText, maskedStack);
        return;
    }
    // Sinks go first, so a message is written ahead of whatever the listeners log in response to
    // it.
    WriteSinks(kind, text, stack);
    NotifyListeners(kind, text, stack);
}

void Log::AddSecret(std::string secret) {
    // An empty entry names no text to hide, yet would make the list non-empty and send every
    // message through masking.
    if (secret.empty()) return;
    LogState& state = State();
    std::lock_guard lock(state.listenersMutex);
    auto next = std::make_shared<std::vector<std::string>>(*state.secrets);
    next->push_back(std::move(secret));
    state.secrets = std::move(next);
}

void Log::ClearSecrets() {
    LogState& state = State();
    std::lock_guard lock(state.listenersMutex);
    // An empty list rather than null, because Write dereferences the pointer unchecked.
    state.secrets = std::make_shared<std::vector<std::string>>();
}

int Log::AddListener(Listener listener) {
    LogState& state = State();
    std::lock_guard lock(state.listenersMutex);
    auto next = std::make_shared<ListenerList>(*state.listeners);
    const int id = state.nextId++;
    next->push_back({id, std::move(listener)});
    state.listeners = std::move(next);
    return id;
}

void Log::RemoveListener(int id) {
    LogState& state = State();
    std::lock_guard lock(state.listenersMutex);
    auto next = std::make_shared<ListenerList>(*state.listeners);
    // An unknown id matches nothing, so removing a listener twice is harmless.
    std::erase_if(*next, [id](const ListenerEntry& entry) { return entry.id == id; });
    state.listeners = std::move(next);
}

void Log::SetStderrSink(bool on) {
    LogState& state = State();
    std::lock_guard lock(state.sinkMutex);
    state.stderrOn = on;
}

bool Log::OpenFileSink(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        // Saved at once, because building the message may itself change errno. The error is logged
        // before sinkMutex is taken, since writing it locks that same mutex.
        const int error = errno;
        Log::Error("cannot open log file " + path + ": " + std::strerror(error));
        return false;
    }
    LogState& state = State();
    std::lock_guard lock(state.sinkMutex);
    if (state.file) std::fclose(state.file);
    state.file = file;
    return true;
}

void Log::CloseFileSink() {
    LogState& state = State();
    std::lock_guard lock(state.sinkMutex);
    if (state.file) {
        std::fclose(state.file);
        // Null tells WriteSinks to skip the file and makes a second close do nothing.
        state.file = nullptr;
    }
}

std::string Log::StripMarkup(std::string_view text) { return RichText::Strip(text); }

}  // namespace engine
