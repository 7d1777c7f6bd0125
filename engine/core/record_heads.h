#pragma once
// What each record of a store begins with, read without changing anything: a damaged store is
// neither set aside nor rewritten by a look, so it is said when it is used, as before.
#include <cstdint>

#include "engine/core/record_store.h"

class Application;

// The words of a record's data a look takes.
constexpr int kRecordHeadWords = 2;

struct RecordHead {
    int32_t id = 0;
    char name[kMaxRecordName] = {};
    // The first words of the record's data, as many as it holds of them.
    int32_t words[kRecordHeadWords] = {};
    int wordCount = 0;
    // The bytes of the record's data.
    int32_t size = 0;
};

// The heads of the store's records in record order, up to capacity: 0 for no store or an empty
// one, -1 for one that cannot be read whole.
int ReadRecordHeads(Application* application, const char* path, RecordHead* heads, int capacity);
