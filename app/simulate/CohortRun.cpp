/*
 * Plays a cohort's unfinished sessions in forked worker processes and reads the results back. Play
 * lists the players with sessions left and starts workers that claim them through an atomic
 * counter in shared memory. A worker appends each result to the run folder, then sends a byte
 * through a pipe, which the parent counts for its progress line. The results themselves travel by
 * the folder alone: Collect reads them there, and a later Play finds in it where to continue.
 */
#include "app/simulate/CohortRun.h"

#include "app/simulate/RunFolder.h"
#include "app/simulate/SessionRunner.h"
#include "engine/core/Log.h"

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <poll.h>

namespace app::simulate {

namespace {

using Clock = std::chrono::steady_clock;

struct Pending {
    int player;
    // Equals the number of sessions already kept, as they are numbered from 0: with 2 kept,
    // session 2 is next.
    int firstSession;
};

std::filesystem::path WorkFolder(const std::filesystem::path& out, int worker) {
    // Preferences are written on every change; a memory-backed folder keeps that off the disk.
    std::filesystem::path base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm") : out / "work";
    return base / ("skyworm-simulate-" + std::to_string(::getpid()) + "-" + std::to_string(worker));
}

// Work folders of runs that were killed (their workers could not clean up): the pid in the name is gone.
void RemoveStaleWorkFolders(const std::filesystem::path& out) {
    const std::filesystem::path base = WorkFolder(out, 0).parent_path();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
        int pid = 0, worker = 0;
        if (std::sscanf(entry.path().filename().c_str(), "skyworm-simulate-%d-%d", &pid, &worker) != 2) continue;
        // Signal 0 sends nothing and only tests for the process. Any failure other than ESRCH,
        // such as EPERM, means that it exists, so its folder stays.
        if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) std::filesystem::remove_all(entry.path(), ec);
    }
}

class Progress {
public:
    Progress(size_t total, size_t done, bool quiet) : total_(total), done_(done), startDone_(done), quiet_(quiet) {
        tty_ = ::isatty(STDERR_FILENO);
    }
    void Add(size_t n) {
        done_ += n;
        Print(false);
    }
    void Print(bool last) {
        if (quiet_) return;
        const auto now = Clock::now();
        if (!last && now - printed_ < (tty_ ? std::chrono::milliseconds(250) : std::chrono::seconds(10))) return;
        printed_ = now;
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        // Sessions kept from earlier runs do not count towards the rate. With 300 of 1000 kept,
        // 100 more in 50 s give 2 per second, so the remaining 600 take about 300 s.
        const double rate = elapsed > 0 ? static_cast<double>(done_ - startDone_) / elapsed : 0.0;
        char left[48] = "";
        if (done_ < total_ && rate > 0)
            std::snprintf(left, sizeof left, ", about %.0f s left", static_cast<double>(total_ - done_) / rate);
        std::fprintf(stderr, "%ssimulate: %zu of %zu sessions, %.1f sessions/s%s%s", tty_ ? "\r\033[K" : "", done_,
                     total_, rate, left, tty_ && !last ? "" : "\n");
        std::fflush(stderr);
    }

private:
    size_t total_, done_, startDone_;
    bool quiet_, tty_ = false;
    Clock::time_point start_ = Clock::now();
    Clock::time_point printed_{};
};

