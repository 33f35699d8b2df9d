/*
 * Reduces session results to a report: CohortReport::Of makes one group of all sessions and one
 * per device class, and ToJson writes them out. Group walks its sessions once, adding totals,
 * filling a list of values per measure and closing a player's account when the player number
 * changes. Stat::Of then reduces each list to a mean and its spread, and Difference::Of compares
 * two such Stats. The walk needs each player's sessions side by side, in the order they were
 * played.
 */
#include "app/simulate/CohortReport.h"

#include <algorithm>
#include <cmath>

namespace app::simulate {

namespace {

// `sorted` must be ascending. Interpolates between the two nearest values: for {10, 20, 30, 40}
// and q = 0.9 the position is 0.9 * 3 = 2.7, so the result is 30 * 0.3 + 40 * 0.7 = 37. At q = 1
// there is no right neighbour and the last value is returned.
double Quantile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0.0;
    const double at = q * static_cast<double>(sorted.size() - 1);
    const size_t i = static_cast<size_t>(at);
    const double f = at - static_cast<double>(i);
    return i + 1 < sorted.size() ? sorted[i] * (1 - f) + sorted[i + 1] * f : sorted[i];
}

void Add(FormatTally& total, const FormatTally& t) {
    total.requests += t.requests;
    total.loaded += t.loaded;
    total.loadFailures += t.loadFailures;
    total.shows += t.shows;
    total.showFailures += t.showFailures;
    total.impressions += t.impressions;
    total.revenue += t.revenue;
}

GroupReport Group(const std::string& name, int sessionsPerPlayer, const std::vector<const SessionResult*>& sessions) {
    GroupReport g;
    g.name = name;
    g.sessions = static_cast<int>(sessions.size());
    std::vector<double> minutes, inter, rewarded, appOpen, revenue, won, seen, lowEnd, limited;
    std::vector<double> levelSum(static_cast<size_t>(sessionsPerPlayer), 0.0);
    std::vector<int> levelCount(static_cast<size_t>(sessionsPerPlayer), 0);
    int lastPlayer = -1;
    double playerRevenue = 0.0;
    int playerTop = 0;
    // Books the player whose sessions have just ended. It has to run once more after the loop,
    // since no change of player follows the last one; with no sessions it does nothing.
    auto endPlayer = [&] {
        if (lastPlayer < 0) return;
        g.revenuePerPlayerValues.push_back(playerRevenue);
        // Slot 0 stays 0, so that the index is the level. A player whose top level is 3 makes the
        // list at least 4 long and adds 1 to slots 1, 2 and 3.
        if (static_cast<size_t>(playerTop) >= g.playersReaching.size())
            g.playersReaching.resize(static_cast<size_t>(playerTop) + 1, 0);
        for (int l = 1; l <= playerTop; ++l) ++g.playersReaching[static_cast<size_t>(l)];
        ++g.players;
    };
    for (const SessionResult* s : sessions) {
        if (s->player != lastPlayer) {
            endPlayer();
            lastPlayer = s->player;
            playerRevenue = 0.0;
            playerTop = 0;
        }
        playerRevenue += s->revenue;
        playerTop = std::max(playerTop, s->levelReached);
        if (s->session >= 0 && s->session < sessionsPerPlayer) {
            // Adds the player's highest level so far, not the one of this session: levels 4, 6 and
            // 5 count as 4, 6 and 6.
            levelSum[static_cast<size_t>(s->session)] += playerTop;
            ++levelCount[static_cast<size_t>(s->session)];
        }
        const double m = s->seconds / 60.0;
        g.minutes += m;
        minutes.push_back(m);
        inter.push_back(s->interstitial.shows);
        rewarded.push_back(s->rewarded.shows);
        appOpen.push_back(s->appOpen.shows);
        revenue.push_back(s->revenue);
        won.push_back(s->levelsWon);
        // Entries of 1 and 0, so the mean that Stat::Of finds is the share of sessions. An absent
        // setting counts as false.
        seen.push_back(s->appOpen.shows > 0 ? 1.0 : 0.0);
        lowEnd.push_back(s->adSettings.value("Is Low End", false) ? 1.0 : 0.0);
        limited.push_back(s->adSettings.value("Is Limit Ads", false) ? 1.0 : 0.0);
        // Gaps stay within one session: times 30, 95 and 215 give 65 and 120, a single time gives
        // none.
        for (size_t i = 1; i < s->interstitialTimes.size(); ++i)
            g.interstitialGaps.push_back(s->interstitialTimes[i] - s->interstitialTimes[i - 1]);
        for (int f = 0; f < 4; ++f) Add(g.formats[static_cast<size_t>(f)], s->format(f));
        g.revenue += s->revenue;
        g.interstitialCooldownRefusals += s->interstitialCooldownRefusals;
        g.interstitialNotReady += s->interstitialNotReady;
        g.rewardsGiven += s->rewardsGiven;
        g.rewardsCancelled += s->rewardsCancelled;
        g.rewardedUnavailable += s->rewardedUnavailable;
        g.ratingPrompts += s->ratingPrompts;
        g.ratingLaunches += s->ratingLaunches;
        ++g.consent[s->consent];
        for (const auto& [name, on] : s->adSettings.items()) {
            // The lookup creates the entry before the value is tested, so a setting that was never
            // on is still listed, with 0.
            int& count = g.adSettingsOn[name];
            if (on.is_boolean() && on.get<bool>()) ++count;
        }
        for (const LevelTally& l : s->levels) {
            LevelTally& t = g.levels[l.level];
            t.level = l.level;
            t.started += l.started;
            t.won += l.won;
            t.lost += l.lost;
            t.skipped += l.skipped;
        }
    }
    endPlayer();
    // The raw values are kept beside the Stats. Stat::Of sorts its own copy, so they stay in
    // session order.
    g.revenuePerSessionValues = revenue;
    g.minutesPerSession = Stat::Of(minutes);
    g.interstitialsPerSession = Stat::Of(inter);
    g.rewardedPerSession = Stat::Of(rewarded);
    g.appOpenPerSession = Stat::Of(appOpen);
    g.revenuePerSession = Stat::Of(revenue);
    g.levelsWonPerSession = Stat::Of(won);
    g.appOpenSeen = Stat::Of(seen);
    g.lowEnd = Stat::Of(lowEnd);
    g.limitedAds = Stat::Of(limited);
    g.revenuePerPlayer = Stat::Of(g.revenuePerPlayerValues);
    g.secondsBetweenInterstitials = Stat::Of(g.interstitialGaps);
    // Total shows over total minutes, so long sessions weigh more: 6 shows in 1 minute and 0 in 9
    // minutes give 0.6, where the mean of the two rates would be 3. Index 1 is interstitial, 2 is
    // rewarded.
    g.interstitialsPerMinute = g.minutes > 0 ? g.formats[1].shows / g.minutes : 0.0;
    g.rewardedPerMinute = g.minutes > 0 ? g.formats[2].shows / g.minutes : 0.0;
    for (size_t i = 0; i < levelSum.size(); ++i)
        g.levelAfterSession.push_back(levelCount[i] > 0 ? levelSum[i] / levelCount[i] : 0.0);
    return g;
}

engine::Json StatJson(const Stat& s) {
    return {{"n", s.n}, {"mean", s.mean}, {"sd", s.sd}, {"p50", s.p50}, {"p90", s.p90}, {"ci95", s.HalfWidth95()}};
}

}  // namespace

