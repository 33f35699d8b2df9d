/*
 * Turns cohort statistics into an HTML page for one run, an HTML comparison of two runs and the
 * same comparison as plain text. The functions read the counts and Stat values of each group and
 * build strings, leaving the drawing of charts to the svg helpers. The summary table pairs labels
 * with cell functions, while both comparisons walk one list of measures and so cover the same
 * ones. The first group of a report is read as the total over all devices, so a report needs at
 * least one group, with the total in front.
 */
#include "app/simulate/ReportHtml.h"

#include "app/simulate/SvgPlot.h"

#include <cstdio>
#include <functional>

namespace app::simulate {

namespace {

using svg::Escape;
using svg::Number;

// The styles are part of the page itself. The classes up and down are set by ComparisonHtml, and
// charts wraps the plots of both pages.
constexpr const char* kStyle =
    "<style>body{font-family:sans-serif;margin:2em;color:#222;max-width:1200px}"
    "table{border-collapse:collapse;margin:1em 0}td,th{border:1px solid #ccc;padding:3px 8px;text-align:right}"
    "th:first-child,td:first-child{text-align:left}th{background:#f0f0f0}.up{color:#2a7a2a}.down{color:#b03030}"
    ".charts svg{margin:6px;border:1px solid #eee}small{color:#666}</style>";

// Leaves body open: the caller adds the content and closes body and html. The title is escaped
// here, so callers pass it raw; escaping it beforehand would show the entities as text.
std::string Head(const std::string& title) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + Escape(title) + "</title>" + kStyle +
           "</head><body><h1>" + Escape(title) + "</h1>";
}

// The mean with half the width of its 95% interval, for measures where the certainty of the mean
// matters most.
std::string MeanCi(const Stat& s) { return Number(s.mean) + " <small>± " + Number(s.HalfWidth95()) + "</small>"; }
// For skewed quantities such as revenue, where a few large values pull the mean away from the
// median.
std::string Spread(const Stat& s) {
    return Number(s.mean) + " <small>(median " + Number(s.p50) + ", 90% below " + Number(s.p90) + ")</small>";
}
// Takes a fraction, not a percentage: 0.1234 becomes "12.3%".
std::string Percent(double x) {
    char t[32];
    std::snprintf(t, sizeof t, "%.1f%%", 100.0 * x);
    return t;
}
// A dash stands for a share of nothing, which keeps a group without sessions or requests from
// dividing by zero. The cast avoids integer division: 3 of 8 gives 37.5%, not 0.
std::string Ratio(int part, int whole) { return whole > 0 ? Percent(static_cast<double>(part) / whole) : "–"; }

// One line of the summary table: a label and the function that renders its cell for a given group.
struct Row {
    const char* name;
    std::function<std::string(const GroupReport&)> cell;
};

// Groups become columns and rows become lines. Labels and group names are escaped, but cells go in
// as they are because they carry markup such as <small>. A cell function that prints text from the
// data must therefore escape it itself.
std::string Table(const std::vector<GroupReport>& groups, const std::vector<Row>& rows) {
    std::string s = "<table><tr><th></th>";
    for (const GroupReport& g : groups) s += "<th>" + Escape(g.name) + "</th>";
    s += "</tr>";
    for (const Row& r : rows) {
        s += "<tr><td>" + Escape(r.name) + "</td>";
        for (const GroupReport& g : groups) s += "<td>" + r.cell(g) + "</td>";
        s += "</tr>";
    }
    return s + "</table>";
}

// The rows appear in the order listed. To add a measure, add a label and a function returning
// finished HTML; Table needs no change.
std::vector<Row> SummaryRows() {
    return {
        {"players", [](const GroupReport& g) { return std::to_string(g.players); }},
        {"sessions", [](const GroupReport& g) { return std::to_string(g.sessions); }},
        {"minutes per session", [](const GroupReport& g) { return MeanCi(g.minutesPerSession); }},
        {"interstitials per session", [](const GroupReport& g) { return MeanCi(g.interstitialsPerSession); }},
        {"interstitials per minute", [](const GroupReport& g) { return Number(g.interstitialsPerMinute); }},
        {"seconds between interstitials", [](const GroupReport& g) { return Spread(g.secondsBetweenInterstitials); }},
        {"interstitial requests refused by the cooldown",
         [](const GroupReport& g) { return std::to_string(g.interstitialCooldownRefusals); }},
        {"rewarded videos per session", [](const GroupReport& g) { return MeanCi(g.rewardedPerSession); }},
        {"rewarded videos per minute", [](const GroupReport& g) { return Number(g.rewardedPerMinute); }},
        {"rewards given / cancelled / no video",
         [](const GroupReport& g) {
             // The three counts follow the order of the label: given, cancelled, no video.
             return std::to_string(g.rewardsGiven) + " / " + std::to_string(g.rewardsCancelled) + " / " +
                    std::to_string(g.rewardedUnavailable);
         }},
        {"sessions that saw an app-open ad", [](const GroupReport& g) { return Percent(g.appOpenSeen.mean); }},
        {"app-open ads per session", [](const GroupReport& g) { return MeanCi(g.appOpenPerSession); }},
        {"revenue per session", [](const GroupReport& g) { return Spread(g.revenuePerSession); }},
        {"revenue per player", [](const GroupReport& g) { return Spread(g.revenuePerPlayer); }},
        {"revenue in total", [](const GroupReport& g) { return Number(g.revenue); }},
        {"levels won per session", [](const GroupReport& g) { return MeanCi(g.levelsWonPerSession); }},
        {"rating prompts (shown)",
         [](const GroupReport& g) {
             // The count in brackets is ratingLaunches, the "shown" of the label.
             return std::to_string(g.ratingPrompts) + " (" + std::to_string(g.ratingLaunches) + ")";
         }},
        {"sessions treated as low-end / with limited ads",
         [](const GroupReport& g) {
             // adSettingsOn counts sessions by setting. A key that is absent counts as 0 sessions,
             // and find is used because the group is const and operator[] would insert.
             auto share = [&](const char* key) {
                 auto it = g.adSettingsOn.find(key);
                 return Ratio(it == g.adSettingsOn.end() ? 0 : it->second, g.sessions);
             };
             return share("Is Low End") + " / " + share("Is Limit Ads");
         }},
        {"sessions whose kit switched interstitials / app-open ads off",
         [](const GroupReport& g) {
             // The map counts sessions with the setting on, so the share switched off is the rest:
             // 30 on out of 40 sessions gives 25.0%. A key that is absent therefore reads as off
             // in all sessions.
             auto off = [&](const char* key) {
                 auto it = g.adSettingsOn.find(key);
                 return Ratio(g.sessions - (it == g.adSettingsOn.end() ? 0 : it->second), g.sessions);
             };
             return off("Show Interstitial Ad") + " / " + off("Show App Open Ad");
         }},
        {"consent outcomes",
         [](const GroupReport& g) {
             std::string s;
             // The separator goes before each outcome but the first. Outcome names come from the
             // data, so they are escaped here, as Table does not do it.
             for (const auto& [k, n] : g.consent) s += (s.empty() ? "" : ", ") + Escape(k) + " " + std::to_string(n);
             return s;
         }},
    };
}

// One table per group, with the group's name in the corner cell. The share beside "filled" is of
// requests, so a format that was not requested shows a dash there.
std::string FormatTable(const GroupReport& g) {
    // These names label g.formats by position, so their order must match the order in which the
    // tallies are stored, and the loop bound must match their number.
    static const char* names[] = {"banner", "interstitial", "rewarded", "app-open"};
    std::string s = "<table><tr><th>" + Escape(g.name) +
                    "</th><th>requests</th><th>filled</th><th>load failures</th><th>shown</th><th>show failures</th>"
                    "<th>impressions</th><th>revenue</th></tr>";
    for (int f = 0; f < 4; ++f) {
        const FormatTally& t = g.formats[static_cast<size_t>(f)];
        s += "<tr><td>" + std::string(names[f]) + "</td><td>" + std::to_string(t.requests) + "</td><td>" +
             std::to_string(t.loaded) + " <small>" + Ratio(t.loaded, t.requests) + "</small></td><td>" +
             std::to_string(t.loadFailures) + "</td><td>" + std::to_string(t.shows) + "</td><td>" +
             std::to_string(t.showFailures) + "</td><td>" + std::to_string(t.impressions) + "</td><td>" +
             Number(t.revenue) + "</td></tr>";
    }
    return s + "</table>";
}

// Element 0 holds the level after the first session, so x is the index plus one and the axis
// counts sessions played. The name is a parameter because a comparison labels the line by run, not
// by group.
svg::Series LevelsAfterSessions(const GroupReport& g, const std::string& name) {
    svg::Series s{name, {}};
    for (size_t i = 0; i < g.levelAfterSession.size(); ++i)
        s.points.emplace_back(static_cast<double>(i + 1), g.levelAfterSession[i]);
    return s;
}

// The share of the group's players who reached each level, in percent: 50 of 200 players gives 25.
// Here the index is the level itself, and index 0 is left out. A group without players gives a
// flat line at 0 rather than a division by zero.
svg::Series Funnel(const GroupReport& g, const std::string& name) {
    svg::Series s{name, {}};
    for (size_t l = 1; l < g.playersReaching.size(); ++l)
        s.points.emplace_back(static_cast<double>(l), g.players > 0 ? 100.0 * g.playersReaching[l] / g.players : 0.0);
    return s;
}

std::string LevelRates(const GroupReport& g) {
    std::vector<std::string> labels;
    svg::Series loss{"lost per attempt", {}}, skip{"skipped per attempt", {}};
    for (const auto& [level, t] : g.levels) {
        // A level without attempts has no rate, so it gets neither a label nor a bar. The bars
        // then stand side by side even where level numbers have gaps.
        if (t.started == 0) continue;
        labels.push_back(std::to_string(level));
        // The label is pushed first, so labels.size() is its position counted from 1, and both
        // series use it as x. Pushing the points before the label would shift them by one.
        // Multiplying by 100.0 first keeps the division in floating point.
        loss.points.emplace_back(labels.size(), 100.0 * t.lost / t.started);
        skip.points.emplace_back(labels.size(), 100.0 * t.skipped / t.started);
    }
    return svg::BarChart("Losses and skips per level (" + g.name + ")", labels, {loss, skip}, "% of attempts");
}

// Unlike the chart of rates, the table keeps levels without attempts and shows dashes for their
// shares. Losses and skips are shares of attempts, while the last column is a share of the group's
// players.
std::string LevelTable(const GroupReport& g) {
    std::string s =
        "<table><tr><th>level</th><th>attempts</th><th>won</th><th>lost</th><th>skipped</th><th>players reaching "
        "it</th></tr>";
    for (const auto& [level, t] : g.levels) {
        // Levels come from a map and may lie outside playersReaching. The sign is tested before
        // the cast, because a negative level would turn into a huge index.
        const int reaching = level >= 0 && static_cast<size_t>(level) < g.playersReaching.size()
                                 ? g.playersReaching[static_cast<size_t>(level)]
                                 : 0;
        s += "<tr><td>" + std::to_string(level) + "</td><td>" + std::to_string(t.started) + "</td><td>" +
             std::to_string(t.won) + "</td><td>" + std::to_string(t.lost) + " <small>" + Ratio(t.lost, t.started) +
             "</small></td><td>" + std::to_string(t.skipped) + " <small>" + Ratio(t.skipped, t.started) +
             "</small></td><td>" + std::to_string(reaching) + " <small>" + Ratio(reaching, g.players) +
             "</small></td></tr>";
    }
    return s + "</table>";
}

// The per-session measures two runs are compared on.
struct Measure {
    const char* name;
    // A pointer to a member, so one loop can read the same Stat from the group of either run.
    const Stat GroupReport::*stat;
};
// Both comparisons print these in this order. The text version pads names to 38 characters, so a
// longer name would push its columns out of line.
constexpr Measure kMeasures[] = {
    {"interstitials per session", &GroupReport::interstitialsPerSession},
    {"rewarded videos per session", &GroupReport::rewardedPerSession},
    {"app-open ads per session", &GroupReport::appOpenPerSession},
    {"share of sessions with an app-open ad", &GroupReport::appOpenSeen},
    {"seconds between interstitials", &GroupReport::secondsBetweenInterstitials},
    {"revenue per session", &GroupReport::revenuePerSession},
    {"revenue per player", &GroupReport::revenuePerPlayer},
    {"levels won per session", &GroupReport::levelsWonPerSession},
    {"minutes per session", &GroupReport::minutesPerSession},
    {"share of sessions treated as low-end", &GroupReport::lowEnd},
    {"share of sessions with limited ads", &GroupReport::limitedAds},
};

// Matches groups by name, as two runs may hold different device classes or order them differently.
// The pointer leads into the report and is valid as long as its groups are left alone. Returns
// null when no group has that name.
const GroupReport* Find(const CohortReport& r, const std::string& name) {
    for (const GroupReport& g : r.groups)
        if (g.name == name) return &g;
    return nullptr;
}

// Adds the plus sign that number formatting leaves out; zero gets no sign.
std::string Signed(double x) { return (x > 0 ? "+" : "") + Number(x); }

}  // namespace

