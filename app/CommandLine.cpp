/*
 * Turns the arguments into options, a help text, a chosen command or a one-line refusal, without
 * printing or exiting itself. The constructor declares the game's options, AddCommand may then add
 * commands, and Parse comes last, translating CLI11's exceptions into the fields of Parsed. The
 * parser writes into options_ by reference, so both live in the same object.
 */
#include "app/CommandLine.h"

#include <cmath>
#include <cstdio>

namespace app {

namespace {
const CLI::Validator kNotEmpty(
    [](std::string& text) { return text.empty() ? std::string("expects a value, got ''") : ""; }, "");

// Unlike std::to_string, %.10g drops trailing zeros: 0.5 gives "0.5", not "0.500000".
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// Every option of `app` and of its commands that takes a value refuses an empty one: an empty data
// folder, scenario or trace would otherwise quietly mean the default one, or none.
void RefuseEmptyValues(CLI::App& app) {
    // A flag such as --headless has a type size of 0, as it needs no value, and is passed over.
    for (CLI::Option* option : app.get_options())
        if (option->get_type_size_max() > 0) option->check(kNotEmpty);
    // The filter accepts every command; without one, CLI11 lists just those already parsed, and
    // before parsing there are none.
    for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) RefuseEmptyValues(*command);
}
}  // namespace

CLI::Option* AddText(CLI::App& cli, const std::string& name, std::string& out, const std::string& hint,
                     const std::string& usage) {
    return cli.add_option(name, out, usage)->type_name(hint);
}

CLI::Option* AddSeconds(CLI::App& cli, const std::string& name, std::optional<double>& out, double lo, double hi,
                        const std::string& usage) {
    // The whole text has to be a number: "12s" leaves an "s" unread and is refused. from_chars
    // also reads "inf" and "nan", which isfinite turns away.
    auto read = [](const std::string& text, double& value) {
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
    };
    CLI::Validator check(
        [=](std::string& text) {
            double value = 0;
            if (read(text, value) && value >= lo && value <= hi) return std::string();
            return "expects seconds from " + Number(lo) + " to " + Number(hi) + ", got '" + text + "'";
        },
        "");
    return cli
        .add_option_function<std::string>(
            name,
            [&out, read](const std::string& text) {
                // CLI11 runs the check before this callback, so the text is known to be readable
                // and in range here, and read's result can be ignored.
                double value = 0;
                read(text, value);
                out = value;
            },
            usage)
        ->type_name("T")
        ->check(check);
}

CommandLine::CommandLine() : cli_("A casual 3D jetpack game, in a window or headless.", "skyworm") {
    cli_.set_help_flag("-h,--help", "print this text");
    // An option given twice takes its last value.
    cli_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // At most one command can be given, so the loop at the end of Parse has at most one to pick.
    cli_.require_subcommand(0, 1);
    cli_.footer(
        "Exit status: 0 done (every autopilot level won), 1 the run failed (a file could not be written, the\n"
        "data folder is in use or cannot be saved to, levels were lost), 2 refused (the command line or a\n"
        "file it names), 128+N ended by signal N. See README.md for scenario files and the trace.");
    // This has to follow option_defaults, since an option copies the defaults when it is declared.
    // With them, "--seed 1 --seed 2" gives 2.
    DeclareOptions(cli_, options_);
}

// The returned app belongs to cli_ and is valid as long as this CommandLine. `run` is stored, not
// called; Parse hands it back if the command was given.
CLI::App& CommandLine::AddCommand(const std::string& name, const std::string& description, std::function<int()> run) {
    CLI::App* command = cli_.add_subcommand(name, description);
    commands_.emplace_back(command, std::move(run));
    return *command;
}

CommandLine::Parsed CommandLine::Parse(const std::vector<std::string>& args) {
    // Done here and not in the constructor, so that commands added in between are covered too.
    RefuseEmptyValues(cli_);
    Parsed parsed;
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // The handlers go from special to general: the first three types derive from ParseError,
        // which would catch them if it came first.
        cli_.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        parsed.help = cli_.help();
        return parsed;
    } catch (const CLI::ExtrasError&) {
        const std::vector<std::string> extra = cli_.remaining(true);
        const std::string first = extra.empty() ? std::string() : extra.front();
        // A leading dash decides the wording: "--foo" is an unknown option, "foo" an unexpected
        // argument.
        parsed.error =
            (first.rfind('-', 0) == 0 ? "unknown option '" : "unexpected argument '") + first + "' (try --help)";
        return parsed;
    } catch (const CLI::ArgumentMismatch& e) {
        // CLI11's text for an absent value reads like "--seed: 1 required N missing"; the part
        // before the colon is kept, giving "option --seed needs a value".
        const std::string what = e.what();
        const size_t colon = what.find(':');
        parsed.error = what.ends_with(" missing") && colon != std::string::npos
                           ? "option " + what.substr(0, colon) + " needs a value"
                           : what;
        return parsed;
    } catch (const CLI::ParseError& e) {
        parsed.error = e.what();
        return parsed;
    }
    for (auto& [command, run] : commands_)
        if (command->parsed()) parsed.command = run;
    return parsed;
}

// Look at `error` before using the options, which are copied out even after a refusal. A request
// for help leaves `error` empty.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    CommandLine cli;
    ParseResult result;
    result.error = cli.Parse(args).error;
    result.options = cli.options();
    return result;
}

}  // namespace app
