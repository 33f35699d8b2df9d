/*
 * Checks the markup parser and the log that uses it: what the terminal, the file and the listeners
 * receive for a message. Stderr and the file get plain text, while listeners get the markup as
 * written; secrets are masked in all three. Sinks, listeners and secrets are process-wide state,
 * so a test that changes them has to undo it before it ends. The last tests cover listeners that
 * log or remove themselves during a call, and logging from several threads at once.
 */
#include "engine/core/Log.h"
#include "engine/core/RichText.h"

#include "LogCapture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace engine {
namespace {

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RichText, StripKeepsOnlyTheVisibleText) {
    // Text that only looks like a tag stays visible. A colour that can't be read, such as one with
    // five digits, leaves its opening tag in the text, but the closing tag is still dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"<b>bold</b> text", "bold text"},
        {"<color=#FF8800>warm</color>", "warm"},
        {"<color=#ff880080>alpha</color> and <color=#0f0>short</color>", "alpha and short"},
        {"<color=yellow>named</color>", "named"},
        {"<B><Color=RED>any case</COLOR></b>", "any case"},
        {"<b><color=lime><i>nested</i></color></b>", "nested"},
        {"<size=20>big</size>", "big"},
        {"a < b and c > d, <3", "a < b and c > d, <3"},
        {"<color=notacolour>x</color>", "<color=notacolour>x"},
        {"<color=#12345>x", "<color=#12345>x"},
        {"<unknown>tag", "<unknown>tag"},
        {"unclosed <color=red", "unclosed <color=red"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(RichText::Strip(text), expected) << text;
        EXPECT_EQ(Log::StripMarkup(text), expected) << text;
    }
}

TEST(RichText, AnsiRestoresTheOuterStyleWhenATagCloses) {
    EXPECT_EQ(RichText::ToAnsi("plain < text"), "plain < text");
    EXPECT_EQ(RichText::ToAnsi("<color=#FF0000>red</color> plain"), "\x1b[0m\x1b[38;2;255;0;0mred\x1b[0m plain\x1b[0m");
    // ANSI codes have no simple way to step back to the outer style, so each change writes a reset
    // followed by everything still in force. After the inner colour closes, that is a reset and
    // then bold again. Styled text ends with one more reset, and text without tags gets no codes.
    EXPECT_EQ(RichText::ToAnsi("<b>a<color=blue>b</color>c</b>"),
              "\x1b[0m\x1b[1ma\x1b[0m\x1b[1m\x1b[38;2;0;0;255mb\x1b[0m\x1b[1mc\x1b[0m\x1b[0m");
    EXPECT_EQ(RichText::ToAnsi("<color=red>a<color=#00ff00>b</color>c</color>"),
              "\x1b[0m\x1b[38;2;255;0;0ma\x1b[0m\x1b[38;2;0;255;0mb\x1b[0m\x1b[38;2;255;0;0mc\x1b[0m\x1b[0m");
}

TEST(RichText, RunsCarryTheStyleInForceForEachPieceOfText) {
    // Each change of style starts a new run, which gives a, b, c, d, e, f and " < g". The lone "<"
    // opens no tag and so does not split the last one.
    const auto runs =
        RichText::Runs("a<b>b<color=#FF8000>c<size=40>d</size></color></b><i>e</i><size=50%>f</size> < g");
    ASSERT_EQ(runs.size(), 7u);
    EXPECT_EQ(runs[0].text, "a");
    EXPECT_FALSE(runs[0].bold);
    EXPECT_TRUE(runs[1].bold);
    EXPECT_FALSE(runs[1].hasColor);
    EXPECT_TRUE(runs[2].hasColor);
    EXPECT_EQ(runs[2].r, 255);
    EXPECT_EQ(runs[2].g, 128);
    // Zero means that no size was set.
    EXPECT_EQ(runs[2].size, 0.0f);
    EXPECT_EQ(runs[3].text, "d");
    EXPECT_EQ(runs[3].size, 40.0f);
    EXPECT_TRUE(runs[3].bold && runs[3].hasColor);
    EXPECT_TRUE(runs[4].italic);
    EXPECT_FALSE(runs[4].bold);
    EXPECT_EQ(runs[5].text, "f");
    EXPECT_EQ(runs[5].size, 0.0f);  // a relative size keeps the label's own
    EXPECT_EQ(runs[6].text, " < g");
    EXPECT_TRUE(RichText::Runs("").empty());
    ASSERT_EQ(RichText::Runs("x <3 y").size(), 1u);
}

TEST(Log, StderrGetsPlainTextWhenNotATerminal) {
    // Captured stderr is a file, never a terminal.
    ::testing::internal::CaptureStderr();
    Log::Info("<color=#00FF00>ready</color>");
    Log::Warning("<b>low</b> fuel");
    // The stack already ends in a newline, and the output below shows that no second one is added.
    Log::Write(LogKind::Error, "crashed", "at Jetpack.cpp:10\n");
    Log::SetStderrSink(false);
    Log::Error("not shown");
    Log::SetStderrSink(true);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ready\nwarning: low fuel\nerror: crashed\nat Jetpack.cpp:10\n");
}

