/*
 * Records the main thread's long frames. FrameBegins snapshots the thread's resource usage and the
 * monotonic clock and tells frame_sampler a frame began. FrameEnds takes that frame's samples,
 * updates running totals, and keeps the frame only when it overran the budget. Start comes first,
 * since it sets the budget and the sampler's threshold. Finish stops the sampler, names every
 * distinct sampled address in one Symbolize call, and writes each kept frame with its most often
 * sampled stacks. All state is in file-scope globals with no locking, and usage is read per
 * thread, so every call belongs on the one measured thread.
 */
#include "soak_frames.h"

#include <sched.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "../thread_clock.h"
#include "frame_sampler.h"

namespace soak_frames {
namespace {

// Stacks are taken once a frame has used this share of the budget, so a long frame has a few.
constexpr double kSampleAfterShare = 0.5;
// A sample's first frames are the handler's and the signal's return; the third is where the main
// thread was stopped.
constexpr int kHandlerFrames = 2;
// At most this many distinct stacks are printed per frame; any others are only counted.
constexpr size_t kStacksShown = 4;
// StackOf keeps at most this many frames after the handler's, so deep stacks are cut at their
// outer end.
constexpr int kFramesShown = 24;

// Counters from getrusage: minor and major page faults, voluntary and involuntary switches, and
// user and system time in milliseconds. In Kept they hold the difference over one frame.
struct Usage {
    long minflt = 0, majflt = 0, nvcsw = 0, nivcsw = 0;
    double userMs = 0, systemMs = 0;
};

// A long frame as held until Finish; startS and endS are monotonic seconds, so they line up with
// other processes' logs.
struct Kept {
    FrameFacts facts;
    double startS = 0, endS = 0;
    Usage usage;
    int cpu = -1;  // the processor the frame ended on
    frame_sampler::FrameSamples samples;
};

// Set by Start; the 10 ms here applies only if Start is never called.
double g_budgetMs = 10;
double g_startS = 0;
Usage g_start;
std::vector<Kept> g_kept;
long g_frames = 0, g_play = 0, g_playOver = 0;
// g_cpuMs sums every frame's CPU time, not only kept ones; Finish prints it in seconds.
double g_worstPlay = 0, g_cpuMs = 0;

Usage ThreadUsage()
{
    rusage r{};
    // RUSAGE_THREAD counts only the calling thread, so FrameBegins and FrameEnds must run on the
    // same thread for the differences to mean anything. The result is not checked; on failure r
    // stays zeroed.
    getrusage(RUSAGE_THREAD, &r);
    // For example, 1 s and 2500 us give 1002.5 ms.
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) * 1e-3; };
    return Usage{r.ru_minflt, r.ru_majflt, r.ru_nvcsw, r.ru_nivcsw, ms(r.ru_utime), ms(r.ru_stime)};
}

// The stack of a sample from where the thread was stopped; return addresses step back into the
// call, so that each names the line that called.
std::vector<void*> StackOf(const frame_sampler::Sample& s)
{
    std::vector<void*> stack;
    // For a sample of depth 10, frames 2 to 9 are kept: eight addresses.
    for (int i = kHandlerFrames; i < s.depth && int(stack.size()) < kFramesShown; ++i)
        stack.push_back(static_cast<char*>(s.frames[i]) - (i == kHandlerFrames ? 0 : 1));
    return stack;
}

}  // namespace

bool Start(double budgetMs)
{
    g_budgetMs = budgetMs;
    // The sampler starts taking stacks at half the budget; a 10 ms budget gives 5 ms, so a frame
    // that reaches 10 ms already has stacks from its second half.
    return frame_sampler::Start(budgetMs * kSampleAfterShare);
}

void FrameBegins()
{
    // Usage and clock are read before the sampler begins, and FrameEnds ends the sampler before
    // reading them, so the sampler's own begin and end fall inside the measured span.
    g_start = ThreadUsage();
    g_startS = WallSeconds();
    frame_sampler::FrameBegins();
}

