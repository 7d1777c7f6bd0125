#include "engine/core/memory.h"

#include <cstdio>

#include "engine/core/file_failure_texts.h"
#include "engine/core/tell_player.h"
#include "platform/crt.h"
#include "platform/memory.h"

void* Alloc(size_t bytes)
{
    void* block = HeapAlloc(GetProcessHeap(), 0, bytes);
    if (!block) {
        // One cause whatever the size: the size goes on the stderr line, the box is said once.
        char detail[48];
        snprintf(detail, sizeof detail, "Malloc failed: %d bytes", static_cast<int>(bytes));
        TellBox(Telling::kOnce, detail, kOutOfMemory);
    }
    return block;
}

void Free(void* block)
{
    if (block)
        HeapFree(GetProcessHeap(), 0, block);
}

int Random(int n)
{
    if (n < 2)
        return 0;
    return crt::rand() % n;
}
