#pragma once
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The kinds of option value, each with its usage hint and its check; the refusal is one line,
// `--name: expects ..., got '...'`. Every option that takes a value refuses an empty one (see
// CommandLine::Parse), so the text kinds need no check of their own.
CLI::Option* AddText(CLI::App& cli, const std::string& name, std::string& out, const std::string& hint,
                     const std::string& usage);
CLI::Option* AddSeconds(CLI::App& cli, const std::string& name, std::optional<double>& out, double lo, double hi,
                        const std::string& usage);

template <class T>
CLI::Option* AddWholeNumber(CLI::App& cli, const std::string& name, std::optional<T>& out, T lo, T hi,
                            const std::string& hint, const std::string& usage) {
    // Read in base 10 with nothing after the digits (CLI11's own conversion takes 010 for octal).
    auto read = [](const std::string& text, T& value) {
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        return ec == std::errc() && end == text.data() + text.size();
    };
    const std::string expected = lo == 0 && hi == std::numeric_limits<T>::max()
                                     ? "a whole number, 0 or more"
                                     : "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    CLI::Validator check(
        [=](std::string& text) {
            T value{};
            return read(text, value) && value >= lo && value <= hi ? std::string()
                                                                   : "expects " + expected + ", got '" + text + "'";
        },
        "");
    return cli
        .add_option_function<std::string>(
            name,
            [&out, read](const std::string& text) {
                T value{};
                read(text, value);
                out = value;
            },
            usage)
        ->type_name(hint)
        ->check(check);
}

// The command line of `skyworm`: its options (DeclareOptions) and its commands (`skyworm NAME ...`).
class CommandLine {
public:
    CommandLine();

    // A command of its own, `skyworm NAME [its options]`, declared by its folder: its options go on
    // the returned app; when it is given, `run` replaces the game's run and returns the exit status.
    CLI::App& AddCommand(const std::string& name, const std::string& description, std::function<int()> run);

    struct Parsed {
        std::string error;             // not empty: refused, one line (exit status 2)
        std::string help;              // not empty: --help was asked for; print it and exit 0
        std::function<int()> command;  // set when a command was given
    };
    Parsed Parse(const std::vector<std::string>& args);

    const AppOptions& options() const { return options_; }

private:
    AppOptions options_;
    CLI::App cli_;
    std::vector<std::pair<CLI::App*, std::function<int()>>> commands_;
};

// The options alone, for tests: the parsed options, or the refusal in `error`.
struct ParseResult {
    AppOptions options;
    std::string error;
};
ParseResult ParseOptions(const std::vector<std::string>& args);

}  // namespace app