// An empty sample gives zeros. {2, 4, 6} has mean 4 and squares 8, so sd is sqrt(8 / 2) = 2, p50
// is 4 and p90 is 4 * 0.2 + 6 * 0.8 = 5.6. The sums run before the sort, since the last bits of a
// sum depend on the order of adding.
Stat Stat::Of(std::vector<double> values) {
    Stat s;
    s.n = values.size();
    if (values.empty()) return s;
    double sum = 0.0;
    for (double v : values) sum += v;
    s.mean = sum / static_cast<double>(s.n);
    double squares = 0.0;
    for (double v : values) squares += (v - s.mean) * (v - s.mean);
    s.sd = s.n > 1 ? std::sqrt(squares / static_cast<double>(s.n - 1)) : 0.0;
    std::sort(values.begin(), values.end());
    s.p50 = Quantile(values, 0.5);
    s.p90 = Quantile(values, 0.9);
    return s;
}

// With sd 5 and n = 100 this is 1.96 * 5 / 10 = 0.98. Below two values there is no spread to go
// by, and it is 0.
double Stat::HalfWidth95() const { return n > 1 ? 1.96 * sd / std::sqrt(static_cast<double>(n)) : 0.0; }

// With A at mean 10, sd 3 and B at mean 11, sd 4, both n = 100, the variances of the means are
// 0.09 and 0.16. Half is 1.96 * 0.5 = 0.98, so the interval is 0.02 to 1.98, which leaves out 0
// and is significant; relative is 0.1. A side with fewer than two values adds no variance.
Difference Difference::Of(const Stat& a, const Stat& b) {
    Difference d;
    d.delta = b.mean - a.mean;
    const double va = a.n > 1 ? a.sd * a.sd / static_cast<double>(a.n) : 0.0;
    const double vb = b.n > 1 ? b.sd * b.sd / static_cast<double>(b.n) : 0.0;
    const double half = 1.96 * std::sqrt(va + vb);
    d.low = d.delta - half;
    d.high = d.delta + half;
    d.relative = a.mean != 0.0 ? d.delta / a.mean : 0.0;
    return d;
}

