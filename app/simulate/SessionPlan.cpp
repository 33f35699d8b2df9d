/*
 * Works out what a simulated player does in a session and writes it as a scenario: device, clock,
 * network, ad service outcomes and timed steps. Each value comes from a stream named by player,
 * session and purpose, so a plan depends on the cohort, those two numbers and the saved
 * preferences, and sessions can be planned in any order. PlanSession draws the player and the
 * length first, since the length sets how many outcomes are listed and where the steps end.
 */
#include "app/simulate/SessionPlan.h"

#include "app/simulate/Draws.h"
#include "services/sandbox/SandboxDeviceClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace app::simulate {

namespace {

// Every quantity of a session draws from its own stream, so adding draws to one leaves the others
// as they were.
enum Stream : uint64_t {
    kLength = 1,
    kPause,  // before the session
    kStartNetwork,
    kBackground,
    kDrops,
    kBanner,
    kInterstitial,
    kRewarded,
    kAppOpen,
    kNetworks,
    kHabits,
    kWorld
};

// Takes the place where SessionDraws puts session + 1, which starts at 1 for session 0, so the
// player's stream has a name of its own.
constexpr uint64_t kPlayerStream = 0;

Draws SessionDraws(const Cohort& c, int player, int session, Stream stream) {
    return Draws(c.seed, {static_cast<uint64_t>(player), static_cast<uint64_t>(session) + 1, stream});
}

// Opens a fresh stream on each call, so the same session gives the same length here, in
// PlanSession and in ClockStart. Minutes become seconds, rounded to the millisecond.
double SessionSeconds(const Cohort& c, int player, int session) {
    Draws d = SessionDraws(c, player, session, kLength);
    return std::round(c.behaviour.sessionMinutes.Draw(d) * 60.0 * 1000.0) / 1000.0;
}

// The device's local time at the start of a session: the first session's start, then each
// session's length and the pause before the next.
std::string ClockStart(const Cohort& c, int player, int session) {
    // firstSessionStart must be a text that Parse accepts.
    auto start = *services::SandboxDeviceClock::Parse(c.firstSessionStart);
    double offset = 0;
    // Replays the lengths and pauses of earlier sessions instead of storing them. Session 2 starts
    // after length 0, pause 1, length 1 and pause 2; a pause is drawn from the stream of the
    // session that follows it.
    for (int s = 0; s < session; ++s) {
        Draws gap = SessionDraws(c, player, s + 1, kPause);
        offset += SessionSeconds(c, player, s) + c.hoursBetweenSessions.Draw(gap) * 3600.0;
    }
    using namespace std::chrono;
    const auto local =
        floor<seconds>(start.utc) + seconds(static_cast<int64_t>(std::floor(offset))) + minutes(start.utcOffsetMinutes);
    const auto day = floor<days>(local);
    const year_month_day ymd{day};
    const hh_mm_ss hms{local - day};
    char text[64];
    // The sign is printed apart from the digits: -330 minutes becomes "-05:30". Dividing the
    // negative number would put a minus on both fields.
    const int m = std::abs(start.utcOffsetMinutes);
    char zone[16] = "Z";
    if (start.utcOffsetMinutes != 0)
        std::snprintf(zone, sizeof zone, "%c%02d:%02d", start.utcOffsetMinutes < 0 ? '-' : '+', m / 60, m % 60);
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d%s", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()), zone);
    return text;
}

// Enough outcomes for every request a session can make; past the end the last one repeats.
size_t OutcomeCount(double seconds) { return std::min<size_t>(static_cast<size_t>(seconds / 3.0) + 8, 5000); }

engine::Json Outcomes(Draws& d, size_t n, double okChance, const char* ok, const char* failure) {
    engine::Json list = engine::Json::array();
    for (size_t i = 0; i < n; ++i) list.push_back(d.Chance(okChance) ? ok : failure);
    return list;
}

double Rounded(double x, double unit) { return std::round(x / unit) * unit; }

// Collects the steps in the order they are drawn, then sorts them by time, drops those at or after
// the end and closes with quit. The autopilot and habits steps stand at 0.
engine::Json Steps(const Cohort& c, int player, int session, double seconds, const char* network, PilotSkill skill) {
    struct Step {
        double at;
        engine::Json json;
    };
    std::vector<Step> steps;
    steps.push_back(
        {0.0, {{"do", "autopilot"}, {"on", true}, {"skill", kPilotSkillNames[static_cast<size_t>(skill)]}}});
    Draws h = SessionDraws(c, player, session, kHabits);
    steps.push_back({0.0, {{"do", "habits"}, {"skipAfterLoss", c.behaviour.skipAfterLoss}, {"seed", h.Seed()}}});
    Draws drops = SessionDraws(c, player, session, kDrops);
    if (c.network.dropsPerHour > 0) {
        // The mean gap is an hour divided by the rate: 2 drops per hour gives 1800 seconds.
        // Setting t to the moment of return makes the next gap start there, so outages do not
        // overlap.
        for (double t = drops.Exponential(3600.0 / c.network.dropsPerHour); t < seconds;
             t += drops.Exponential(3600.0 / c.network.dropsPerHour)) {
            const double back = t + std::max(0.1, c.network.dropSeconds.Draw(drops));
            steps.push_back({Rounded(t, 0.001), {{"do", "network"}, {"state", "none"}}});
            steps.push_back({Rounded(back, 0.001), {{"do", "network"}, {"state", network}}});
            t = back;
        }
    }
    Draws basics = SessionDraws(c, player, session, kBackground);
    if (basics.Chance(c.behaviour.backgroundChance)) {
        // Leaves the app between 20% and 80% of the way through: in 600 seconds, from 120 up to
        // 480.
        const double at = Rounded(seconds * (0.2 + 0.6 * basics.Uniform()), 0.001);
        const double away = Rounded(std::max(0.1, c.behaviour.backgroundSeconds.Draw(basics)), 0.001);
        steps.push_back({at, {{"do", "app"}, {"state", "background"}}});
        steps.push_back({at + away, {{"do", "app"}, {"state", "foreground"}}});
    }
    // A stable sort keeps steps with equal times in the order they were added, so the autopilot
    // stays first.
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
    engine::Json out = engine::Json::array();
    for (Step& s : steps) {
        // A return to the network or the foreground that falls after the end is left out, and the
        // session then quits while still offline or in the background.
        if (s.at >= seconds) continue;
        engine::Json step = {{"at", s.at}};
        step.update(s.json);
        out.push_back(std::move(step));
    }
    out.push_back({{"at", seconds}, {"do", "quit"}});
    return out;
}

}  // namespace

