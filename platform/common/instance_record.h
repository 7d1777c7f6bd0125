#pragma once
// What the running program writes into its instance lock, so that a second start can bring its
// window forward: its process id and, once it has a window another program can reach, where that is.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform_internal {

// A window as another program finds it: the display's name as the server was reached, and the
// window's id on it.
struct WindowPlace {
    std::string display;
    uint64_t window = 0;
};

struct InstanceRecord {
    long pid = 0;
    // No window (yet, or none another program can reach): an empty place.
    WindowPlace place;
};

// A record longer than this is none the program wrote.
constexpr size_t kInstanceRecordMost = 512;

std::string FormatInstanceRecord(const InstanceRecord& record);
// False for anything but what FormatInstanceRecord writes: each line one known key with a value in
// range, the process id present, a window only with its display.
bool ParseInstanceRecord(const char* text, size_t size, InstanceRecord* record);

}  // namespace platform_internal
