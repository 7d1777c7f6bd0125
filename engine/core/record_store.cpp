/*
 * Keeps numbered records in one file: a count, a table of (size, offset) pairs, then each record
 * as id, name length, name bytes and data, laid end to end. RecordFile loads only the table and
 * names and keeps the DiskFile open, so records that are not changed are copied from it at save
 * time; new records hold their bytes in memory. Save writes to the path with "2" appended, checks
 * the size, sets a damaged original aside, then moves the new file over the path. RecordStore
 * wraps one RecordFile: Open loads it, the record calls edit the table, and Close saves.
 */
#include "engine/core/record_store.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/core/disk_file.h"
#include "engine/core/file_failures.h"
#include "engine/core/memory.h"
#include "engine/core/owned_block.h"
#include "engine/core/pack_memory_file.h"
#include "engine/core/set_aside.h"
#include "platform/files.h"

namespace {
// This is the size of the stack buffer used both for copying record bytes and for checksum blocks.
// FileChecksum depends on it, since each block's CRC is added on its own.
constexpr int32_t kCopyBlock = 4096;

int64_t NameBytes(const RecordEntry& entry)
{
    // A non-negative nameBytes is the name length read from the file; otherwise the length of the
    // name string is used.
    return entry.nameBytes >= 0 ? entry.nameBytes : static_cast<int64_t>(entry.name.Length());
}

// Why the store is damaged in the player's words, the word that is wrong for the stderr line.
__attribute__((format(printf, 3, 4))) LoadResult Damaged(const char* path, const char* reason, const char* format, ...)
{
    // The detail is cut to 119 characters.
    char detail[120];
    va_list args;
    va_start(args, format);
    vsnprintf(detail, sizeof detail, format, args);
    va_end(args);
    return LoadResult::Failed(path, reason, detail);
}
}  // namespace