// Builds the page from top to bottom: totals, summary, formats, charts, levels. The tables and the
// bars per class cover all groups, while the histograms and level details use the first group
// alone.
std::string ReportHtml(const CohortReport& r) {
    // front() on an empty vector is undefined, so the report must hold at least one group.
    const GroupReport& all = r.groups.front();
    std::string s = Head("Cohort " + (r.cohortName.empty() ? std::string("report") : r.cohortName));
    s += "<p>" + std::to_string(all.players) + " players, " + std::to_string(all.sessions) + " sessions (" +
         std::to_string(r.sessionsPerPlayer) + " per player), " + Number(all.minutes) +
         " minutes played. Means are given with their 95% interval (±).</p>";
    s += "<h2>Per device class and in total</h2>" + Table(r.groups, SummaryRows());
    s += "<h2>Advertisements by format</h2>";
    for (const GroupReport& g : r.groups) s += FormatTable(g);

    s += "<h2>Charts</h2><div class=\"charts\">";
    s += svg::Histogram("Revenue per session (all devices)", all.revenuePerSessionValues, 20, "revenue");
    s += svg::Histogram("Revenue per player (all devices)", all.revenuePerPlayerValues, 20, "revenue");
    s += svg::Histogram("Seconds between interstitials (all devices)", all.interstitialGaps, 20, "seconds");
    std::vector<std::string> classes;
    svg::Series inter{"interstitials", {}}, rewarded{"rewarded", {}}, appOpen{"app-open", {}};
    std::vector<svg::Series> levels, funnel;
    for (const GroupReport& g : r.groups) {
        // As in LevelRates, the class is pushed before its points so that x is its position
        // counted from 1. The three series stay in step because each gets one point per class.
        classes.push_back(g.name);
        inter.points.emplace_back(classes.size(), g.interstitialsPerSession.mean);
        rewarded.points.emplace_back(classes.size(), g.rewardedPerSession.mean);
        appOpen.points.emplace_back(classes.size(), g.appOpenPerSession.mean);
        levels.push_back(LevelsAfterSessions(g, g.name));
        funnel.push_back(Funnel(g, g.name));
    }
    s += svg::BarChart("Full-screen ads per session", classes, {inter, rewarded, appOpen}, "per session");
    s += svg::LineChart("Level reached after N sessions", levels, "sessions played", "mean highest level");
    s += svg::LineChart("Level funnel: players who reached each level", funnel, "level", "% of players");
    s += LevelRates(all);
    s += "</div><h2>Levels (all devices)</h2>" + LevelTable(all);
    return s + "</body></html>\n";
}

