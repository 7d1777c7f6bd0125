#pragma once
// What a run says about its files: the data that would not load, the saves that could not be
// written and those set aside, each through TellPlayer (on stderr and in the engine's message box),
// in words a player can act on: what happened, what is kept and where, and why. The words that are
// wrong, their ranges and offsets, and full paths go on the stderr line only.
#include "engine/core/strings.h"
#include "engine/core/box_text.h"
#include "engine/core/tell_player.h"
#include "engine/ui/box_words.h"
#include "platform/base.h"

class LoadResult;

// A file's name as the desktop shows it: a path on disk ("\home\ann\.kelo\global.opt") in the
// host's own form ("/home/ann/.kelo/global.opt"), a pack entry ("ui\sprites.txt") as its pack
// names it.
class ShownName {
public:
    explicit ShownName(const char* file);
    const char* CStr() const { return text_; }
    // A file on disk parted into its folder and its name; a pack entry has no folder ("").
    const char* Folder() const { return folder_; }
    const char* Name() const { return text_ + nameAt_; }

private:
    char text_[2 * MAX_PATH];
    char folder_[2 * MAX_PATH];
    size_t nameAt_ = 0;
};

// Where a file the game reads lies, as the player finds it: a pack entry with the pack that holds
// it ("z_levels\spiral.pth in _game_common.pak beside the program"), a file on disk by its name,
// beside the program or in its folder; anything else (what is no file) by its name.
class FilePlace {
public:
    enum class Where { kInPack, kBesideProgram, kInFolder, kNamed };

    explicit FilePlace(const char* file);
    const char* Said() const { return said_; }
    // The full path, of the file on disk or of the pack that holds the entry, for the stderr line;
    // empty for what is no file.
    const char* Path() const { return path_; }
    // Its parts, for words in the player's language: the name, and the pack (kInPack) or folder
    // (kInFolder) that holds it.
    Where Place() const { return where_; }
    const char* Name() const { return name_; }
    const char* Holder() const { return holder_; }

private:
    char said_[3 * MAX_PATH];
    char path_[2 * MAX_PATH];
    char name_[2 * MAX_PATH];
    char holder_[2 * MAX_PATH];
    Where where_ = Where::kNamed;
};

// What the stderr line adds to a failure with a file: its own detail and the full path where the
// file lies, either alone, or nothing.
class FailureDetail {
public:
    FailureDetail(const LoadResult& why, const FilePlace& place);
    const char* CStr() const { return text_; }

private:
    char text_[4 * MAX_PATH];
};

// The sentence that names the file a failure is on, where it lies and why, in the player's
// language (the reasons of our own readers by their kind; the system's text as it is), and the
// stderr line's detail: the reader's detail, the reason's own words where the sentence says only
// its kind ("damaged"), and the full path. Where the failure is no file's, the sentence says why alone.
class FailureWords {
public:
    explicit FailureWords(const LoadResult& why);
    const char* Sentence() const { return sentence_; }
    const char* Detail() const { return detail_; }
    // The reason's own words the sentence leaves out, which tell this failure from another of its
    // kind (TellPlayerCause); empty for none.
    const char* Cause() const { return cause_; }

private:
    char sentence_[kSaidBytes / 2];
    char detail_[4 * MAX_PATH];
    char cause_[160];
};

// The reason a reader gave, in the player's words, into out; false where they say only its kind
// and leave some of its words out.
bool ReasonWords(const char* reason, char* out, size_t size);

// The system's text for an error code ("No space left on device").
void ErrorText(DWORD error, char* buffer, int size);
// Why nothing could be kept aside for path, in the player's language: every kept name taken
// (ERROR_ALREADY_EXISTS), else the system's text for the error.
void KeepAsideFailureText(const char* path, DWORD error, char* buffer, int size);

// What follows a file that would not load, said after it. A start that cannot be finished writes
// no save: CannotStart() is kCannotStart, or, where this start set a damaged global.opt aside,
// names that copy; SavesLeftByTheStart() is the same as a sentence of its own.
inline constexpr char kCannotStart[] = "Kelo cannot start without it, and your saved games are left as they were";
String CannotStart();
String SavesLeftByTheStart();

// Says that `what` ("pack", "styles", "sprite set ball1") could not be loaded: the file that
// failed, where it lies and why, then what follows (one of the texts above), when given. Once a
// run, unless how asks each time (the answer to the player's own action).
void ReportLoadFailure(const char* what, const LoadResult& why, const char* then = nullptr,
                       Telling how = Telling::kOnce);
// As above in the player's language, for what is met once the language is known: `what` a
// sentence saying what cannot be had (and what follows, where it is the same sentence), then the
// file's sentence, then `then` (a sentence, or null).
void ReportLoadFailure(const BoxText& what, const LoadResult& why, const BoxText* then = nullptr,
                       Telling how = Telling::kOnce);
// Says the sentences, one after another, as how asks (TellPlayerCause), detail on the stderr line.
void TellSentences(Telling how, const char* cause, const char* detail, std::initializer_list<const char*> sentences);

// What is said of a save file, by its name, in the player's language: that it cannot be saved
// (the file's name, its folder, the system's reason), that it is set aside (the file's name, the
// reason, the folder, the copy's name) and that it cannot be set aside (the file's name, the
// reason, why it cannot be kept, the folder). The game knows what each file holds for the player;
// the engine only keeps and says it.
struct SaveFileWords {
    BoxText unsaved;
    BoxText setAside;
    BoxText notSetAside;
};
void DescribeSaveFile(const char* name, const SaveFileWords* words);

// Says that path could not be written and why.
void ReportSaveFailure(const char* path, DWORD error);
// Says that path could not be read (for the reason, when given, with its detail on stderr) and is
// kept as kept, with a new file in its place.
void ReportSetAside(const char* path, const char* kept, const char* reason = nullptr, const char* detail = nullptr);
// Says that path could not be read (for the reason, when given) and could not be kept aside
// either (all kept names taken when error is ERROR_ALREADY_EXISTS), so it is left as it is and
// nothing is saved over it.
void ReportSetAsideFailure(const char* path, DWORD error, const char* reason = nullptr,
                           const char* detail = nullptr);
// Says that path holds a word out of its range that is read tolerantly (what names the setting;
// detail says its value and how it is read), and that everything else in it is kept.
void ReportToleratedWord(const char* path, const char* what, const char* detail = nullptr);
// Says on stderr that the save folder could not be made and why, and the folder saves go to instead.
void ReportSaveFolderRefused(const char* folder, DWORD error, const char* used);
