#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogKind { Info, Warning, Error };

// The one log of the process. Text may carry rich-text tags (see RichText); listeners get it as
// written, the sinks render or strip it. Callable from any thread; listeners run on the caller's.
class Log {
public:
    using Listener = std::function<void(std::string_view text, std::string_view stack, LogKind kind)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogKind kind, std::string_view text);
    static void Write(LogKind kind, std::string_view text, std::string_view stack);

    // Ids start at 1 and are never reused. A listener may log, add or remove listeners, itself included;
    // a change made during a message takes effect from the next message on.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // On by default. Colours on a terminal, plain text when stderr is redirected.
    static void SetStderrSink(bool on);
    // Starts the file afresh; plain text, one line per message. On failure logs why and keeps the
    // previous file sink, if any.
    static bool OpenFileSink(const std::string& path);
    static void CloseFileSink();

    static std::string StripMarkup(std::string_view text);

    // Texts that no sink or listener may see in the clear (the build's service ids): from now on
    // each is replaced by its mask (MaskSecret) in every message. ClearSecrets is for tests.
    static void AddSecret(std::string secret);
    static void ClearSecrets();
};

}  // namespace engine
