#pragma once
// Text put piece by piece into a buffer of a fixed size, without the heap: what does not fit is
// cut at a character's start, so the text stays whole UTF-8.
#include <cstddef>
#include <cstring>

class FixedText {
public:
    FixedText(char* out, size_t size) : out_(out), size_(size) { out_[0] = 0; }
    void Put(const char* text, size_t length)
    {
        size_t room = size_ - 1 - used_;
        if (length > room) {
            length = room;
            while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
                --length;
        }
        memcpy(out_ + used_, text, length);
        used_ += length;
        out_[used_] = 0;
    }
    void Put(char c) { Put(&c, 1); }

private:
    char* out_;
    size_t size_;
    size_t used_ = 0;
};
