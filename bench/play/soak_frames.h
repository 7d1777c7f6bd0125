#pragma once
// The soak's record of long frames: each frame over the budget, with when it ran (the monotonic
// clock, which the copier beside the soak logs by too), what the kernel did for the main thread in
// it (page faults, switches) and the main thread's stacks the sampler took in it; written as a log
// at the end, the stacks named by addr2line.
#include <string>

namespace soak_frames {

// What the probe knows of a frame as it ends.
struct FrameFacts {
    long index = 0;
    int run = 0, stage = 0;
    const char* part = "";
    bool play = false;
    double cpuMs = 0, wallMs = 0, audioMs = 0;
    std::string events;
};

// Starts the sampler on the calling (main) thread; false when it could not be set up.
bool Start(double budgetMs);
// Around each frame: the figures at its start, and at its end the frame kept when over the budget.
void FrameBegins();
void FrameEnds(const FrameFacts& facts);
// Stops the sampler and writes the log: a head of figures, then each long frame with its stacks.
// False when the file could not be written.
bool Finish(const std::string& path, const std::string& head);
// Frames seen, frames of play, and those of play over the budget, so far.
long Frames();
long PlayFrames();
long PlayOver();
double WorstPlayMs();

}  // namespace soak_frames
