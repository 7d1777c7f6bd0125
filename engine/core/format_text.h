#pragma once
// Texts from the language file and the layout script used as formats. Only %d and %i (with an
// optional 0 flag and width), %s and %% are substituted, each taking the next argument of the
// right kind, or the argument it names by position (%2$s, %1$03d), so a language can put them in
// its own order; anything else, and any conversion past the last argument, is copied as it stands.
// Texts from data never reach printf.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "engine/core/strings.h"

struct FormatArg {
    FormatArg(int value) : isText(false), number(value) {}
    FormatArg(const char* value) : isText(true), text(value) {}
    FormatArg(const String& value) : isText(true), text(value.CStr()) {}

    bool isText;
    int32_t number = 0;
    const char* text = nullptr;
};

String FormatText(const char* format, std::initializer_list<FormatArg> args);
String FormatText(const char* format, const FormatArg* args, int count);
// Into out (of size bytes, cut at a character's start where it is full), without the heap, as a
// message said when memory runs out needs. Gives whether the format took every argument and left
// no conversion as it stood: a text that does not is not the one its caller meant.
bool FormatTextInto(char* out, size_t size, const char* format, const FormatArg* args, int count);