TEST(Log, FileSinkWritesOnePlainLinePerMessage) {
    test::TempDir dir;
    const auto file = dir / "run.log";
    ASSERT_TRUE(Log::OpenFileSink(file.string()));
    Log::Info("<b>hello</b>");
    Log::Error("<color=red>two</color>\nlines");
    Log::Write(LogKind::Warning, "with stack", "frame 1\nframe 2");

    // Created only now, so its count covers just the error that the failed open logs.
    test::LogCapture log;
    // The folder doesn't exist, so opening fails. The first file stays in use and even receives
    // the error about the second.
    EXPECT_FALSE(Log::OpenFileSink((dir / "missing" / "x.log").string()));
    EXPECT_EQ(log.Count(LogKind::Error), 1);
    Log::Info("still the first file");
    Log::CloseFileSink();
    Log::Info("after close");

    const std::string text = ReadText(file);
    // A newline inside a message or stack is written as \n, and the stack follows after a bar,
    // which keeps each message on one line.
    EXPECT_TRUE(text.starts_with(
        "hello\nerror: two\\nlines\nwarning: with stack | frame 1\\nframe 2\nerror: cannot open log file "))
        << text;
    EXPECT_TRUE(text.ends_with("still the first file\n")) << text;

    // Opening the same path again empties the file, so only the new message is left.
    ASSERT_TRUE(Log::OpenFileSink(file.string()));
    Log::Info("fresh");
    Log::CloseFileSink();
    EXPECT_EQ(ReadText(file), "fresh\n");
}

TEST(Log, SecretsAreMaskedInEverySinkAndListener) {
    test::TempDir dir;
    const auto file = dir / "run.log";
    ASSERT_TRUE(Log::OpenFileSink(file.string()));
    std::vector<std::string> heard;
    const int id = Log::AddListener([&](std::string_view text, std::string_view stack, LogKind) {
        heard.push_back(std::string(text) + "|" + std::string(stack));
    });
    // A long secret keeps its last four characters, so it can still be recognised in the output.
    Log::AddSecret("unit-0000000000001234");
    Log::AddSecret("key9");  // short: nothing of it shows
    ::testing::internal::CaptureStderr();
    Log::Write(LogKind::Error, "load failed for unit-0000000000001234 (key9)", "click target unit-0000000000001234");
    const std::string err = ::testing::internal::GetCapturedStderr();
    Log::RemoveListener(id);
    Log::CloseFileSink();
    // Otherwise the masking would carry over into later tests.
    Log::ClearSecrets();

    // Stderr puts the stack on a line of its own, while the file joins it with a bar. Both the
    // message and the stack are masked.
    EXPECT_EQ(err, "error: load failed for …1234 (…)\nclick target …1234\n");
    EXPECT_EQ(ReadText(file), "error: load failed for …1234 (…) | click target …1234\n");
    EXPECT_EQ(heard, (std::vector<std::string>{"load failed for …1234 (…)|click target …1234"}));
}

TEST(Log, ListenersGetTheTextAsWritten) {
    test::LogCapture log;
    std::string stack;
    const int id = Log::AddListener([&](std::string_view, std::string_view s, LogKind) { stack = s; });
    Log::Warning("<b>raw</b>");
    Log::Write(LogKind::Error, "boom", "frame 1");
    Log::RemoveListener(id);
    Log::Info("after");

    // The capture also has "after", which was logged once the other listener was gone; that one
    // still holds the stack of the last message it heard.
    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(log.entries[0].text, "<b>raw</b>");
    EXPECT_EQ(log.entries[0].kind, LogKind::Warning);
    EXPECT_EQ(log.entries[1].kind, LogKind::Error);
    EXPECT_EQ(log.entries[2].kind, LogKind::Info);
    EXPECT_EQ(stack, "frame 1");
}

TEST(Log, ListenerMayLogAndRemoveItself) {
    int selfCalls = 0;
    // Captured by reference, because the id is known only after AddListener returns, which is
    // before the first message.
    int selfId = 0;
    selfId = Log::AddListener([&](std::string_view, std::string_view, LogKind) {
        ++selfCalls;
        Log::RemoveListener(selfId);
        Log::Info("from listener");
    });
    test::LogCapture log;
    Log::Info("first");
    Log::Info("second");

    EXPECT_EQ(selfCalls, 1);
    std::vector<std::string> texts;
    for (const auto& entry : log.entries) texts.push_back(entry.text);
    // The self-removing listener was added first, so its nested message reaches the capture before
    // "first" does. It is gone by the time "second" is logged.
    EXPECT_EQ(texts, (std::vector<std::string>{"from listener", "first", "second"}));
}

TEST(Log, ListenerThatAlwaysLogsDoesNotRecurseForever) {
    int calls = 0;
    const int id = Log::AddListener([&](std::string_view, std::string_view, LogKind) {
        ++calls;
        Log::Info("echo");
    });
    // Keeps the echoes out of the test output; the sink is shared, so it is switched on again
    // below.
    Log::SetStderrSink(false);
    Log::Info("start");
    Log::SetStderrSink(true);
    Log::RemoveListener(id);
    // More than one call shows that nested messages do reach the listener, and the upper bound
    // shows that the nesting is cut off.
    EXPECT_GT(calls, 1);
    EXPECT_LT(calls, 10);
}

TEST(Log, ManyThreadsLogWhileListenersComeAndGo) {
    // Atomic because the listener can run on any of the four writer threads.
    std::atomic<int> received{0};
    const int id = Log::AddListener([&](std::string_view, std::string_view, LogKind) { ++received; });
    Log::SetStderrSink(false);
    std::atomic<bool> done{false};
    std::thread churn([&] {
        while (!done) {
            const int other = Log::AddListener([](std::string_view, std::string_view, LogKind) {});
            Log::RemoveListener(other);
        }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([] {
            for (int i = 0; i < 500; ++i) Log::Info("message");
        });
    }
    // The churn thread is stopped only after the writers have finished, so listeners may come and
    // go throughout the writing.
    for (auto& writer : writers) writer.join();
    done = true;
    churn.join();
    Log::SetStderrSink(true);
    Log::RemoveListener(id);
    // Four threads with 500 messages each; the churn thread logs nothing, so a lost or doubled
    // delivery changes the sum.
    EXPECT_EQ(received, 2000);
}

}  // namespace
}  // namespace engine