// One worker: takes the next pending player until none are left; one byte on `progress` per
// finished session.
int Work(const CohortRun& run, const std::vector<Pending>& pending, std::atomic<size_t>& next, int worker, int progress,
         const StepRegistry& steps, const GameSetup& game, const services::BuildSettings& build) {
    engine::Log::SetStderrSink(false);
    RunFolder folder(run.folder);
    const std::filesystem::path work = WorkFolder(run.folder, worker);
    SessionRunner runner(run.cohort, run.folder, work, steps, game, build);
    int status = 0;
    // fetch_add gives each index to one worker only. The status test comes first, so a worker that
    // failed claims no further player.
    for (size_t i; status == 0 && (i = next.fetch_add(1)) < pending.size();) {
        const Pending& p = pending[i];
        // Each session starts from the preferences the one before it left. A continued player
        // takes them from the last kept session, a new player starts with none.
        std::vector<SessionResult> done = folder.ReadPlayer(p.player, false);
        std::vector<engine::Preferences::Entry> prefs;
        if (!done.empty()) prefs = PrefsOf(done.back().endPrefs);
        for (int s = p.firstSession; s < run.cohort.sessionsPerPlayer; ++s) {
            engine::Result<SessionResult> result = runner.Play(p.player, s, prefs);
            engine::Status kept = result ? folder.Append(*result) : engine::Failure{result.error()};
            if (!kept) {
                std::fprintf(stderr, "\nskyworm: simulate: player %d, session %d: %s\n", p.player, s,
                             kept.error().c_str());
                status = 1;
                break;
            }
            prefs = PrefsOf(result->endPrefs);
            // Sent only after Append succeeded, so the parent counts just the sessions that are
            // kept.
            const char byte = 1;
            if (::write(progress, &byte, 1) != 1) status = 1;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(work, ec);
    return status;
}

}  // namespace

int UsableCores() {
    cpu_set_t set;
    // The affinity mask leaves out cores this process may not run on. When the call fails, the
    // number of cores online is used instead.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

engine::Status CohortRun::Play(const StepRegistry& steps, const GameSetup& game,
                               const services::BuildSettings& build) const {
    RunFolder folder(this->folder);
    if (engine::Status prepared = folder.Prepare(cohort.canonical); !prepared) return prepared;
    std::vector<Pending> pending;
    size_t total = 0, done = 0;
    for (int p = 0; p < cohort.players; ++p) {
        if (!shard.Has(p)) continue;
        total += static_cast<size_t>(cohort.sessionsPerPlayer);
        const int finished = static_cast<int>(folder.ReadPlayer(p, true).size());
        // Capped, so that a player with more sessions kept than asked for cannot push done above
        // total.
        done += static_cast<size_t>(std::min(finished, cohort.sessionsPerPlayer));
        if (finished < cohort.sessionsPerPlayer) pending.push_back({p, finished});
    }
    RemoveStaleWorkFolders(this->folder);
    Progress progress(total, done, quiet);
    if (pending.empty()) {
        progress.Print(true);
        return {};
    }

    // The next pending player, shared by the workers.
    void* shared =
        ::mmap(nullptr, sizeof(std::atomic<size_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return engine::Failure{"cannot share memory with the workers"};
    // The mapping is shared, so after fork the workers count on the same object. An ordinary
    // variable would be copied into each of them, and each would play every pending player.
    auto* next = new (shared) std::atomic<size_t>(0);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return engine::Failure{"cannot make a pipe for the workers"};
    const int workers = std::max(1, std::min(jobs > 0 ? jobs : UsableCores(), static_cast<int>(pending.size())));
    // Text still buffered would be copied into each child and could be printed again from there.
    std::fflush(stdout);
    std::fflush(stderr);
    std::vector<pid_t> children;
    for (int w = 0; w < workers; ++w) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // A worker never outlives its run: a resumed run must be the only one writing.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() == 1) ::_exit(1);
            ::close(pipeFds[0]);
            const int status = Work(*this, pending, *next, w, pipeFds[1], steps, game, build);
            // _exit skips the flushing of stdio along with the exit handlers, so the worker's
            // messages are flushed here.
            std::fflush(stderr);
            ::_exit(status);
        }
        // After a failed fork the run goes on with fewer workers, which take all players from the
        // counter. With no child at all it fails below.
        if (pid > 0) children.push_back(pid);
    }
    ::close(pipeFds[1]);
    char buffer[256];
    // read reports the end only when no process holds the write end, which is why the parent has
    // closed its own copy above. Bytes still in the pipe come first.
    for (;;) {
        pollfd fd{pipeFds[0], POLLIN, 0};
        if (::poll(&fd, 1, 1000) == 0) {
            progress.Add(0);
            continue;
        }
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;  // every worker has ended
        progress.Add(static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    progress.Print(true);
    bool ok = !children.empty();
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // waitpid stands before this test, so the remaining children are waited for after a
        // failure too. A worker killed by a signal counts as failed.
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    ::munmap(shared, sizeof(std::atomic<size_t>));
    if (!ok) return engine::Failure{"a worker failed (see above); run the same command again to continue"};
    return {};
}

engine::Result<std::vector<SessionResult>> CohortRun::Collect() const {
    RunFolder folder(this->folder);
    std::vector<SessionResult> sessions;
    size_t missing = 0;
    for (int p = 0; p < cohort.players; ++p) {
        if (!shard.Has(p)) continue;
        std::vector<SessionResult> mine = folder.ReadPlayer(p, false);
        // With 5 sessions asked for, a player with 3 kept adds 2. The loop goes through all
        // players before refusing, so the message gives the full number.
        if (static_cast<int>(mine.size()) < cohort.sessionsPerPlayer)
            missing += static_cast<size_t>(cohort.sessionsPerPlayer) - mine.size();
        mine.resize(std::min(mine.size(), static_cast<size_t>(cohort.sessionsPerPlayer)));
        for (SessionResult& s : mine) sessions.push_back(std::move(s));
    }
    if (missing > 0) return engine::Failure{std::to_string(missing) + " sessions are missing; run the same command again"};
    return sessions;
}

}  // namespace app::simulate
