#pragma once
// Where the main thread spends a long frame: a watcher thread reads the main thread's CPU clock
// every millisecond and, once the frame in progress has used more than a few milliseconds of it,
// has the main thread take its own stack (a signal whose handler calls backtrace) every
// millisecond in which it spent CPU, until the frame ends. The watcher also notes how late it woke: a machine that holds
// every thread up holds it up too.
#include <cstdint>
#include <string>
#include <vector>

namespace frame_sampler {

constexpr int kDepth = 40;

struct Sample {
    double cpuMs = 0;  // into the frame, when it was taken
    int depth = 0;
    void* frames[kDepth] = {};
};

struct FrameSamples {
    std::vector<Sample> samples;
    int dropped = 0;          // samples that found no room
    double watcherLateMs = 0; // the longest the watcher woke past its millisecond in the frame
};

// Starts watching the calling thread; stacks are taken once a frame has used sampleAfterMs of its
// CPU. False when the signal or the watcher could not be set up.
bool Start(double sampleAfterMs);
void Stop();
// A frame begins now; CPU the frame's own figures leave out is added as it is spent.
void FrameBegins();
void Exclude(double seconds);
// The samples of the frame that is ending.
FrameSamples FrameEnds();

// "function (file:line)" of each address, through addr2line on the module that holds it; the
// module and offset where it finds nothing.
std::vector<std::string> Symbolize(const std::vector<void*>& addresses);

}  // namespace frame_sampler
