/*
 * Builds the failure values a loader hands back, each through the private constructor. That
 * constructor stores the file name (or a placeholder for a null or empty one), passes the reason
 * to the base with "cannot be read", and records the kind. SystemError and Unopened turn a Windows
 * error code into a result: the two not-found codes give a missing result, and any other code
 * gives a failure carrying the system's text.
 */
#include "engine/core/load_result.h"

#include <cstdio>

#include "engine/core/file_failures.h"
#include "platform/files.h"

LoadResult::LoadResult(const char* file, const char* reason, Kind kind)
    : Outcome(reason, "cannot be read"), kind_(kind)
{
    // The "%s" copy cuts a long name to the buffer and always terminates it.
    snprintf(file_, sizeof file_, "%s", file && *file ? file : "(no name)");
}

LoadResult LoadResult::Failed(const char* file, const char* reason, const char* detail)
{
    LoadResult failed(file, reason, Kind::kFailed);
    snprintf(failed.detail_, sizeof failed.detail_, "%s", detail ? detail : "");
    return failed;
}

LoadResult LoadResult::Missing(const char* file, const char* reason)
{
    return LoadResult(file, reason, Kind::kMissing);
}

LoadResult LoadResult::Unmade(const char* what, const char* reason)
{
    return LoadResult(what, reason, Kind::kUnmade);
}

LoadResult LoadResult::SystemError(const char* file, DWORD error)
{
    char text[kReasonBytes];
    ErrorText(error, text, sizeof text);
    return LoadResult(file, text, error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Kind::kMissing
                                                                                                  : Kind::kFailed);
}

LoadResult LoadResult::Unopened(const char* file, DWORD error)
{
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return SystemError(file, error);
    WIN32_FIND_DATA data;
    // Looks up the path itself, so a folder standing at that path gets its own reason rather than
    // the system's text.
    HANDLE find = file ? FindFirstFile(file, &data) : INVALID_HANDLE_VALUE;
    if (find != INVALID_HANDLE_VALUE) {
        FindClose(find);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            return Failed(file, "a folder");
    }
    // Sixteen bytes smaller, so that "not readable: " and this text together fit in reason.
    char text[kReasonBytes - 16];
    ErrorText(error, text, sizeof text);
    char reason[kReasonBytes];
    snprintf(reason, sizeof reason, "not readable: %s", text);
    return Failed(file, reason);
}

LoadResult LoadResult::TooLarge(const char* file, int64_t limit)
{
    constexpr int64_t kMiB = 1 << 20;
    char reason[kReasonBytes];
    // Whole mebibytes are said as such: 2097152 gives "larger than 2 MiB", while 1500000 gives the
    // byte count, as do zero and negative limits.
    if (limit > 0 && limit % kMiB == 0)
        snprintf(reason, sizeof reason, "larger than %lld MiB", static_cast<long long>(limit / kMiB));
    else
        snprintf(reason, sizeof reason, "larger than %lld bytes", static_cast<long long>(limit));
    return Failed(file, reason);
}
