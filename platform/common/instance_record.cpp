/*
 * Writes and reads the instance record as lines of "key value". FormatInstanceRecord always writes
 * the pid, and adds the display and window only when both are set; ParseInstanceRecord accepts
 * only that shape, checking numbers with ParseNumber and the display with Printable.
 */
#include "platform/common/instance_record.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform_internal {
namespace {

// A display's name is a host, a colon and numbers; nothing a record holds needs more.
constexpr size_t kDisplayMost = 200;

bool ParseNumber(const std::string& text, unsigned long long most, unsigned long long* value)
{
    // Requiring a leading digit keeps strtoull from accepting a sign or leading spaces, so "-1"
    // and " 5" both fail.
    if (text.empty() || !isdigit(static_cast<unsigned char>(text[0])))
        return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long parsed = strtoull(text.c_str(), &end, 10);
    // A nonzero errno means the value overflowed, a nonzero *end means text followed the digits
    // ("12x"), and zero is refused as a value.
    if (errno != 0 || *end != 0 || parsed == 0 || parsed > most)
        return false;
    *value = parsed;
    return true;
}

bool Printable(const std::string& text)
{
    for (char c : text) {
        if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F)
            return false;
    }
    // Spaces and control bytes were refused above, so a display name is 1 to kDisplayMost visible
    // characters.
    return !text.empty() && text.size() <= kDisplayMost;
}

}  // namespace

std::string FormatInstanceRecord(const InstanceRecord& record)
{
    std::string text = "pid " + std::to_string(record.pid) + "\n";
    // A place missing either part is left out, which keeps the parser's rule that a window comes
    // only with its display.
    if (record.place.window != 0 && !record.place.display.empty()) {
        text += "display " + record.place.display + "\n";
        text += "window " + std::to_string(record.place.window) + "\n";
    }
    return text;
}

bool ParseInstanceRecord(const char* text, size_t size, InstanceRecord* record)
{
    // Since the last byte is a newline, the memchr below always finds one and newline is never
    // null.
    if (!text || size == 0 || size > kInstanceRecordMost || text[size - 1] != '\n')
        return false;
    InstanceRecord read;
    bool havePid = false, haveDisplay = false, haveWindow = false;
    size_t start = 0;
    while (start < size) {
        const char* newline = static_cast<const char*>(memchr(text + start, '\n', size - start));
        std::string line(text + start, static_cast<size_t>(newline - (text + start)));
        // For "pid 7\n" with size 6, the line is "pid 7" and start becomes 6, which ends the loop.
        start = static_cast<size_t>(newline - text) + 1;
        size_t space = line.find(' ');
        if (space == std::string::npos)
            return false;
        std::string key = line.substr(0, space), value = line.substr(space + 1);
        unsigned long long number = 0;
        // The have flags make a repeated key fail the whole record instead of replacing the
        // earlier value.
        if (key == "pid" && !havePid && ParseNumber(value, 0x7FFFFFFF, &number)) {
            read.pid = static_cast<long>(number);
            havePid = true;
        } else if (key == "window" && !haveWindow && ParseNumber(value, 0xFFFFFFFF, &number)) {
            read.place.window = number;
            haveWindow = true;
        } else if (key == "display" && !haveDisplay && Printable(value)) {
            read.place.display = value;
            haveDisplay = true;
        } else {
            return false;
        }
    }
    if (!havePid || haveDisplay != haveWindow)
        return false;
    *record = read;
    return true;
}

}  // namespace platform_internal
