/*
 * Substitutes arguments into a format in one pass, writing through a Sink so that the same parse
 * fills either a growing TextBuilder or a fixed buffer. Format copies plain text and turns %% into
 * %. For each conversion it picks an argument by position or by the next sequential index, and a
 * conversion it cannot fill is copied literally. A bitmask records which arguments were used and a
 * flag records whether anything stayed literal; FormatTextInto returns that outcome and FormatText
 * drops it.
 */
#include "engine/core/format_text.h"

#include <cstring>

#include "engine/core/fixed_text.h"
#include "engine/core/text_builder.h"

namespace {

// Wider fields are no real text's; such a conversion is copied as it stands.
constexpr int kMaxWidth = 64;

class Sink {
public:
    virtual ~Sink() = default;
    virtual void Append(const char* text, size_t n) = 0;
    void Append(char c) { Append(&c, 1); }
};

class BuilderSink : public Sink {
public:
    void Append(const char* text, size_t n) override { (void)builder.Append(text, n); }
    TextBuilder builder;
};

class BufferSink : public Sink {
public:
    BufferSink(char* out, size_t size) : text_(out, size) {}
    void Append(const char* text, size_t n) override { text_.Put(text, n); }

private:
    FixedText text_;
};

// Digits are made least significant first, then emitted backward. The width counts the sign: -42
// with width 5 gives "  -42", and with zeros it gives "-0042" (length 3, so two zeros go after the
// sign).
void AppendNumber(Sink& out, int32_t value, int width, bool zeros)
{
    char digits[16];
    int n = 0;
    // Widened so that negating the lowest int32 does not overflow; its ten digits fit in digits.
    int64_t v = value;
    bool negative = v < 0;
    if (negative)
        v = -v;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    int length = n + (negative ? 1 : 0);
    if (!zeros)
        for (int i = length; i < width; ++i)
            out.Append(' ');
    if (negative)
        out.Append('-');
    if (zeros)
        for (int i = length; i < width; ++i)
            out.Append('0');
    while (n > 0)
        out.Append(digits[--n]);
}

// Substitutes into out; true when every argument was taken and no conversion left as it stood.
bool Format(Sink& out, const char* format, const FormatArg* args, int count)
{
    if (!format)
        return count == 0;
    int next = 0;
    unsigned taken = 0;
    bool literal = false;
    for (const char* p = format; *p;) {
        if (*p != '%') {
            out.Append(*p++);
            continue;
        }
        const char* start = p++;
        if (*p == '%') {
            out.Append('%');
            ++p;
            continue;
        }
        // A position, one digit then '$': no text has ten arguments.
        int position = -1;
        // One digit from 1 to 9 followed by '$' names an argument, zero-based here: "%2$s" takes
        // index 1.
        if (*p >= '1' && *p <= '9' && p[1] == '$') {
            position = *p - '1';
            p += 2;
        }
        bool zeros = false;
        if (*p == '0') {
            zeros = true;
            ++p;
        }
        int width = 0;
        bool tooWide = false;
        // Past kMaxWidth the width is held there and the conversion is marked, so "%100d" is
        // copied as it stands.
        while (*p >= '0' && *p <= '9') {
            width = width * 10 + (*p - '0');
            if (width > kMaxWidth) {
                tooWide = true;
                width = kMaxWidth;
            }
            ++p;
        }
        char conversion = *p;
        bool number = conversion == 'd' || conversion == 'i';
        // %s takes neither a width nor the 0 flag, so "%5s" is copied literally.
        bool text = conversion == 's' && width == 0 && !zeros;
        int index = position >= 0 ? position : next;
        // The argument's kind must match the conversion: a text given for %d leaves the conversion
        // literal.
        if ((number || text) && !tooWide && index < count && args[index].isText == text) {
            const FormatArg& arg = args[index];
            // A positional conversion does not advance next, so the sequential count moves only
            // with plain conversions.
            if (position < 0)
                ++next;
            if (index < 32)
                taken |= 1u << index;
            if (text) {
                if (arg.text)
                    out.Append(arg.text, strlen(arg.text));
            } else {
                AppendNumber(out, arg.number, width, zeros);
            }
            ++p;
            continue;
        }
        // Copied literally; an argument of the wrong kind is still used up, so later ones keep
        // their places.
        literal = true;
        if ((number || conversion == 's') && position < 0 && next < count)
            ++next;
        // Includes the conversion character except at the terminating zero, so p never steps past
        // the end: a format ending in "%5" copies those two characters and stops.
        size_t length = static_cast<size_t>(p - start) + (conversion ? 1 : 0);
        out.Append(start, length);
        p = start + length;
    }
    // Bits for the first count arguments, or all 32 when count is 32 or more. With three arguments
    // the mask is 0b111; with none it is empty, so only a literal copy can make the result false.
    const unsigned all = count >= 32 ? ~0u : (1u << count) - 1;
    return !literal && (taken & all) == all;
}

}  // namespace

String FormatText(const char* format, std::initializer_list<FormatArg> args)
{
    return FormatText(format, args.begin(), static_cast<int>(args.size()));
}

String FormatText(const char* format, const FormatArg* args, int count)
{
    // A null format gives an empty String; whether every argument was taken is not reported here.
    if (!format)
        return String();
    BuilderSink out;
    (void)Format(out, format, args, count);
    return String(out.builder.CStr());
}

bool FormatTextInto(char* out, size_t size, const char* format, const FormatArg* args, int count)
{
    // There is no room even for the terminator, so nothing is written.
    if (!out || size == 0)
        return false;
    BufferSink sink(out, size);
    return Format(sink, format, args, count);
}
