#include "limiter.h"

#include <cmath>
#include <deque>

#include "patch.h"

namespace synth {

std::vector<double> Limit(std::vector<double>* samples, double decibels, bool circular)
{
    std::vector<double>& x = *samples;
    const size_t n = x.size();
    double loudest = 0;
    for (double s : x)
        loudest = std::max(loudest, std::fabs(s));
    if (n == 0 || decibels <= 0 || loudest == 0)
        return std::vector<double>(n, 1.0);
    const double ceiling = loudest * std::pow(10.0, -decibels / 20);
    const size_t ahead = std::max<size_t>(1, static_cast<size_t>(std::lround(kLimitLookAhead * kRate)));
    const size_t hold = static_cast<size_t>(std::lround(kLimitHold * kRate));
    const double recovery = std::exp(-1 / (kLimitRelease * kRate));

    // A circular sound is followed three times round and the middle turn kept: by then the gain
    // at its start is what its end leads into.
    const size_t turns = circular ? 3 : 1;
    const size_t total = n * turns;
    auto need = [&](size_t k) {
        double level = std::fabs(x[k % n]);
        return level > ceiling ? ceiling / level : 1.0;
    };
    // The least need from `hold` before each sample to the end of its look-ahead (a queue of
    // rising needs), recovering no faster than the release.
    std::vector<double> held(total);
    std::deque<size_t> window;
    size_t next = 0;
    double last = 1;
    for (size_t k = 0; k < total; ++k) {
        for (; next < total && next < k + ahead; ++next) {
            while (!window.empty() && need(window.back()) >= need(next))
                window.pop_back();
            window.push_back(next);
        }
        while (window.front() + hold < k)
            window.pop_front();
        last = std::min(need(window.front()), 1 - (1 - last) * recovery);
        held[k] = last;
    }
    // Averaged over the look-ahead, the gain glides down into each peak instead of stepping; every
    // value averaged already reached as low as the sample needs, so none passes the ceiling.
    // Before the sound the gain stands where its first look-ahead needs it, so a sound that
    // starts at its loudest is held down from its first sample.
    double before = 1;
    for (size_t k = 0; k < ahead && k < total; ++k)
        before = std::min(before, need(k));
    std::vector<double> gains(n);
    double sum = before * static_cast<double>(ahead);
    const size_t kept = circular ? n : 0;
    for (size_t k = 0; k < total; ++k) {
        sum += held[k] - (k >= ahead ? held[k - ahead] : before);
        if (k >= kept && k < kept + n)
            gains[k - kept] = std::min(1.0, sum / static_cast<double>(ahead));
    }
    for (size_t i = 0; i < n; ++i)
        x[i] *= gains[i];
    return gains;
}

}  // namespace synth
