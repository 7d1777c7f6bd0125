/*
 * Holds a whole file in one block from Alloc and serves Stream reads and writes from it through a
 * cursor that stays inside the block. Open and Load choose the source. With packs enabled,
 * OpenFromPacks maps the name into each pack in reading order and copies the first entry found.
 * Otherwise ReadFromDisk reads through a temporary DiskFile, which is closed and deleted once the
 * bytes are in. shownName_ keeps the name that later failures are reported under. SetBuffer and
 * TakeBuffer pass ownership of the block in and out, and Close frees it along with any inner disk
 * file.
 */
#include "engine/core/pack_memory_file.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/application.h"
#include "engine/core/disk_file.h"
#include "engine/core/file_failures.h"
#include "engine/core/memory.h"
#include "engine/core/strings.h"
#include "engine/core/zip_pack.h"

PackMemoryFile::~PackMemoryFile()
{
    Close();
}

void PackMemoryFile::FreeBuffer()
{
    // Clearing size and cursor together with the pointer lets Read and Write treat the stream as
    // empty once the block is gone.
    Free(buffer_);
    buffer_ = nullptr;
    cursor_ = 0;
    size_ = 0;
}

void PackMemoryFile::Close()
{
    // Close also drops a disk file left open, for example one a caller opened in a write mode
    // through LoadFromDisk.
    if (inner_) {
        inner_->Close();
        delete inner_;
        inner_ = nullptr;
    }
    FreeBuffer();
}

bool PackMemoryFile::Open(Application* application, const char* name, int mode)
{
    // The mode only reaches the disk path; a pack entry is always copied whole into the buffer.
    if (!application || !application->PacksEnabled())
        return LoadFromDisk(application, name, mode);
    Close();
    return OpenFromPacks(application, name).ok();
}

LoadResult PackMemoryFile::Load(Application* application, const char* name)
{
    if (!application || !application->PacksEnabled())
        return ReadFromDisk(application, name, kStreamRead, kMaxFileBytes);
    Close();
    return OpenFromPacks(application, name);
}

LoadResult PackMemoryFile::Refused(const char* reason) const
{
    // A null reason falls back to the generic wording about damaged contents.
    return LoadResult::Failed(shownName_.CStr(), reason ? reason : "damaged: its contents could not be used");
}

LoadResult PackMemoryFile::OpenFromPacks(Application* application, const char* name)
{
    shownName_.Assign(name);
    if (!name)
        return LoadResult::Failed(nullptr, "no file named");
    ZipPack* chain[kPacksSearched] = {};
    PacksInReadingOrder(application, chain);
    ZipPack* found = nullptr;
    int index = -1;
    // The name as the packs spell it, for the message of a failure.
    String shown;
    for (ZipPack* pack : chain) {
        if (!pack)
            break;
        String inPack;
        MapPackName(inPack, pack, name);
        // Only the first pack present sets the shown name. For example, with a folder of "data/",
        // the name "data/maps/a.bin" is shown as "maps/a.bin". A name outside that folder is shown
        // as given.
        if (shown.IsEmpty())
            shown = inPack.Equals("no_file_found") ? String(name) : inPack;
        if (pack->FindEntry(inPack.CStr(), &index) == kPackOk) {
            found = pack;
            break;
        }
    }
    // With no pack at all, shownName_ keeps the name as passed.
    if (!shown.IsEmpty())
        shownName_ = shown;
    if (!found) {
        // The packs looked in, by name: where the player would put the file back.
        char reason[120];
        int at = snprintf(reason, sizeof reason, "not in the packs beside the program");
        // snprintf returns the length it would have written, so `at` can pass the buffer size on
        // truncation; the loop then stops instead of writing past the buffer.
        for (int i = 0; i < kPacksSearched && chain[i] && at > 0 && at < static_cast<int>(sizeof reason); ++i)
            at += snprintf(reason + at, sizeof reason - static_cast<size_t>(at), "%s%s", i == 0 ? " (" : ", ",
                           ShownName(chain[i]->GetPath().CStr()).Name());
        // The closing parenthesis is added only when the opening one was, that is, when at least
        // one pack was listed and nothing was truncated.
        if (at > 0 && at < static_cast<int>(sizeof reason) && chain[0])
            snprintf(reason + at, sizeof reason - static_cast<size_t>(at), ")");
        return LoadResult::Missing(shownName_.CStr(), reason);
    }
    int32_t size = 0;
    // The size is checked against kMaxFileBytes before any memory is taken for it.
    if (found->GetEntrySize(index, &size) != kPackOk || size > kMaxFileBytes)
        return LoadResult::Failed(shownName_.CStr(), "damaged in its pack, or too large");
    // Allocate frees any earlier block and sets size_, and FreeBuffer has already put the cursor
    // back to 0.
    if (!Allocate(size))
        return LoadResult::Failed(shownName_.CStr(), "too large for the memory left");
    if (found->ReadEntry(index, buffer_) != kPackOk) {
        // Close frees the partly filled block, so IsOpen answers false after a failed read.
        Close();
        return LoadResult::Failed(shownName_.CStr(), "damaged in its pack");
    }
    return LoadResult();
}

bool PackMemoryFile::Seek(int32_t offset, int mode)
{
    // A mode with none of the three bits set leaves the cursor where it was. The arithmetic is
    // done in 64 bits so a large offset cannot wrap.
    int64_t target = cursor_;
    if (mode & kSeekStart)
        target = offset;
    else if (mode & kSeekCurrent)
        target = static_cast<int64_t>(cursor_) + offset;
    else if (mode & kSeekEnd)
        target = static_cast<int64_t>(size_) - offset;
    // With size 100: Seek(10, kSeekEnd) gives 90, Seek(-5, kSeekStart) gives 0, and Seek(500,
    // kSeekCurrent) from 0 gives 100.
    cursor_ = static_cast<int32_t>(target < 0 ? 0 : target > size_ ? size_ : target);
    return true;
}