// Walks the groups of A and looks up each partner in B. A group found in one run alone is left out
// of both the tables and the bar charts, since there is nothing to compare it with.
std::string ComparisonHtml(const CohortReport& a, const std::string& aName, const CohortReport& b,
                           const std::string& bName) {
    std::string s = Head("Cohort comparison: " + aName + " → " + bName);
    s += "<p>A: <b>" + Escape(aName) + "</b> (" + Escape(a.cohortName) + "), B: <b>" + Escape(bName) + "</b> (" +
         Escape(b.cohortName) +
         "). Change is B − A with its 95% interval (normal approximation, unequal variances); "
         "a change whose interval excludes 0 is coloured.</p>";
    for (const GroupReport& ga : a.groups) {
        const GroupReport* gb = Find(b, ga.name);
        if (!gb) continue;
        s += "<h2>" + Escape(ga.name) +
             "</h2><table><tr><th></th><th>A</th><th>B</th><th>change</th><th>95% interval</th><th>relative</th></tr>";
        for (const Measure& m : kMeasures) {
            const Stat& sa = ga.*m.stat;
            const Stat& sb = gb->*m.stat;
            const Difference d = Difference::Of(sa, sb);
            // The colour follows the direction of a significant change, not whether it is welcome:
            // more interstitials per session is green as well.
            const char* cls = !d.significant() ? "" : d.delta > 0 ? " class=\"up\"" : " class=\"down\"";
            // The relative change is a fraction, so it is multiplied by 100 here. With a mean of 0
            // in A there is no base to relate to, and a dash is shown.
            s += "<tr><td>" + std::string(m.name) + "</td><td>" + MeanCi(sa) + "</td><td>" + MeanCi(sb) + "</td><td" +
                 cls + ">" + Signed(d.delta) + "</td><td>" + Number(d.low) + " to " + Number(d.high) + "</td><td>" +
                 (sa.mean != 0 ? Signed(100 * d.relative) + "%" : "–") + "</td></tr>";
        }
        s += "</table>";
    }
    s += "<div class=\"charts\">";
    std::vector<std::string> classes;
    // Each chart gets one series per run, named after the run. The loop below skips the same
    // groups as the tables, so a pair of bars belongs to one class.
    svg::Series ia{aName, {}}, ib{bName, {}}, ra{aName, {}}, rb{bName, {}};
    for (const GroupReport& ga : a.groups) {
        const GroupReport* gb = Find(b, ga.name);
        if (!gb) continue;
        classes.push_back(ga.name);
        ia.points.emplace_back(classes.size(), ga.interstitialsPerSession.mean);
        ib.points.emplace_back(classes.size(), gb->interstitialsPerSession.mean);
        ra.points.emplace_back(classes.size(), ga.revenuePerSession.mean);
        rb.points.emplace_back(classes.size(), gb->revenuePerSession.mean);
    }
    s += svg::BarChart("Interstitials per session", classes, {ia, ib}, "per session");
    s += svg::BarChart("Revenue per session", classes, {ra, rb}, "revenue");
    // Takes the first group of each report without matching names, so both reports must be
    // non-empty and keep the total in front.
    s += svg::LineChart("Level reached after N sessions (all devices)",
                        {LevelsAfterSessions(a.groups.front(), aName), LevelsAfterSessions(b.groups.front(), bName)},
                        "sessions played", "mean highest level");
    return s + "</div></body></html>\n";
}

