#include "frame_sampler.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>

namespace frame_sampler {
namespace {

constexpr int kMaxSamples = 400;
constexpr int64_t kTickNs = 1000000;

pthread_t g_main;
clockid_t g_mainClock;
double g_sampleAfterNs = 0;
std::thread g_watcher;
std::atomic<bool> g_running{false};
std::atomic<bool> g_inFrame{false};
std::atomic<bool> g_pending{false};
std::atomic<int64_t> g_frameStartNs{0};
std::atomic<int64_t> g_excludedNs{0};
std::atomic<int64_t> g_lateNs{0};
// Written by the handler on the main thread only, read by the main thread between frames.
Sample g_samples[kMaxSamples];
std::atomic<int> g_count{0};
std::atomic<int> g_dropped{0};
struct sigaction g_previous {};

int64_t Nanoseconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void OnSample(int)
{
    const int saved = errno;
    if (g_inFrame.load()) {
        const int at = g_count.load(std::memory_order_relaxed);
        if (at < kMaxSamples) {
            Sample& s = g_samples[at];
            s.cpuMs = double(Nanoseconds(CLOCK_THREAD_CPUTIME_ID) - g_frameStartNs.load()) * 1e-6;
            s.depth = backtrace(s.frames, kDepth);
            g_count.store(at + 1);
        } else {
            g_dropped.fetch_add(1);
        }
    }
    g_pending.store(false);
    errno = saved;
}

void Watch()
{
    // The main thread's CPU clock at the last tick: a thread that waits (for the X server) is not
    // sampled, only one that spent most of the tick (more than a sample itself costs it).
    int64_t lastCpu = 0;
    timespec due{};
    clock_gettime(CLOCK_MONOTONIC, &due);
    while (g_running.load()) {
        due.tv_nsec += kTickNs;
        if (due.tv_nsec >= 1000000000) {
            due.tv_nsec -= 1000000000;
            ++due.tv_sec;
        }
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
        }
        const int64_t late = Nanoseconds(CLOCK_MONOTONIC) - (int64_t(due.tv_sec) * 1000000000 + due.tv_nsec);
        if (g_inFrame.load() && late > g_lateNs.load())
            g_lateNs.store(late);
        // After a stall the ticks that fell due are not made up: one sample stands for them.
        if (late > kTickNs)
            clock_gettime(CLOCK_MONOTONIC, &due);
        const int64_t cpu = Nanoseconds(g_mainClock);
        const bool spent = cpu - lastCpu > kTickNs / 2;
        lastCpu = cpu;
        if (!g_inFrame.load() || g_pending.load() || !spent)
            continue;
        const int64_t used = cpu - g_frameStartNs.load() - g_excludedNs.load();
        if (double(used) >= g_sampleAfterNs) {
            g_pending.store(true);
            pthread_kill(g_main, SIGPROF);
        }
    }
}

// Where the module's code is mapped from: its load address for a shared object or a
// position-independent program, nothing for a program linked at fixed addresses.
uintptr_t ModuleBias(const Dl_info& info)
{
    unsigned char header[18] = {};
    if (FILE* f = std::fopen(info.dli_fname, "rb")) {
        const size_t got = std::fread(header, 1, sizeof header, f);
        std::fclose(f);
        if (got == sizeof header && header[16] == 2)  // ET_EXEC
            return 0;
    }
    return reinterpret_cast<uintptr_t>(info.dli_fbase);
}

}  // namespace

bool Start(double sampleAfterMs)
{
    g_main = pthread_self();
    if (pthread_getcpuclockid(g_main, &g_mainClock) != 0)
        return false;
    g_sampleAfterNs = sampleAfterMs * 1e6;
    // The first backtrace loads the unwinder: done here, never in the handler.
    void* warm[4];
    backtrace(warm, 4);
    struct sigaction action {};
    action.sa_handler = OnSample;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGPROF, &action, &g_previous) != 0)
        return false;
    g_running.store(true);
    g_watcher = std::thread(Watch);
    return true;
}

void Stop()
{
    g_inFrame.store(false);
    if (g_running.exchange(false) && g_watcher.joinable())
        g_watcher.join();
    sigaction(SIGPROF, &g_previous, nullptr);
}

void FrameBegins()
{
    g_count.store(0);
    g_dropped.store(0);
    g_lateNs.store(0);
    g_excludedNs.store(0);
    g_frameStartNs.store(Nanoseconds(CLOCK_THREAD_CPUTIME_ID));
    g_inFrame.store(true);
}

void Exclude(double seconds)
{
    g_excludedNs.fetch_add(int64_t(seconds * 1e9));
}

FrameSamples FrameEnds()
{
    g_inFrame.store(false);
    FrameSamples taken;
    taken.samples.assign(g_samples, g_samples + g_count.load());
    taken.dropped = g_dropped.load();
    taken.watcherLateMs = double(g_lateNs.load()) * 1e-6;
    return taken;
}

std::vector<std::string> Symbolize(const std::vector<void*>& addresses)
{
    std::vector<std::string> names(addresses.size());
    // Per module: the offsets asked for, and where each answer goes.
    std::map<std::string, std::vector<std::pair<uintptr_t, size_t>>> asked;
    for (size_t i = 0; i < addresses.size(); ++i) {
        Dl_info info{};
        if (!dladdr(addresses[i], &info) || !info.dli_fname) {
            char text[32];
            std::snprintf(text, sizeof text, "%p", addresses[i]);
            names[i] = text;
            continue;
        }
        const uintptr_t offset = reinterpret_cast<uintptr_t>(addresses[i]) - ModuleBias(info);
        char text[512];
        const char* base = std::strrchr(info.dli_fname, '/');
        std::snprintf(text, sizeof text, "%s+0x%zx%s%s", base ? base + 1 : info.dli_fname, size_t(offset),
                      info.dli_sname ? " near " : "", info.dli_sname ? info.dli_sname : "");
        names[i] = text;
        asked[info.dli_fname].push_back({offset, i});
    }
    for (const auto& [module, wanted] : asked) {
        std::string command = "addr2line -f -C -p -e '" + module + "'";
        for (const auto& [offset, index] : wanted) {
            char text[32];
            std::snprintf(text, sizeof text, " 0x%zx", size_t(offset));
            command += text;
        }
        // The kernel's own page (linux-vdso) is no file.
        if (access(module.c_str(), R_OK) != 0)
            continue;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            continue;
        char line[2048];
        for (const auto& [offset, index] : wanted) {
            if (!std::fgets(line, sizeof line, pipe))
                break;
            std::string answer(line);
            while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r'))
                answer.pop_back();
            // addr2line knows nothing of a module without line tables: dladdr's name stays.
            if (answer.rfind("??", 0) != 0)
                names[index] = answer;
        }
        pclose(pipe);
    }
    return names;
}

}  // namespace frame_sampler