// Uses the player's own stream, so device and skill are the same in all of the player's sessions.
// The device is drawn before the skill; swapping them would change existing players.
PlayerProfile DrawPlayer(const Cohort& c, int player) {
    Draws d(c.seed, {static_cast<uint64_t>(player), kPlayerStream});
    PlayerProfile p;
    double u = d.Uniform();
    // The last device is the fallback when rounding in the shares leaves u above them all. With
    // shares 0.5, 0.3 and 0.2, a u of 0.7 fails the first, becomes 0.2 and picks the second.
    p.device = static_cast<int>(c.devices.size()) - 1;
    for (size_t i = 0; i < c.devices.size(); ++i) {
        if (u < c.devices[i].share) {
            p.device = static_cast<int>(i);
            break;
        }
        u -= c.devices[i].share;
    }
    u = d.Uniform();
    // Expert is what remains when u passes the three shares tried below.
    p.skill = PilotSkill::Expert;
    for (int s = 0; s < 3; ++s) {
        if (u < c.behaviour.pilotSkill[s] && c.behaviour.pilotSkill[s] > 0) {
            p.skill = static_cast<PilotSkill>(s);
            break;
        }
        u -= c.behaviour.pilotSkill[s];
    }
    return p;
}

SessionPlan PlanSession(const Cohort& c, int player, int session,
                        const std::vector<engine::Preferences::Entry>& prefs) {
    SessionPlan plan;
    plan.profile = DrawPlayer(c, player);
    plan.seconds = SessionSeconds(c, player, session);
    Draws start = SessionDraws(c, player, session, kStartNetwork);
    const char* network = start.Chance(c.network.wifi) ? "wifi" : "carrier";

    // A copy of the class's device, so setting its clock leaves the cohort unchanged.
    engine::Json device = c.devices[static_cast<size_t>(plan.profile.device)].device;
    device["clockStart"] = ClockStart(c, player, session);
    engine::Json savedPrefs = engine::Json::object();
    for (const auto& [key, value] : prefs) {
        // A value that is not an int must be a string; std::get throws for anything else.
        if (const int* i = std::get_if<int>(&value))
            savedPrefs[key] = *i;
        else
            savedPrefs[key] = std::get<std::string>(value);
    }

    const size_t n = OutcomeCount(plan.seconds);
    const auto& ads = c.ads;
    // One stream serves the latency and revenue of all formats, in the order the blocks below run.
    // Moving a block or adding a draw changes the values of the formats after it. Within a braced
    // list the order is fixed from left to right, so latency comes before revenue.
    Draws nets = SessionDraws(c, player, session, kNetworks);
    auto latency = [&](int f) { return Rounded(ads[f].latency.Draw(nets), 0.001); };
    auto revenue = [&](int f) { return ads[f].revenue.Draw(nets); };

    engine::Json services = engine::Json::object();
    {
        Draws d = SessionDraws(c, player, session, kBanner);
        services["banner"] = {{"load", Outcomes(d, n, ads[Cohort::Banner].fillRate, "ok", "fail:No Fill")},
                              {"latency", latency(Cohort::Banner)},
                              {"revenue", revenue(Cohort::Banner)}};
    }
    {
        Draws d = SessionDraws(c, player, session, kInterstitial);
        const AdNetworkBehaviour& a = ads[Cohort::Interstitial];
        engine::Json load = Outcomes(d, n, a.fillRate, "ok", "fail:No Fill");
        services["interstitial"] = {{"load", std::move(load)},
                                    {"show", Outcomes(d, n, 1.0 - a.showFailureRate, "ok", "fail:Show Failed")},
                                    {"latency", latency(Cohort::Interstitial)},
                                    {"revenue", revenue(Cohort::Interstitial)}};
    }
    {
        Draws d = SessionDraws(c, player, session, kRewarded);
        const AdNetworkBehaviour& a = ads[Cohort::Rewarded];
        // Drawn once, so rewarded videos are available for the whole session or not at all.
        const bool available = d.Chance(a.fillRate);
        engine::Json show = engine::Json::array();
        for (size_t i = 0; i < n; ++i) {
            // A show that does not fail takes a second draw to decide whether the player closes it
            // before the reward.
            if (d.Chance(a.showFailureRate))
                show.push_back("fail:Show Failed");
            else
                show.push_back(d.Chance(c.behaviour.closeRewardedEarly) ? "noReward" : "reward");
        }
        services["rewarded"] = {{"available", available},
                                {"show", std::move(show)},
                                {"latency", latency(Cohort::Rewarded)},
                                {"revenue", revenue(Cohort::Rewarded)}};
    }
    {
        Draws d = SessionDraws(c, player, session, kAppOpen);
        const AdNetworkBehaviour& a = ads[Cohort::AppOpen];
        engine::Json load = engine::Json::object();
        // The tiers take their outcomes from one stream in turn, each with the same fill rate but
        // its own list.
        for (const char* tier : {"tier1", "tier2", "tier3"})
            load[tier] = Outcomes(d, n, a.fillRate, "ok", "fail:No fill");
        // Revenue is given here in millionths as a whole number: 0.0123 becomes 12300.
        services["appOpen"] = {{"load", std::move(load)},
                               {"show", Outcomes(d, n, 1.0 - a.showFailureRate, "ok", "fail:Show Failed")},
                               {"latency", latency(Cohort::AppOpen)},
                               {"paidMicros", static_cast<int64_t>(std::llround(revenue(Cohort::AppOpen) * 1e6))}};
    }
    if (!c.remoteConfig.empty()) services["remoteConfig"] = {{"values", c.remoteConfig}};

    // The scenario gets a seed from a stream of its own, so changes to the other draws do not
    // alter it.
    Draws world = SessionDraws(c, player, session, kWorld);
    plan.scenario = engine::Json::object();
    plan.scenario["version"] = 1;
    plan.scenario["seed"] = world.Seed();
    plan.scenario["device"] = std::move(device);
    plan.scenario["network"] = network;
    if (!savedPrefs.empty()) plan.scenario["prefs"] = std::move(savedPrefs);
    plan.scenario["services"] = std::move(services);
    // Gets the starting network by name, because the steps switch back to it after each drop.
    plan.scenario["steps"] = Steps(c, player, session, plan.seconds, network, plan.profile.skill);
    return plan;
}

}  // namespace app::simulate