// Matches groups and measures as ComparisonHtml does, but marks a significant change with a star
// in place of colour and leaves out the relative change. Names are not escaped, as this is no
// markup.
std::string ComparisonText(const CohortReport& a, const std::string& aName, const CohortReport& b,
                           const std::string& bName) {
    std::string s = "A: " + aName + ", B: " + bName + " (change B - A, 95% interval; * when it excludes 0)\n";
    for (const GroupReport& ga : a.groups) {
        const GroupReport* gb = Find(b, ga.name);
        if (!gb) continue;
        s += "\n" + ga.name + "\n";
        for (const Measure& m : kMeasures) {
            const Difference d = Difference::Of(ga.*m.stat, gb->*m.stat);
            char line[256];
            // The columns are the name, A, B, the change and its interval. snprintf cuts a line at
            // the buffer's size instead of writing past it.
            std::snprintf(line, sizeof line, "  %-38s %10s %10s %10s  [%s, %s]%s\n", m.name,
                          Number((ga.*m.stat).mean).c_str(), Number((gb->*m.stat).mean).c_str(),
                          Signed(d.delta).c_str(), Number(d.low).c_str(), Number(d.high).c_str(),
                          d.significant() ? " *" : "");
            s += line;
        }
    }
    return s;
}

}  // namespace app::simulate
