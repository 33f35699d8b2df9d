/*
 * Turns text with rich-text tags into plain text, ANSI-styled text or a list of styled runs. All
 * three go through Scan, which walks the text once, asks ParseTag about each '<' it meets outside
 * a recognised tag, and hands visible runs and tags to callbacks in text order. The two styled
 * outputs feed each tag to a StyleStack and read from it what is open at that moment. No state
 * outlives a call, and what ParseTag refuses stays visible as ordinary text.
 */
#include "engine/core/RichText.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace engine {
namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

enum class TagKind { BoldOn, BoldOff, ItalicOn, ItalicOff, ColorOn, ColorOff, SizeOn, SizeOff };

struct Tag {
    TagKind kind;
    Rgb color{};
    std::size_t length = 0;  // including the angle brackets
    float size = 0.0f;       // an absolute <size=N>; relative sizes read 0
};

// The names the UI's rich text accepts, with its values for them.
constexpr std::array<std::pair<std::string_view, Rgb>, 22> kColorNames{{
    {"aqua", {0x00, 0xff, 0xff}},      {"black", {0x00, 0x00, 0x00}},  {"blue", {0x00, 0x00, 0xff}},
    {"brown", {0xa5, 0x2a, 0x2a}},     {"cyan", {0x00, 0xff, 0xff}},   {"darkblue", {0x00, 0x00, 0xa0}},
    {"fuchsia", {0xff, 0x00, 0xff}},   {"green", {0x00, 0x80, 0x00}},  {"grey", {0x80, 0x80, 0x80}},
    {"lightblue", {0xad, 0xd8, 0xe6}}, {"lime", {0x00, 0xff, 0x00}},   {"magenta", {0xff, 0x00, 0xff}},
    {"maroon", {0x80, 0x00, 0x00}},    {"navy", {0x00, 0x00, 0x80}},   {"olive", {0x80, 0x80, 0x00}},
    {"orange", {0xff, 0xa5, 0x00}},    {"purple", {0x80, 0x00, 0x80}}, {"red", {0xff, 0x00, 0x00}},
    {"silver", {0xc0, 0xc0, 0xc0}},    {"teal", {0x00, 0x80, 0x80}},   {"white", {0xff, 0xff, 0xff}},
    {"yellow", {0xff, 0xff, 0x00}},
}};

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for negative values, which a plain char holds for
        // non-ASCII bytes where it is signed.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<Rgb> ParseColor(std::string_view value) {
    // Strips one pair of matching quotes, so "red" in quotes reads as red. The size test keeps a
    // lone quote from counting as both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (value.empty()) return std::nullopt;
    if (value[0] != '#') {
        for (const auto& [name, rgb] : kColorNames) {
            if (EqualsNoCase(name, value)) return rgb;
        }
        return std::nullopt;
    }
    const std::string_view hex = value.substr(1);
    for (char c : hex) {
        if (HexDigit(c) < 0) return std::nullopt;
    }
    // Alpha is accepted and ignored: a terminal has no use for it.
    if (hex.size() == 3 || hex.size() == 4) {
        // A short form doubles each digit, and d * 16 + d is d * 17: 'f' gives 255 and '8' gives
        // 136 (0x88).
        auto twice = [&](std::size_t i) { return static_cast<std::uint8_t>(HexDigit(hex[i]) * 17); };
        return Rgb{twice(0), twice(1), twice(2)};
    }
    if (hex.size() == 6 || hex.size() == 8) {
        // Takes the two digits at i as one byte: "a5" gives 10 * 16 + 5 = 165.
        auto pair = [&](std::size_t i) {
            return static_cast<std::uint8_t>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1]));
        };
        return Rgb{pair(0), pair(2), pair(4)};
    }
    return std::nullopt;
}

// Looks at the characters only, not at their order; strtof later reads the number they begin with.
bool IsSize(std::string_view value) {
    if (value.empty()) return false;
    for (char c : value) {
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '%' && c != '+' && c != '-') return false;
    }
    return true;
}

// `text` starts at a '<'.
std::optional<Tag> ParseTag(std::string_view text) {
    constexpr std::size_t kLongestTag = 40;
    const std::size_t close = text.find('>');
    // A '>' further off than this belongs to ordinary text. Position 40 still passes, so a tag has
    // at most 41 characters with its brackets.
    if (close == std::string_view::npos || close > kLongestTag) return std::nullopt;
    // For "<b>" the '>' is at 2, so the body is the one character "b" and the length is 3.
    const std::string_view body = text.substr(1, close - 1);
    const std::size_t length = close + 1;

    struct Plain {
        std::string_view name;
        TagKind kind;
    };
    constexpr std::array<Plain, 6> plain{{{"b", TagKind::BoldOn},
                                          {"/b", TagKind::BoldOff},
                                          {"i", TagKind::ItalicOn},
                                          {"/i", TagKind::ItalicOff},
                                          {"/color", TagKind::ColorOff},
                                          {"/size", TagKind::SizeOff}}};
    for (const auto& p : plain) {
        if (EqualsNoCase(body, p.name)) return Tag{p.kind, {}, length};
    }
    if (StartsWithNoCase(body, "color=")) {
        // 6 is the length of "color=". An unknown colour refuses the whole tag instead of opening
        // a default one.
        if (auto rgb = ParseColor(body.substr(6))) return Tag{TagKind::ColorOn, *rgb, length};
        return std::nullopt;
    }
    if (StartsWithNoCase(body, "size=") && IsSize(body.substr(5))) {
        Tag tag{TagKind::SizeOn, {}, length};
        const std::string_view value = body.substr(5);
        // A relative size such as "+5" or "150%" is still a recognised tag but leaves size at 0,
        // which Runs skips.
        if (value.find_first_of("%+-") == std::string_view::npos)
            tag.size = std::strtof(std::string(value).c_str(), nullptr);
        return tag;
    }
    return std::nullopt;
}