bool StoreFileExists(const char* path)
{
    WIN32_FIND_DATA data;
    // Any entry that matches the path counts, a folder included.
    HANDLE find = FindFirstFile(path, &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return true;
}

RecordEntry::~RecordEntry()
{
    Free(data);
}

RecordFile::RecordFile(Application* application, const char* path) : application_(application), path_(path) {}

RecordFile::~RecordFile()
{
    // A store that was loaded and changed is written when the RecordFile is destroyed, unless
    // LetGo ran first.
    Save();
    Empty();
}

void RecordFile::DropInput()
{
    input_.reset();
}

void RecordFile::Empty()
{
    for (int i = 0; i < count_; ++i) {
        delete entries_[i];
        entries_[i] = nullptr;
    }
    count_ = 0;
    DropInput();
}

LoadResult RecordFile::Load()
{
    // Later calls return the first result without reading again.
    if (loaded_)
        return damage_;
    input_.reset(new (std::nothrow) DiskFile());
    if (!input_)
        return LoadResult::Unmade(path_.CStr(), "no memory left");
    // loaded_ is set before any return, so the later Save acts on whatever this load decides.
    loaded_ = true;
    dirty_ = false;
    if (!input_->Open(application_, path_.CStr(), kStreamRead)) {
        // A file that is there but cannot be read is set aside like a damaged one.
        const DWORD error = GetLastError();
        if (StoreFileExists(path_.CStr())) {
            damage_ = LoadResult::Unopened(path_.CStr(), error);
            dirty_ = true;
        }
        DropInput();
        return damage_;
    }
    int32_t size = input_->GetSize();
    // A zero-byte file counts as an empty store, not a damaged one. It is not marked dirty, so it
    // is left as it is.
    if (size == 0) {
        DropInput();
        return damage_;
    }
    if (size < 0)
        damage_ = LoadResult::Failed(path_.CStr(), "its size cannot be read");
    else if (size > kMaxStoreBytes)
        damage_ = LoadResult::TooLarge(path_.CStr(), kMaxStoreBytes);
    else
        damage_ = LoadTable(size);
    if (damage_.failed()) {
        // Set aside at the close, with a whole empty store in its place: said once, and a
        // store that is there stays there.
        Empty();
        dirty_ = true;
    } else if (count_ == 0) {
        DropInput();
    }
    return damage_;
}

// Every size and offset is checked against the file before it is used.
LoadResult RecordFile::LoadTable(int32_t fileSize)
{
    // The table starts at offset 4 with 8 bytes per record, and each record begins with an 8-byte
    // head of id and name length.
    const LoadResult cut = LoadResult::Failed(path_.CStr(), "cut short");
    const char* path = path_.CStr();
    constexpr const char* kOutside = "cut short, or damaged";
    constexpr const char* kUntiled = "damaged: its games do not follow one another to its end";
    int32_t n = 0;
    if (input_->ReadInt32(&n) != 4)
        return cut;
    // An empty store is its count alone: more after a count of 0 is a store damaged, say zeroed.
    if (n == 0)
        return fileSize == 4 ? LoadResult()
                             : Damaged(path, "damaged: its list of games is empty, yet more follows",
                                       "its record count is 0, yet %d bytes follow", static_cast<int>(fileSize - 4));
    // kMaxRecords bounds the writes into entries_ below.
    if (n < 1 || n > kMaxRecords)
        return Damaged(path, "damaged: its count of games is impossible", "its record count %d is outside 1..%d",
                       static_cast<int>(n), kMaxRecords);
    // For example, n = 3 gives tableEnd = 4 + 24 = 28.
    int64_t tableEnd = 4 + 8 * static_cast<int64_t>(n);
    if (tableEnd > fileSize)
        return cut;
    for (int i = 0; i < n; ++i) {
        int32_t size = 0, offset = 0;
        if (input_->ReadInt32(&size) != 4 || input_->ReadInt32(&offset) != 4)
            return cut;
        // A record is read whole when it is asked for: none the game writes comes near the bound.
        if (size < 0 || size > kMaxFileBytes || offset < tableEnd)
            return Damaged(path, "damaged: its list of games is impossible", "record %d: %d bytes at offset %d", i + 1,
                           static_cast<int>(size), static_cast<int>(offset));
        // The 8-byte record head must fit before the file's end.
        if (offset > fileSize - 8)
            return Damaged(path, kOutside, "record %d lies past the file's end, at offset %d", i + 1,
                           static_cast<int>(offset));
        auto* entry = new (std::nothrow) RecordEntry();
        if (!entry)
            return LoadResult::Failed(path_.CStr(), "too large for the memory left");
        entry->recordOffset = offset;
        entry->size = size;
        entries_[count_++] = entry;
    }
    char name[kMaxRecordName];
    // The writer lays the records one after another from the table to the end: bytes outside them
    // (a size read short, say) would be dropped unseen by the next rewrite.
    int64_t next = tableEnd;
    for (int i = 0; i < count_; ++i) {
        RecordEntry* entry = entries_[i];
        // Records must follow each other in table order. With tableEnd 28, a first record with a
        // 4-byte name and 10 data bytes puts the next one at 28 + 8 + 4 + 10 = 50.
        if (entry->recordOffset != next)
            return Damaged(path, kUntiled, "record %d starts at offset %d, not at %lld", i + 1,
                           static_cast<int>(entry->recordOffset), static_cast<long long>(next));
        int32_t length = -1;
        if (!input_->Seek(entry->recordOffset, kSeekStart) || input_->ReadInt32(&entry->id) != 4 ||
            input_->ReadInt32(&length) != 4)
            return cut;
        // Lengths of kMaxRecordName or more are refused, so the terminator written into
        // name[length] stays inside the buffer.
        if (length < 0 || length >= kMaxRecordName)
            return Damaged(path, "damaged: the name of a game in it is impossible",
                           "record %d's name length %d is outside 0..%d", i + 1, static_cast<int>(length),
                           kMaxRecordName - 1);
        int64_t dataOffset = static_cast<int64_t>(entry->recordOffset) + 8 + length;
        if (dataOffset + entry->size > fileSize)
            return Damaged(path, kOutside, "record %d's %d bytes run past the file's end", i + 1,
                           static_cast<int>(entry->size));
        if (length > 0 && input_->Read(name, length) != length)
            return cut;
        name[length] = 0;
        entry->name.Assign(name);
        entry->nameBytes = length;
        entry->dataOffset = static_cast<int32_t>(dataOffset);
        next = dataOffset + entry->size;
    }
    // The last record must end exactly at the file's end.
    return next == fileSize ? LoadResult()
                            : Damaged(path, kUntiled, "its games end at offset %lld of its %d bytes",
                                      static_cast<long long>(next), static_cast<int>(fileSize));
}

void RecordFile::LetGo()
{
    // With loaded_ cleared, Save and the destructor write nothing; entries and input are dropped.
    loaded_ = false;
    dirty_ = false;
    Empty();
}

int RecordFile::Find(int32_t id) const
{
    for (int i = 0; i < count_; ++i) {
        if (entries_[i]->id == id)
            return i;
    }
    return -1;
}

void RecordFile::RemoveAll(int32_t id)
{
    // Every entry with the id is removed, and later entries shift down to keep their order. The
    // store is marked dirty only when something was removed.
    for (int i = Find(id); i >= 0; i = Find(id)) {
        delete entries_[i];
        for (int k = i; k + 1 < count_; ++k)
            entries_[k] = entries_[k + 1];
        entries_[--count_] = nullptr;
        dirty_ = true;
    }
}

bool RecordFile::Append(RecordEntry* entry)
{
    // On failure the caller keeps ownership of the entry.
    if (count_ >= kMaxRecords)
        return false;
    entries_[count_++] = entry;
    dirty_ = true;
    return true;
}

int64_t RecordFile::BytesWith(int32_t id, int64_t nameLength, int64_t dataBytes) const
{
    // Gives the file size after writing a record with this id: 4 for the count plus 8 for the
    // table slot, 8 for the head, the name and the data; then table slot, head, name and data for
    // every other id. Entries with this id are left out because they will be replaced. For
    // example, an empty store with a 5-byte name and 100 data bytes gives 125.
    int64_t bytes = 4 + 8 + 8 + nameLength + dataBytes;
    for (int i = 0; i < count_; ++i) {
        if (entries_[i]->id != id)
            bytes += 8 + 8 + NameBytes(*entries_[i]) + entries_[i]->size;
    }
    return bytes;
}

bool RecordFile::WriteAll(DiskFile& out, int32_t* written)
{
    // Offsets are worked out first so the table can be written before the records, in the same
    // end-to-end layout LoadTable checks for.
    int64_t at = 4 + 8 * static_cast<int64_t>(count_);
    int64_t offsets[kMaxRecords];
    for (int i = 0; i < count_; ++i) {
        offsets[i] = at;
        at += 8 + NameBytes(*entries_[i]) + entries_[i]->size;
    }
    // A total beyond INT32_MAX could not be stored in the table's offsets.
    if (at > INT32_MAX)
        return false;
    if (out.WriteInt32(count_) != 4)
        return false;
    for (int i = 0; i < count_; ++i) {
        if (out.WriteInt32(entries_[i]->size) != 4 || out.WriteInt32(static_cast<int32_t>(offsets[i])) != 4)
            return false;
    }
    uint8_t copy[kCopyBlock];
    for (int i = 0; i < count_; ++i) {
        const RecordEntry* entry = entries_[i];
        const int32_t length = static_cast<int32_t>(NameBytes(*entry));
        if (out.WriteInt32(entry->id) != 4 || out.WriteInt32(length) != 4)
            return false;
        // A loaded name is copied byte for byte from the old file at recordOffset + 8, so the
        // length written always matches the bytes that follow it.
        if (entry->nameBytes >= 0) {
            if (length > 0 && (!input_ || !input_->Seek(entry->recordOffset + 8, kSeekStart) ||
                               input_->Read(copy, length) != length || out.Write(copy, length) != length))
                return false;
        } else if (length > 0 && out.Write(entry->name.CStr(), length) != length) {
            return false;
        }
        if (entry->size == 0)
            continue;
        // New records come from memory; loaded ones are copied from the old file in kCopyBlock
        // pieces.
        if (entry->data) {
            if (out.Write(entry->data, entry->size) != entry->size)
                return false;
            continue;
        }
        if (!input_ || !input_->Seek(entry->dataOffset, kSeekStart))
            return false;
        for (int32_t left = entry->size; left > 0;) {
            int32_t n = left < kCopyBlock ? left : kCopyBlock;
            if (input_->Read(copy, n) != n || out.Write(copy, n) != n)
                return false;
            left -= n;
        }
    }
    *written = static_cast<int32_t>(at);
    return true;
}

bool RecordFile::Save()
{
    if (!loaded_)
        return true;
    loaded_ = false;
    if (!dirty_) {
        DropInput();
        return true;
    }
    dirty_ = false;
    String temporary;
    String::Concat(temporary, path_, String("2"));
    DiskFile out;
    if (!out.OpenTemporary(temporary.CStr())) {
        ReportSaveFailure(path_.CStr(), GetLastError());
        DropInput();
        return false;
    }
    int32_t written = 0;
    // The last error is cleared so a failure in the writes below is not reported with a stale
    // code.
    SetLastError(ERROR_SUCCESS);
    bool ok = WriteAll(out, &written) && out.Flush();
    out.Close();
    // The source file is needed by WriteAll and is closed before it is replaced.
    DropInput();
    if (ok) {
        DiskFile check;
        // The temporary file is reopened and its size compared with the byte count WriteAll worked
        // out.
        ok = check.Open(application_, temporary.CStr(), kStreamRead) && check.GetSize() == written;
    }
    // The error is kept before DeleteFile and the other calls below can change it.
    DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    // What could not be read is never written over: it is kept aside, or the store stays as it is.
    if (ok && damage_.failed() && !SetAsideDamaged(path_.CStr(), damage_.Reason(), damage_.Detail())) {
        // When the damaged original cannot be set aside, the new file is deleted and the original
        // stays in place.
        DeleteFile(temporary.CStr());
        return false;
    }
    if (!ok || !MoveFileEx(temporary.CStr(), path_.CStr(), MOVEFILE_REPLACE_EXISTING)) {
        ReportSaveFailure(path_.CStr(), ok ? GetLastError() : error);
        DeleteFile(temporary.CStr());
        return false;
    }
    // Only after a successful move is the damage considered dealt with.
    damage_ = LoadResult();
    return true;
}

RecordStore::RecordStore(Application* application) : application_(application) {}

RecordStore::~RecordStore()
{
    Close(nullptr);
}

bool RecordStore::Open(const char* path, const uint16_t* expected)
{
    // A store that is already open is saved and closed before another is opened.
    Close(nullptr);
    if (!path || !*path)
        return false;
    path_.Assign(path);
    // A file whose checksum differs is deleted before loading, so the store starts empty.
    // FileChecksum gives 0 for a missing or empty file, so an expected value of 0 matches a file
    // that is not there.
    if (expected && FileChecksum(application_, path) != *expected)
        DeleteFile(path);
    container_.reset(new (std::nothrow) RecordFile(application_, path));
    if (!container_)
        return false;
    // A damaged file still gives a store, an empty one: only a store that could not be made fails.
    LoadResult loaded = container_->Load();
    if (loaded.IsUnmade()) {
        container_.reset();
        return false;
    }
    return true;
}

bool RecordStore::Close(uint16_t* checksum)
{
    if (!container_)
        return true;
    // The checksum is computed from the file as it stands after the save, even when the save
    // failed.
    bool saved = container_->Save();
    container_.reset();
    if (checksum)
        *checksum = FileChecksum(application_, path_.CStr());
    return saved;
}

// The new record is complete before the old one with its id goes, so a failed read keeps it.
bool RecordStore::WriteRecord(int32_t id, Stream* stream, const char* name)
{
    if (!container_ || !stream)
        return false;
    size_t nameLength = name ? strlen(name) : 0;
    // The name must leave room for its terminator within kMaxRecordName.
    if (nameLength >= static_cast<size_t>(kMaxRecordName))
        return false;
    // The record is the bytes before the stream's cursor, read back from the start. A stream
    // written to offset 200 gives a 200-byte record, and the read moves its cursor.
    int32_t n = stream->Tell();
    if (n < 0)
        return false;
    OwnedBlock<uint8_t> block(static_cast<uint8_t*>(Alloc(n > 0 ? static_cast<size_t>(n) : 1)));
    if (!block)
        return false;
    if (!stream->Seek(0, kSeekStart) || (n > 0 && stream->Read(block.get(), n) != n))
        return false;
    std::unique_ptr<RecordEntry> entry(new (std::nothrow) RecordEntry());
    if (!entry)
        return false;
    entry->id = id;
    entry->name.Assign(name);
    // The entry now owns the block. If anything below fails, the unique_ptr deletes the entry and
    // its destructor frees the data.
    entry->data = block.release();
    entry->size = n;
    // The size check comes before RemoveAll, so a write that is too large leaves the old record in
    // place.
    if (container_->BytesWith(id, static_cast<int64_t>(nameLength), n) > kMaxStoreBytes)
        return false;
    container_->RemoveAll(id);
    if (!container_->Append(entry.get()))
        return false;
    // Released only once Append has taken it, since the file now deletes it in Empty.
    entry.release();
    return true;
}

PackMemoryFile* RecordStore::ReadRecord(int32_t id)
{
    if (!container_)
        return nullptr;
    int index = container_->Find(id);
    if (index < 0)
        return nullptr;
    const RecordEntry* entry = container_->At(index);
    // The record is copied into a new block owned by the returned file, so the caller's file does
    // not depend on the store; an empty record still gets 1 byte.
    OwnedBlock<uint8_t> block(static_cast<uint8_t*>(Alloc(entry->size > 0 ? static_cast<size_t>(entry->size) : 1)));
    if (!block)
        return nullptr;
    if (entry->data) {
        memcpy(block.get(), entry->data, static_cast<size_t>(entry->size));
    } else if (entry->size > 0) {
        DiskFile* input = container_->Input();
        if (!input || !input->Seek(entry->dataOffset, kSeekStart) ||
            input->Read(block.get(), entry->size) != entry->size)
            return nullptr;
    }
    auto* file = new (std::nothrow) PackMemoryFile();
    if (!file)
        return nullptr;
    // The caller owns the returned file.
    file->SetBuffer(block.release(), entry->size);
    return file;
}

void RecordStore::DeleteRecord(int32_t id)
{
    if (container_)
        container_->RemoveAll(id);
}

bool RecordStore::HasNoRecord(int32_t id) const
{
    // Also true when no store is open.
    return !container_ || container_->Find(id) < 0;
}

int RecordStore::Ids(int32_t* ids, int capacity) const
{
    int n = 0;
    // Ids are given in record order, up to capacity.
    for (int i = 0; container_ && ids && i < container_->Count() && n < capacity; ++i)
        ids[n++] = container_->At(i)->id;
    return n;
}

uint16_t Crc16(const void* data, uint32_t length)
{
    // Only the low 16 bits of the length count, so a length of exactly 65536 gives 0 and returns
    // 0. The CRC is computed one bit at a time, low bit first, from 0xFFFF; the result is
    // complemented and its two bytes swapped.
    length &= 0xFFFF;
    if (!data || length == 0)
        return 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint32_t c = 0xFFFF;
    for (uint32_t i = 0; i < length; ++i) {
        uint32_t b = bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            c = ((b ^ c) & 1) ? (c ^ 0x10810) >> 1 : c >> 1;
            b >>= 1;
        }
    }
    c = ~c & 0xFFFF;
    return static_cast<uint16_t>(((c & 0xFF) << 8) | (c >> 8));
}

// Sums the Crc16 of each kCopyBlock piece modulo 65536. For example, a 5000-byte file adds the CRC
// of the first 4096 bytes to the CRC of the last 904. A file that cannot be opened, or is empty,
// gives 0.
uint16_t FileChecksum(Application* application, const char* path)
{
    DiskFile file;
    if (!file.Open(application, path, kStreamRead))
        return 0;
    int32_t size = file.GetSize();
    if (size <= 0)
        return 0;
    uint8_t block[kCopyBlock];
    uint32_t sum = 0;
    for (;;) {
        int32_t n = file.Read(block, kCopyBlock);
        if (n > 0)
            sum += Crc16(block, static_cast<uint32_t>(n));
        // A short read ends the loop. A file whose size is a multiple of the block size takes one
        // more Read, which returns 0 and adds nothing.
        if (n < kCopyBlock)
            break;
    }
    return static_cast<uint16_t>(sum);
}
