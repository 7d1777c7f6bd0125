#include "engine/core/set_aside.h"

#include <cstdio>
#include <cstring>

#include "engine/core/disk_file.h"
#include "engine/core/file_failures.h"
#include "engine/core/strings.h"
#include "platform/files.h"

namespace {

constexpr int32_t kCopyBlock = 4096;

// Moves from to the first free name of path's kept names, into kept. False with the error when
// none is free (ERROR_ALREADY_EXISTS) or the move failed.
bool MoveToFreeName(const char* from, const char* path, char* kept, size_t keptSize, DWORD* error)
{
    *error = ERROR_ALREADY_EXISTS;
    for (int i = 0; i < kSetAsideNames; ++i) {
        int n = i == 0 ? snprintf(kept, keptSize, "%s.bad", path) : snprintf(kept, keptSize, "%s.bad%d", path, i);
        if (n < 0 || n >= static_cast<int>(keptSize)) {
            *error = ERROR_INSUFFICIENT_BUFFER;
            return false;
        }
        // Never over an earlier one: a name that is taken moves on to the next.
        if (MoveFileEx(from, kept, 0))
            return true;
        *error = GetLastError();
        if (*error != ERROR_ALREADY_EXISTS && *error != ERROR_FILE_EXISTS)
            return false;
    }
    return false;
}

// The copy's bytes, whole and flushed, at the temporary name; ERROR_SUCCESS, or why not.
DWORD WriteCopy(const char* path, const char* temporary)
{
    DiskFile in;
    DiskFile out;
    SetLastError(ERROR_SUCCESS);
    bool copied = in.Open(nullptr, path, kStreamRead) && out.OpenTemporary(temporary);
    uint8_t block[kCopyBlock];
    for (int32_t n = copied ? in.Read(block, kCopyBlock) : 0; copied && n != 0; n = in.Read(block, kCopyBlock))
        copied = n > 0 && out.Write(block, n) == n;
    copied = copied && out.Flush();
    const DWORD error = GetLastError();
    return copied ? ERROR_SUCCESS : error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT;
}

// Whether the two files hold the same bytes; false where either cannot be read.
bool SameBytes(const char* a, const char* b)
{
    DiskFile first;
    DiskFile second;
    if (!first.Open(nullptr, a, kStreamRead) || !second.Open(nullptr, b, kStreamRead))
        return false;
    uint8_t one[kCopyBlock];
    uint8_t other[kCopyBlock];
    for (;;) {
        const int32_t n = first.Read(one, kCopyBlock);
        const int32_t m = second.Read(other, kCopyBlock);
        if (n < 0 || m < 0 || n != m || memcmp(one, other, static_cast<size_t>(n)) != 0)
            return false;
        if (n == 0)
            return true;
    }
}

// A copy kept before, by a run that ended before it could use it, that holds the file as it is now.
bool FindKeptCopy(const char* path, char* kept, size_t keptSize)
{
    for (int i = 0; i < kSetAsideNames; ++i) {
        int n = i == 0 ? snprintf(kept, keptSize, "%s.bad", path) : snprintf(kept, keptSize, "%s.bad%d", path, i);
        if (n < 0 || n >= static_cast<int>(keptSize))
            break;
        if (SameBytes(kept, path))
            return true;
    }
    kept[0] = 0;
    return false;
}

}  // namespace

bool SetAsideDamaged(const char* path, const char* reason, const char* detail, String* keptAs)
{
    if (!path || !*path)
        return false;
    char kept[MAX_PATH];
    DWORD error = ERROR_SUCCESS;
    if (MoveToFreeName(path, path, kept, sizeof kept, &error)) {
        ReportSetAside(path, kept, reason, detail);
        if (keptAs)
            keptAs->Assign(kept);
        return true;
    }
    ReportSetAsideFailure(path, error, reason, detail);
    return false;
}

Outcome CopyAside(const char* path, char* kept, size_t keptSize)
{
    if (!path || !*path || !kept || keptSize == 0)
        return Outcome::Refused("no file to copy");
    kept[0] = 0;
    if (FindKeptCopy(path, kept, keptSize))
        return Outcome();
    String temporary;
    String::Concat(temporary, String(path), String(".tmp"));
    DWORD error = WriteCopy(path, temporary.CStr());
    bool copied = error == ERROR_SUCCESS && MoveToFreeName(temporary.CStr(), path, kept, keptSize, &error);
    if (copied)
        return Outcome();
    DeleteFile(temporary.CStr());
    kept[0] = 0;
    char text[128];
    KeepAsideFailureText(path, error, text, sizeof text);
    return Outcome::Refused(text);
}
