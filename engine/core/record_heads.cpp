/*
 * Loads a store through RecordFile and copies each record's id, name, size and up to
 * kRecordHeadWords leading data words into the caller's array. It then calls LetGo, which clears
 * the loaded state so the destructor's Save writes nothing.
 */
#include "engine/core/record_heads.h"

#include <cstdio>

#include "engine/core/disk_file.h"

int ReadRecordHeads(Application* application, const char* path, RecordHead* heads, int capacity)
{
    if (!path || !*path || !heads || capacity < 0)
        return -1;
    RecordFile file(application, path);
    if (file.Load().failed()) {
        // LetGo here keeps a damaged store from being set aside and rewritten when the RecordFile
        // is destroyed.
        file.LetGo();
        return -1;
    }
    int count = 0;
    for (int i = 0; i < file.Count() && count < capacity; ++i) {
        const RecordEntry* entry = file.At(i);
        RecordHead& head = heads[count++];
        head = RecordHead();
        head.id = entry->id;
        head.size = entry->size;
        snprintf(head.name, sizeof head.name, "%s", entry->name.CStr() ? entry->name.CStr() : "");
        DiskFile* input = file.Input();
        if (!input || !input->Seek(entry->dataOffset, kSeekStart))
            continue;
        // A word is read only while the record holds 4 more bytes; a 6-byte record gives one word.
        while (head.wordCount < kRecordHeadWords && 4 * (head.wordCount + 1) <= entry->size &&
               input->ReadInt32(&head.words[head.wordCount]) == 4)
            ++head.wordCount;
    }
    file.LetGo();
    return count;
}
