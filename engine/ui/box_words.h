#pragma once
// The words of the engine's message box in the player's language. Each text a box says is whole
// sentences under its key in the language table ("Languages\kelo.csv", from assets/lang/texts.txt),
// in every language, with its English beside the key in the code: that English is said where the
// table gives none (before it is read, as at the start, or a table cut short) or gives one that
// does not take every argument (a damaged table), so a box is never lost. Arguments (a name, a
// file's name, a number) are substituted by FormatText, never printf; a language puts them in its
// own order by position (%2$s). The table's texts are in the game's 8-bit encoding and are said
// in UTF-8, as the box draws; the arguments are said as they are.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "engine/core/box_text.h"
#include "engine/core/format_text.h"
#include "engine/core/tell_player.h"

// What an argument of a box's text is, so the check over every text can give each the longest
// the game gives: a file's name (a pack entry, a save file, a kept copy), a pack's name beside the
// program, the list of packs looked in, a save folder's full path, a player's name, a number, a
// reason already in the player's words, the system's text for an error, a place said by another
// text of the table in the same language ("at door 2, stage 3"), or a map's name from the table.
enum class BoxArg : uint8_t {
    kNone,
    kFile,
    kPack,
    kPackList,
    kFolder,
    kPlayer,
    kNumber,
    kReason,
    kSystem,
    kPlace,
    kMap
};

constexpr int kBoxArgsMost = 4;

struct BoxText {
    const char* key;
    const char* english;
    BoxArg args[kBoxArgsMost] = {};
};

// The text of `text` with args, in the player's language where the table holds it whole, else in
// English, into out (of size bytes; UTF-8, cut at a character's start). Uses no heap.
void BoxWords(char* out, size_t size, const BoxText& text, std::initializer_list<FormatArg> args = {});
// As BoxWords, in the language in use of the given table (null: the English); true where the
// table's text was said, false for the English in its place.
class StringTable;
bool BoxWordsFrom(const StringTable* table, char* out, size_t size, const BoxText& text, const FormatArg* args,
                  int count);

// Says a box by its text's key with its arguments in the player's language, as how asks
// (tell_player.h); detail (null for none) follows it on the stderr line only. The one way a box
// that speaks the player's language is said:
//   TellBox(Telling::kEachTime, why.Detail(), kSomeBox, {playerName, fileName, stage});
void TellBox(Telling how, const char* detail, const BoxText& text, std::initializer_list<FormatArg> args = {});

// A text of the table (its 8-bit encoding) as UTF-8, as the box says it: a name the table gives
// (a map's) passed to a box's text as an argument. Cut at a character's start where out is full.
void TableTextAsUtf8(const char* text, char* out, size_t size);

// A box of several whole sentences, each in the player's language, said one after another: those
// a box says or leaves out as the case asks. Said as how asks (tell_player.h), detail on the
// stderr line only; after runs once the box has been seen.
class BoxSentences {
public:
    BoxSentences& Add(const BoxText& text, std::initializer_list<FormatArg> args = {});
    // A sentence already in the player's words (a reason's, another box's); empty adds nothing.
    BoxSentences& Add(const char* sentence);
    void Tell(Telling how, const char* detail, const AfterBox& after = AfterBox()) const;

private:
    char text_[kSaidBytes] = "";
    size_t used_ = 0;
};
