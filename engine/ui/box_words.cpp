/*
 * Turns table texts into the UTF-8 a box draws, and picks each box's words. It uses the language
 * table's text under the key when that text formats with the arguments, and the English beside the
 * key otherwise. BoxWords takes the table from the running application. TellBox and BoxSentences
 * build on BoxWords, writing into fixed buffers of kSaidBytes.
 */
#include "engine/ui/box_words.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/application.h"
#include "engine/core/box_text.h"
#include "engine/core/main_window.h"
#include "engine/ui/string_table.h"

namespace {

// Windows-1252's 0x80..0x9F; 0 for the codes it leaves undefined, which stay as they are (and are
// written out as \xNN when said).
constexpr uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

// A null or zero-sized out gets nothing written, and a null text gives an empty string.
void TableTextAsUtf8(const char* text, char* out, size_t size)
{
    if (!out || size == 0)
        return;
    if (!text)
        text = "";
    size_t used = 0;
    for (const auto* at = reinterpret_cast<const unsigned char*>(text); *at; ++at) {
        unsigned code = *at;
        // A byte from 0x80 to 0x9F with a nonzero entry becomes the code the table holds. The
        // others pass on as that one byte.
        if (code >= 0x80 && code < 0xA0 && kHigh[code - 0x80])
            code = kHigh[code - 0x80];
        char bytes[3];
        size_t n = 0;
        // Bytes from 0xA0 up are taken as the same code, so 0xE9 becomes the two bytes 0xC3 0xA9.
        // Table codes of 0x800 and up take three bytes: 0x20AC gives 0xE2 0x82 0xAC.
        if (code < 0xA0) {
            bytes[n++] = static_cast<char>(code);
        } else if (code < 0x800) {
            bytes[n++] = static_cast<char>(0xC0 | (code >> 6));
            bytes[n++] = static_cast<char>(0x80 | (code & 0x3F));
        } else {
            bytes[n++] = static_cast<char>(0xE0 | (code >> 12));
            bytes[n++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes[n++] = static_cast<char>(0x80 | (code & 0x3F));
        }
        // This keeps one byte for the terminator and never splits a character. With size 4 and two
        // bytes used, a two-byte character stops the copy, and the NUL goes at index 2.
        if (n >= size - used)
            break;
        for (size_t i = 0; i < n; ++i)
            out[used++] = bytes[i];
    }
    out[used] = 0;
}

bool BoxWordsFrom(const StringTable* table, char* out, size_t size, const BoxText& text, const FormatArg* args,
                  int count)
{
    if (!out || size == 0)
        return false;
    // With no table or no key, the English is said at once.
    const char* own = table && text.key ? table->Find(text.key) : nullptr;
    if (own) {
        char format[kSaidBytes];
        // The table's text is converted first, so the format FormatTextInto reads is already
        // UTF-8. The arguments are substituted as given.
        TableTextAsUtf8(own, format, sizeof format);
        // A false answer, where the table's text does not take these arguments, falls through to
        // the English.
        if (FormatTextInto(out, size, format, args, count))
            return true;
    }
    (void)FormatTextInto(out, size, text.english, args, count);
    // This is also false when the English stands in after the table's text failed.
    return false;
}

void BoxWords(char* out, size_t size, const BoxText& text, std::initializer_list<FormatArg> args)
{
    // Before the application exists, no table is asked and the English is said.
    const StringTable* table = g_application ? g_application->GetLanguageTable() : nullptr;
    BoxWordsFrom(table, out, size, text, args.begin(), static_cast<int>(args.size()));
}

void TellBox(Telling how, const char* detail, const BoxText& text, std::initializer_list<FormatArg> args)
{
    char said[kSaidBytes];
    BoxWords(said, sizeof said, text, args);
    // The words go as the argument of "%s", so a percent sign in them is printed rather than read
    // as a format.
    TellPlayerHow(how, detail, "%s", said);
}

BoxSentences& BoxSentences::Add(const BoxText& text, std::initializer_list<FormatArg> args)
{
    char sentence[kSaidBytes];
    BoxWords(sentence, sizeof sentence, text, args);
    return Add(sentence);
}

BoxSentences& BoxSentences::Add(const char* sentence)
{
    // Null or empty sentences add nothing, and a buffer with no byte left beyond the terminator
    // takes no more.
    if (!sentence || !*sentence || used_ + 1 >= sizeof text_)
        return *this;
    // A space goes before each sentence after the first. snprintf answers the length it would have
    // written, so a cut sentence is clamped, and used_ never passes sizeof text_ - 1.
    const int n = snprintf(text_ + used_, sizeof text_ - used_, "%s%s", used_ ? " " : "", sentence);
    // The check over every text keeps each box within its bytes.
    if (n > 0)
        used_ = std::min(sizeof text_ - 1, used_ + static_cast<size_t>(n));
    return *this;
}

void BoxSentences::Tell(Telling how, const char* detail, const AfterBox& after) const
{
    // The same "%s" guard keeps percent signs in the sentences from being read as a format.
    TellPlayerThen(how, detail, after, "%s", text_);
}