// Calls onText for every run of visible text and onTag for every recognised tag, in order.
template <class OnText, class OnTag>
void Scan(std::string_view text, OnText onText, OnTag onTag) {
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        const auto tag = ParseTag(text.substr(i));
        if (!tag) {
            // Steps over the '<' alone, because a real tag may start before the next '>': in
            // "<<b>" the first '<' is refused and the second opens bold. runStart stays put, so
            // the refused character remains in the run.
            ++i;
            continue;
        }
        // Tags that touch, or one at the very start, have no text before them and give no empty
        // run.
        if (i > runStart) onText(text.substr(runStart, i - runStart));
        onTag(*tag);
        i += tag->length;
        runStart = i;
    }
    if (runStart < text.size()) onText(text.substr(runStart));
}

// The styles open at a point of the text, as tags open and close them.
struct StyleStack {
    // Counts rather than flags, so that in "<b><b>x</b>y</b>" the y is still bold. Each kind of
    // style is tracked apart, so tags may also close in a different order than they opened.
    int bold = 0;
    int italic = 0;
    std::vector<Rgb> colors;
    std::vector<float> sizes;

    void Apply(const Tag& tag) {
        switch (tag.kind) {
        case TagKind::BoldOn:
            ++bold;
            break;
        case TagKind::BoldOff:
            // A stray closing tag stops at 0; a count of -1 would swallow the next opening tag.
            bold = bold > 0 ? bold - 1 : 0;
            break;
        case TagKind::ItalicOn:
            ++italic;
            break;
        case TagKind::ItalicOff:
            italic = italic > 0 ? italic - 1 : 0;
            break;
        case TagKind::ColorOn:
            colors.push_back(tag.color);
            break;
        case TagKind::ColorOff:
            if (!colors.empty()) colors.pop_back();
            break;
        case TagKind::SizeOn:
            // Relative sizes are pushed as well, as 0, so that their closing tag pops them and not
            // the absolute size around them.
            sizes.push_back(tag.size);
            break;
        case TagKind::SizeOff:
            if (!sizes.empty()) sizes.pop_back();
            break;
        }
    }
};

}  // namespace

std::string RichText::Strip(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    Scan(
        text, [&](std::string_view run) { out.append(run); }, [](const Tag&) {});
    return out;
}

std::string RichText::ToAnsi(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 32);
    StyleStack style;
    bool styled = false;

    // Escapes cannot be undone one at a time, so every change resets and re-applies what is still open.
    auto applyStyle = [&] {
        out += "\x1b[0m";
        if (style.bold > 0) out += "\x1b[1m";
        if (style.italic > 0) out += "\x1b[3m";
        if (!style.colors.empty()) {
            const Rgb c = style.colors.back();
            // Only the innermost colour is written; once it closes, the next call finds the outer
            // one at the back again. Red gives "38;2;255;0;0".
            out += "\x1b[38;2;" + std::to_string(c.r) + ';' + std::to_string(c.g) + ';' + std::to_string(c.b) + 'm';
        }
        styled = true;
    };
    auto onTag = [&](const Tag& tag) {
        style.Apply(tag);
        // Size tags are still dropped from the output, but cause no escape.
        if (tag.kind != TagKind::SizeOn && tag.kind != TagKind::SizeOff)  // a terminal has one size
            applyStyle();
    };
    Scan(
        text, [&](std::string_view run) { out.append(run); }, onTag);
    // Keeps a style left open from running into whatever the terminal prints next. Text without
    // tags, or with size tags only, gets no escape at all.
    if (styled) out += "\x1b[0m";
    return out;
}

// Every recognised tag ends a run, even one that changes nothing, so neighbouring runs may have
// equal styles. Joined together, the run texts equal what Strip returns.
std::vector<RichText::Run> RichText::Runs(std::string_view text) {
    std::vector<Run> out;
    StyleStack style;
    auto onText = [&](std::string_view run) {
        Run r;
        // Copied, since the view points into the caller's text, which the result may outlive.
        r.text = std::string(run);
        r.bold = style.bold > 0;
        r.italic = style.italic > 0;
        if (!style.colors.empty()) {
            r.hasColor = true;
            r.r = style.colors.back().r;
            r.g = style.colors.back().g;
            r.b = style.colors.back().b;
        }
        // A relative size inside an absolute one keeps the outer size.
        for (auto it = style.sizes.rbegin(); it != style.sizes.rend(); ++it)
            if (*it > 0.0f) {
                // Searched from the innermost outwards: "<size=20><size=+5>" leaves 20 and 0 on
                // the stack, the 0 is passed over and the run gets 20.
                r.size = *it;
                break;
            }
        out.push_back(std::move(r));
    };
    auto onTag = [&](const Tag& tag) { style.Apply(tag); };
    Scan(text, onText, onTag);
    return out;
}

}  // namespace engine