int32_t PackMemoryFile::Read(void* buffer, int32_t n)
{
    if (n <= 0 || !buffer_ || !buffer)
        return 0;
    // k is the smaller of n and the bytes left, so a read at the end returns 0.
    int32_t k = size_ - cursor_ < n ? size_ - cursor_ : n;
    memcpy(buffer, buffer_ + cursor_, static_cast<size_t>(k));
    cursor_ += k;
    return k;
}

int32_t PackMemoryFile::Write(const void* buffer, int32_t n)
{
    // Without a block, size and cursor are both 0, so any write of n > 0 fails; a write of 0 bytes
    // succeeds.
    if (n < 0 || size_ - cursor_ < n || (n > 0 && !buffer))
        return -1;
    if (n > 0) {
        memcpy(buffer_ + cursor_, buffer, static_cast<size_t>(n));
        cursor_ += n;
    }
    return n;
}

bool PackMemoryFile::Delete(const char* name)
{
    // Only a file with an inner disk file can delete anything. The stream is closed either way.
    bool deleted = inner_ ? inner_->Delete(name) : false;
    Close();
    return deleted;
}

// A zero-size file still gets a block, so an open empty file counts as open.
bool PackMemoryFile::Allocate(int32_t n)
{
    FreeBuffer();
    if (n < 0)
        return false;
    // A zero-size file still gets a 1-byte block, while size_ stays 0.
    buffer_ = static_cast<uint8_t*>(Alloc(n > 0 ? static_cast<size_t>(n) : 1));
    if (!buffer_)
        return false;
    size_ = n;
    return true;
}

bool PackMemoryFile::SaveToFile(Application*, const char* name)
{
    // The cursor, not size_, counts the bytes to save: only what Write has put in so far is
    // written.
    if (!buffer_ || cursor_ <= 0)
        return false;
    return WriteFileReplacing(name, buffer_, cursor_);
}

bool PackMemoryFile::LoadFromDisk(Application* application, const char* name, int mode)
{
    return LoadFromDiskUpTo(application, name, mode, kMaxFileBytes);
}

bool PackMemoryFile::LoadFromDiskUpTo(Application* application, const char* name, int mode, int32_t maxBytes)
{
    return ReadFromDisk(application, name, mode, maxBytes).ok();
}

LoadResult PackMemoryFile::ReadFromDisk(Application* application, const char* name, int mode, int32_t maxBytes)
{
    // Close comes first so a previous block or disk file is freed before the new read.
    Close();
    shownName_.Assign(name);
    inner_ = new (std::nothrow) DiskFile();
    if (!inner_)
        return LoadResult::Failed(name, "no memory left");
    if (!inner_->Open(application, name, mode)) {
        // The error code is taken right after the failed Open, before the inner file is deleted.
        LoadResult why = LoadResult::Unopened(name, GetLastError());
        delete inner_;
        inner_ = nullptr;
        return why;
    }
    int32_t size = inner_->GetSize();
    // A size beyond maxBytes is refused before anything is allocated or read.
    if (size < 0 || size > maxBytes) {
        Close();
        return size < 0 ? LoadResult::Failed(name, "its size cannot be read") : LoadResult::TooLarge(name, maxBytes);
    }
    buffer_ = static_cast<uint8_t*>(Alloc(size > 0 ? static_cast<size_t>(size) : 1));
    if (!buffer_ || inner_->Read(buffer_, size) != size) {
        // The reason is chosen before Close, because Close nulls buffer_.
        const char* reason = buffer_ ? "cannot be read" : "too large for the memory left";
        Close();
        return LoadResult::Failed(name, reason);
    }
    // size_ is set only after a full read. Until then, FreeBuffer and Close see a size of 0.
    size_ = size;
    inner_->Close();
    delete inner_;
    inner_ = nullptr;
    cursor_ = 0;
    return LoadResult();
}

bool PackMemoryFile::SetBuffer(void* buffer, int32_t size)
{
    Close();
    // A null block or a size of 0 or less gives an empty stream, but any non-null block is still
    // owned and freed by Close.
    buffer_ = static_cast<uint8_t*>(buffer);
    size_ = buffer_ && size > 0 ? size : 0;
    cursor_ = 0;
    return true;
}

void* PackMemoryFile::TakeBuffer()
{
    // The fields are cleared before Close, so Close does not free the block that is being handed
    // out.
    void* taken = buffer_;
    buffer_ = nullptr;
    size_ = 0;
    cursor_ = 0;
    Close();
    return taken;
}

void PacksInReadingOrder(const Application* application, ZipPack* chain[kPacksSearched])
{
    chain[0] = application->GetPack(0);
    // In single-pack mode pack 1 is skipped, pack 2 moves to the second slot, and the third slot
    // is null, which ends the search loop.
    if (application->IsSinglePackMode()) {
        chain[1] = application->GetPack(2);
        chain[2] = nullptr;
    } else {
        chain[1] = application->GetPack(1);
        chain[2] = application->GetPack(2);
    }
}

void MapPackName(String& out, ZipPack* pack, const char* fullName)
{
    String folder;
    if (pack)
        pack->GetFolder(folder);
    size_t folderLength = folder.Length();
    size_t length = fullName ? strlen(fullName) : 0;
    // The file system ignores case, so the folder prefix does too.
    if (pack && length > folderLength && strncasecmp(fullName, folder.CStr() ? folder.CStr() : "", folderLength) == 0)
        out.Assign(fullName + folderLength);
    else
        out.Assign("no_file_found");
}