CohortReport CohortReport::Of(const std::string& cohortName, int sessionsPerPlayer,
                              const std::vector<std::string>& classOrder, const std::vector<SessionResult>& sessions) {
    CohortReport r;
    r.cohortName = cohortName;
    r.sessionsPerPlayer = sessionsPerPlayer;
    std::vector<const SessionResult*> all;
    for (const SessionResult& s : sessions) all.push_back(&s);
    r.groups.push_back(Group("all devices", sessionsPerPlayer, all));
    for (const std::string& c : classOrder) {
        std::vector<const SessionResult*> mine;
        for (const SessionResult& s : sessions)
            if (s.deviceClass == c) mine.push_back(&s);
        // A class without sessions gets no group. A session whose class is not in classOrder
        // counts only in "all devices".
        if (!mine.empty()) r.groups.push_back(Group(c, sessionsPerPlayer, mine));
    }
    return r;
}

engine::Json CohortReport::ToJson() const {
    engine::Json groupsJson = engine::Json::array();
    for (const GroupReport& g : groups) {
        engine::Json formats = engine::Json::object();
        const char* names[] = {"banner", "interstitial", "rewarded", "appOpen"};
        for (int f = 0; f < 4; ++f) formats[names[f]] = engine::ToJson(g.formats[static_cast<size_t>(f)]);
        engine::Json levels = engine::Json::array();
        for (const auto& [level, t] : g.levels) levels.push_back(engine::ToJson(t));
        groupsJson.push_back({{"name", g.name},
                              {"players", g.players},
                              {"sessions", g.sessions},
                              {"minutes", g.minutes},
                              {"revenue", g.revenue},
                              {"minutesPerSession", StatJson(g.minutesPerSession)},
                              {"interstitialsPerSession", StatJson(g.interstitialsPerSession)},
                              {"interstitialsPerMinute", g.interstitialsPerMinute},
                              {"rewardedPerSession", StatJson(g.rewardedPerSession)},
                              {"rewardedPerMinute", g.rewardedPerMinute},
                              {"appOpenPerSession", StatJson(g.appOpenPerSession)},
                              {"appOpenSessionShare", StatJson(g.appOpenSeen)},
                              {"secondsBetweenInterstitials", StatJson(g.secondsBetweenInterstitials)},
                              {"revenuePerSession", StatJson(g.revenuePerSession)},
                              {"revenuePerPlayer", StatJson(g.revenuePerPlayer)},
                              {"levelsWonPerSession", StatJson(g.levelsWonPerSession)},
                              {"formats", formats},
                              {"interstitialCooldownRefusals", g.interstitialCooldownRefusals},
                              {"interstitialNotReady", g.interstitialNotReady},
                              {"rewardsGiven", g.rewardsGiven},
                              {"rewardsCancelled", g.rewardsCancelled},
                              {"rewardedUnavailable", g.rewardedUnavailable},
                              {"ratingPrompts", g.ratingPrompts},
                              {"ratingLaunches", g.ratingLaunches},
                              {"consent", g.consent},
                              {"adSettingsOn", g.adSettingsOn},
                              {"levelAfterSession", g.levelAfterSession},
                              {"playersReaching", g.playersReaching},
                              {"levels", levels}});
    }
    return {{"cohort", cohortName}, {"sessionsPerPlayer", sessionsPerPlayer}, {"groups", groupsJson}};
}

}  // namespace app::simulate
