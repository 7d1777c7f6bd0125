#pragma once
// The mastering stage: a look-ahead peak limiter that holds a sound's loudest moments down by a
// number of decibels while leaving its body as it was, so the sound can be given less peak for the
// same loudness.
#include <vector>

namespace synth {

// How the limiter's gain moves: it falls over the look-ahead before a peak (so no sample passes
// the ceiling and the gain never steps), holds, then recovers smoothly over the release.
constexpr double kLimitLookAhead = 0.005;  // seconds
constexpr double kLimitHold = 0.02;
constexpr double kLimitRelease = 0.08;

// Holds every sample within `decibels` below the loudest one. A circular sound (one that loops
// from its start to its end) is limited as it plays, round and round, so its seam stays whole.
// Answers the gain applied to each sample.
std::vector<double> Limit(std::vector<double>* samples, double decibels, bool circular);

}  // namespace synth
