#pragma once
// Whether a step went through, and if not why, handed back by value: the one shape every failure
// takes. A decoder's verdict on bytes it was handed (its caller, which holds the file, names it)
// or a file written for the desktop is an Outcome; a load is a LoadResult, an Outcome that also
// names the file that failed.
#include <cstdio>

class [[nodiscard]] Outcome {
public:
    // Went through.
    Outcome() = default;
    static Outcome Refused(const char* reason) { return Outcome(reason, "refused"); }

    bool ok() const { return ok_; }
    bool failed() const { return !ok_; }
    // Empty when ok.
    const char* Reason() const { return reason_; }

protected:
    // Failed, for why; an empty why reads as the fallback.
    Outcome(const char* reason, const char* fallback) : ok_(false)
    {
        snprintf(reason_, sizeof reason_, "%s", reason && *reason ? reason : fallback);
    }
    static constexpr int kReasonBytes = 160;

private:
    bool ok_ = true;
    char reason_[kReasonBytes] = "";
};