void FrameEnds(const FrameFacts& facts)
{
    frame_sampler::FrameSamples samples = frame_sampler::FrameEnds();
    const double endS = WallSeconds();
    const Usage now = ThreadUsage();
    ++g_frames;
    g_cpuMs += facts.cpuMs;
    if (facts.play) {
        ++g_play;
        g_worstPlay = std::max(g_worstPlay, facts.cpuMs);
        // The comparison adds 1 or 0.
        g_playOver += facts.cpuMs > g_budgetMs;
    }
    // Kept when CPU time is over the budget, or when a play frame's wall time is. With a 10 ms
    // budget, a play frame of 6 ms CPU and 14 ms wall is kept, a non-play frame with the same
    // figures is not, and any frame of 11 ms CPU is.
    if (facts.cpuMs <= g_budgetMs && !(facts.play && facts.wallMs > g_budgetMs))
        return;
    // The samples are moved into the record, so the print below reads them from kept.
    Kept kept{facts,
              g_startS,
              endS,
              Usage{now.minflt - g_start.minflt, now.majflt - g_start.majflt, now.nvcsw - g_start.nvcsw,
                    now.nivcsw - g_start.nivcsw, now.userMs - g_start.userMs, now.systemMs - g_start.systemMs},
              sched_getcpu(),
              std::move(samples)};
    // Each kept frame is announced on stderr when it ends, not only in the final log.
    std::fprintf(stderr, "soak: frame %ld (%s, stage %d) cpu %.2f ms, wall %.2f ms, %zu stacks: %s\n", facts.index,
                 facts.part, facts.stage, facts.cpuMs, facts.wallMs, kept.samples.samples.size(),
                 facts.events.c_str());
    g_kept.push_back(std::move(kept));
}

long Frames() { return g_frames; }
long PlayFrames() { return g_play; }
long PlayOver() { return g_playOver; }
double WorstPlayMs() { return g_worstPlay; }

bool Finish(const std::string& path, const std::string& head)
{
    // The sampler is stopped first, so no more samples are taken while the log is built.
    frame_sampler::Stop();
    std::vector<void*> addresses;
    for (const Kept& k : g_kept)
        for (const frame_sampler::Sample& s : k.samples.samples)
            for (void* a : StackOf(s))
                addresses.push_back(a);
    // Sorting and removing duplicates leaves each address once, so Symbolize is called once for
    // all of them; its names line up with addresses by index.
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    const std::vector<std::string> names = frame_sampler::Symbolize(addresses);
    std::map<void*, std::string> nameOf;
    for (size_t i = 0; i < addresses.size(); ++i)
        nameOf[addresses[i]] = names[i];

    FILE* out = std::fopen(path.c_str(), "w");
    // When the file cannot be opened nothing is written and false is returned; g_kept is left as
    // it was.
    if (!out)
        return false;
    std::fprintf(out, "%s", head.c_str());
    std::fprintf(out, "frames %ld (%.1f s of the main thread's CPU), of play %ld, of play over %.0f ms %ld, worst of play "
                 "%.2f ms\n",
                 g_frames, g_cpuMs * 1e-3, g_play, g_budgetMs, g_playOver, g_worstPlay);
    for (const Kept& k : g_kept) {
        const FrameFacts& f = k.facts;
        std::fprintf(out,
                     "\nlong frame %ld: start=%.6f end=%.6f cpu_ms=%.2f wall_ms=%.2f audio_ms=%.2f play=%s run=%d "
                     "stage=%d part=%s user_ms=%.1f system_ms=%.1f minflt=%ld majflt=%ld nvcsw=%ld nivcsw=%ld cpu=%d "
                     "watcher_late_ms=%.2f samples=%zu dropped=%d events=\"%s\"\n",
                     f.index, k.startS, k.endS, f.cpuMs, f.wallMs, f.audioMs, f.play ? "yes" : "no", f.run, f.stage,
                     f.part, k.usage.userMs, k.usage.systemMs, k.usage.minflt, k.usage.majflt, k.usage.nvcsw,
                     k.usage.nivcsw, k.cpu, k.samples.watcherLateMs, k.samples.samples.size(), k.samples.dropped,
                     f.events.c_str());
        // The same stack sampled again and again is where the frame went: the most often first.
        std::map<std::vector<void*>, std::pair<int, double>> stacks;
        for (const frame_sampler::Sample& s : k.samples.samples) {
            // Samples whose whole address lists are equal share one entry.
            auto& seen = stacks[StackOf(s)];
            // The post-increment sees 0 only for the first sample of a stack, so its CPU time is
            // the one kept: samples at 5.1, 6.0 and 7.2 ms with one stack give a count of 3, first
            // at 5.1.
            if (seen.first++ == 0)
                seen.second = s.cpuMs;
        }
        std::vector<std::pair<std::vector<void*>, std::pair<int, double>>> order(stacks.begin(), stacks.end());
        // std::sort is not stable, so stacks with equal counts come in no set order.
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
        for (size_t i = 0; i < order.size() && i < kStacksShown; ++i) {
            std::fprintf(out, "  stack sampled %d times, first at %.2f ms of the frame's CPU:\n",
                         order[i].second.first, order[i].second.second);
            for (void* a : order[i].first)
                std::fprintf(out, "    %s\n", nameOf[a].c_str());
        }
        // Six distinct stacks print four, then "and 2 other stacks".
        if (order.size() > kStacksShown)
            std::fprintf(out, "  and %zu other stacks\n", order.size() - kStacksShown);
    }
    // fclose also flushes, so a write error at the end still makes the result false.
    return std::fclose(out) == 0;
}

}  // namespace soak_frames
