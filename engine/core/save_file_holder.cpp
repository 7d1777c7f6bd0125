/*
 * Each public operation opens a fresh RecordStore on the set path, does its one call and closes
 * it, so nothing stays open between calls. Opening compares the file with the caller's checksum
 * word, and closing stores the new one there.
 */
#include <new>

#include "engine/core/pack_memory_file.h"
#include "engine/core/record_store.h"

SaveFileHolder::SaveFileHolder(Application* application) : application_(application) {}

SaveFileHolder::~SaveFileHolder() = default;

void SaveFileHolder::SetFile(const char* path, uint16_t* expectedChecksum)
{
    path_.Assign(path);
    expected_ = expectedChecksum;
}

// An open failure leaves no store behind, so the next operation starts afresh.
RecordStore* SaveFileHolder::OpenStore()
{
    store_.reset();
    // A nothrow allocation yields null when memory runs out, so every caller then reports failure
    // without touching the file.
    store_.reset(new (std::nothrow) RecordStore(application_));
    if (store_ && !store_->Open(path_.CStr(), expected_))
        store_.reset();
    return store_.get();
}

bool SaveFileHolder::CloseStore()
{
    // Close writes the new file checksum into the caller's word when one was given, so the next
    // OpenStore checks the file against it.
    bool saved = store_->Close(expected_);
    store_.reset();
    return saved;
}

bool SaveFileHolder::WriteRecord(int32_t id, Stream* stream, const char* name)
{
    if (!OpenStore())
        return false;
    bool written = store_->WriteRecord(id, stream, name);
    // The store is closed even when the write failed, so the result is true only when both the
    // write and the save succeeded.
    return CloseStore() && written;
}

PackMemoryFile* SaveFileHolder::ReadRecord(int32_t id)
{
    if (!OpenStore())
        return nullptr;
    PackMemoryFile* file = store_->ReadRecord(id);
    // The record read stands whether or not the close saved, since reading changes nothing.
    CloseStore();
    return file;
}

bool SaveFileHolder::DeleteRecord(int32_t id)
{
    if (!OpenStore())
        return false;
    store_->DeleteRecord(id);
    return CloseStore();
}

int SaveFileHolder::ReadIds(int32_t* ids, int capacity)
{
    if (!OpenStore())
        return 0;
    int n = store_->Ids(ids, capacity);
    CloseStore();
    return n;
}
