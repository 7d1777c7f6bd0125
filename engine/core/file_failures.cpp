#include "engine/core/file_failures.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/core/application.h"
#include "engine/core/box_text.h"
#include "engine/core/file_failure_texts.h"
#include "engine/core/load_result.h"
#include "engine/core/main_window.h"
#include "engine/core/pack_memory_file.h"
#include "engine/core/set_aside.h"
#include "engine/core/zip_pack.h"
#include "platform/files.h"

namespace {

struct SaveWords {
    const char* name;
    const SaveFileWords* words;
};
// The game has two save files.
constexpr int kSaveWords = 4;
SaveWords g_saveWords[kSaveWords];

const SaveFileWords* WordsFor(const char* name)
{
    for (const SaveWords& words : g_saveWords) {
        if (words.name && strcasecmp(words.name, name) == 0)
            return words.words;
    }
    return nullptr;
}

// The parts that are not empty, one after another with the separator between them.
void Join(char* out, size_t size, const char* separator, std::initializer_list<const char*> parts)
{
    size_t used = 0;
    out[0] = 0;
    for (const char* part : parts) {
        if (!part || !*part || used >= size - 1)
            continue;
        int n = snprintf(out + used, size - used, "%s%s", used ? separator : "", part);
        used = n < 0 ? used : std::min(size - 1, used + static_cast<size_t>(n));
    }
}

bool StartsWith(const char* text, const char* start)
{
    return strncmp(text, start, strlen(start)) == 0;
}

// The reason a reader gave, in the player's words (out of kSaidBytes).
struct Reason {
    explicit Reason(const char* reason) { whole = ReasonWords(reason, text, sizeof text); }
    char text[kSaidBytes / 4];
    bool whole;
};

// The pack of the running program that holds the entry, as a pack entry is read: the first that has it.
ZipPack* HoldingPack(const char* entry)
{
    Application* app = g_application;
    if (!app || !app->PacksEnabled() || !entry || !*entry)
        return nullptr;
    ZipPack* chain[kPacksSearched] = {};
    PacksInReadingOrder(app, chain);
    for (ZipPack* pack : chain) {
        int index = -1;
        if (pack && pack->FindEntry(entry, &index) == kPackOk)
            return pack;
    }
    return nullptr;
}

// The pack that holds every entry of a list ("ui\sprites.txt or ui\game_sprites.txt"), as the
// sprite scripts answer for a set none of them declares; null when they lie apart or are no list.
ZipPack* HoldingAll(const char* list)
{
    static constexpr char kOr[] = " or ";
    if (!strstr(list, kOr))
        return nullptr;
    ZipPack* holder = nullptr;
    for (const char* at = list; *at;) {
        const char* end = strstr(at, kOr);
        const size_t length = end ? static_cast<size_t>(end - at) : strlen(at);
        char entry[MAX_PATH];
        if (length == 0 || length >= sizeof entry)
            return nullptr;
        memcpy(entry, at, length);
        entry[length] = 0;
        ZipPack* pack = HoldingPack(entry);
        if (!pack || (holder && pack != holder))
            return nullptr;
        holder = pack;
        at = end ? end + strlen(kOr) : at + length;
    }
    return holder;
}

bool InProgramFolder(const ShownName& file)
{
    if (!g_application)
        return false;
    // A name in the program's folder, whose folder is then parted as the file's is.
    String inProgramFolder;
    String::Concat(inProgramFolder, g_application->GetExeDirectory(), String("kelo"));
    ShownName program(inProgramFolder.CStr());
    return program.Folder()[0] && strcmp(program.Folder(), file.Folder()) == 0;
}

}  // namespace

ShownName::ShownName(const char* file)
{
    if (!file)
        file = "";
    bool onDisk = file[0] == '\\' || file[0] == '/';
    snprintf(text_, sizeof text_, "%s", onDisk ? hostpath::ToHost(file).c_str() : file);
    folder_[0] = 0;
    const char* slash = onDisk ? strrchr(text_, '/') : nullptr;
    if (slash) {
        size_t at = static_cast<size_t>(slash - text_);
        snprintf(folder_, sizeof folder_, "%.*s", static_cast<int>(at > 0 ? at : 1), text_);
        nameAt_ = at + 1;
    }
}

FilePlace::FilePlace(const char* file)
{
    said_[0] = 0;
    path_[0] = 0;
    holder_[0] = 0;
    ShownName shown(file);
    if (shown.Folder()[0]) {
        snprintf(path_, sizeof path_, "%s", shown.CStr());
        snprintf(name_, sizeof name_, "%s", shown.Name());
        if (InProgramFolder(shown)) {
            where_ = Where::kBesideProgram;
            snprintf(said_, sizeof said_, "%s beside the program", shown.Name());
        } else {
            where_ = Where::kInFolder;
            snprintf(holder_, sizeof holder_, "%s", shown.Folder());
            snprintf(said_, sizeof said_, "%s in the folder %s", shown.Name(), shown.Folder());
        }
        return;
    }
    snprintf(name_, sizeof name_, "%s", shown.CStr());
    ZipPack* pack = HoldingPack(shown.CStr());
    if (!pack)
        pack = HoldingAll(shown.CStr());
    if (pack) {
        ShownName packFile(pack->GetPath().CStr());
        where_ = Where::kInPack;
        snprintf(holder_, sizeof holder_, "%s", packFile.Name());
        snprintf(path_, sizeof path_, "%s", packFile.CStr());
        snprintf(said_, sizeof said_, "%s in %s beside the program", shown.CStr(), packFile.Name());
        return;
    }
    snprintf(said_, sizeof said_, "%s", shown.CStr());
}

bool ReasonWords(const char* reason, char* out, size_t size)
{
    if (!reason)
        reason = "";
    if (strcmp(reason, "cut short") == 0) {
        BoxWords(out, size, kReasonCutShort);
        return true;
    }
    static constexpr char kNotInPacks[] = "not in the packs beside the program";
    if (StartsWith(reason, kNotInPacks)) {
        // The packs looked in, as the reason lists them: "(a.pak, b.pak)".
        char packs[160] = "";  // a reason's most
        const char* open = strchr(reason, '(');
        const char* close = open ? strrchr(open, ')') : nullptr;
        if (close)
            snprintf(packs, sizeof packs, "%.*s", static_cast<int>(close - open - 1), open + 1);
        BoxWords(out, size, kReasonNotInPacks, {packs});
        return true;
    }
    if (strcmp(reason, "no memory left") == 0 || strcmp(reason, "too large for the memory left") == 0) {
        BoxWords(out, size, kReasonNoMemory);
        return true;
    }
    if (strcmp(reason, "a folder") == 0) {
        BoxWords(out, size, kReasonFolder);
        return true;
    }
    static constexpr char kNotReadable[] = "not readable: ";
    if (StartsWith(reason, kNotReadable)) {
        BoxWords(out, size, kReasonNotReadable, {reason + strlen(kNotReadable)});
        return true;
    }
    int mib = 0, end = 0;
    if (sscanf(reason, "larger than %d MiB%n", &mib, &end) == 1 && end > 0 && reason[end] == 0) {
        BoxWords(out, size, kReasonTooLarge, {mib});
        return true;
    }
    // Whatever else our readers find wrong in a file is its damage; its words go on the stderr line.
    // ("cut short" inside a damage's words says where.)
    BoxWords(out, size, strstr(reason, "cut short") ? kReasonCutShort : kReasonDamaged);
    return false;
}

FailureWords::FailureWords(const LoadResult& why)
{
    const FilePlace place(why.File());
    const Reason reason(why.Reason());
    const char* own = why.Detail();
    // The reason's own words, where the sentence says only its kind, come before the reader's detail.
    const char* lost = reason.whole ? "" : why.Reason();
    snprintf(cause_, sizeof cause_, "%s", lost);
    // What could not be made, where it is no file, is named on the stderr line.
    Join(detail_, sizeof detail_, "; ", {why.IsUnmade() ? place.Name() : "", lost, own, place.Path()});
    if (why.IsUnmade()) {
        // What is made of no file is no file's damage: a reason of no kind above is said as that
        // it could not be made.
        if (reason.whole)
            BoxWords(sentence_, sizeof sentence_, kNoFile, {reason.text});
        else
            BoxWords(sentence_, sizeof sentence_, kNotMade);
        return;
    }
    switch (place.Place()) {
    case FilePlace::Where::kInPack:
        BoxWords(sentence_, sizeof sentence_, kFileInPack, {place.Name(), place.Holder(), reason.text});
        break;
    case FilePlace::Where::kBesideProgram:
        BoxWords(sentence_, sizeof sentence_, kFileBesideProgram, {place.Name(), reason.text});
        break;
    case FilePlace::Where::kInFolder:
        BoxWords(sentence_, sizeof sentence_, kFileInFolder, {place.Name(), place.Holder(), reason.text});
        break;
    case FilePlace::Where::kNamed:
        BoxWords(sentence_, sizeof sentence_, kFileNamed, {place.Name(), reason.text});
        break;
    }
}

FailureDetail::FailureDetail(const LoadResult& why, const FilePlace& place)
{
    const char* own = why.Detail();
    const char* path = place.Path();
    snprintf(text_, sizeof text_, "%s%s%s", own, *own && *path ? "; " : "", path);
}

void ErrorText(DWORD error, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    if (FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, buffer,
                      static_cast<DWORD>(size), nullptr) == 0)
        snprintf(buffer, static_cast<size_t>(size), "error %u", error);
    // The errors a player meets most, in the player's language once it is known.
    for (const BoxText* words : kSystemWords) {
        if (strcmp(buffer, words->english) == 0) {
            BoxWords(buffer, static_cast<size_t>(size), *words);
            return;
        }
    }
}

void KeepAsideFailureText(const char* path, DWORD error, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
        BoxWords(buffer, static_cast<size_t>(size), kReasonKeptNamesTaken, {ShownName(path).Name(), kSetAsideNames - 1});
        return;
    }
    ErrorText(error ? error : ERROR_WRITE_FAULT, buffer, size);
}

namespace {

// The copy of global.opt this start set aside, as the player is told of it; no name for none.
ShownName OptionsSetAside()
{
    const char* kept = g_application ? g_application->OptionsKeptAs().CStr() : nullptr;
    return ShownName(kept ? kept : "");
}

}  // namespace

String CannotStart()
{
    const ShownName kept = OptionsSetAside();
    String text(kCannotStart);
    if (*kept.Name())
        text.Format("Kelo cannot start without it; global.opt, which could not be read, is kept as %s, and nothing "
                    "else of your saves is changed", kept.Name());
    return text;
}

String SavesLeftByTheStart()
{
    const ShownName kept = OptionsSetAside();
    String text("Your saved games are left as they were.");
    if (*kept.Name())
        text.Format("global.opt, which could not be read, is kept as %s, and nothing else of your saves is changed.",
                    kept.Name());
    return text;
}

void ReportLoadFailure(const char* what, const LoadResult& why, const char* then, Telling how)
{
    FilePlace place(why.File());
    TellPlayerHow(how, FailureDetail(why, place).CStr(), "cannot load the %s: %s: %s%s%s.", what ? what : "data",
                  place.Said(), why.Reason(), then ? "; " : "", then ? then : "");
}

void ReportLoadFailure(const BoxText& what, const LoadResult& why, const BoxText* then, Telling how)
{
    char first[kSaidBytes / 4];
    BoxWords(first, sizeof first, what);
    const FailureWords file(why);
    char last[kSaidBytes / 4] = "";
    if (then)
        BoxWords(last, sizeof last, *then);
    TellSentences(how, file.Cause(), file.Detail(), {first, file.Sentence(), last});
}

void TellSentences(Telling how, const char* cause, const char* detail, std::initializer_list<const char*> sentences)
{
    char text[kSaidBytes];
    Join(text, sizeof text, " ", sentences);
    TellPlayerCause(how, cause, detail, "%s", text);
}

void DescribeSaveFile(const char* name, const SaveFileWords* words)
{
    for (SaveWords& kept : g_saveWords) {
        if (!kept.name || strcasecmp(kept.name, name) == 0) {
            kept = SaveWords{name, words};
            return;
        }
    }
}

void ReportSaveFailure(const char* path, DWORD error)
{
    if (!path)
        return;
    char text[128];
    ErrorText(error ? error : ERROR_WRITE_FAULT, text, sizeof text);
    ShownName file(path);
    // Said in play and as the window closes alike: the old file stays whole.
    const SaveFileWords* words = WordsFor(file.Name());
    TellBox(Telling::kOnce, nullptr, words ? words->unsaved : kUnsaved, {file.Name(), file.Folder(), text});
}

namespace {

// The reason's words, and the stderr line: the reason's own words where the box says only its kind,
// then the detail.
struct SaidReason {
    SaidReason(const char* reason, const char* detail) : words(reason && *reason ? reason : "damaged")
    {
        lost = words.whole ? "" : reason;
        const char* own = detail ? detail : "";
        snprintf(line, sizeof line, "%s%s%s", lost, *lost && *own ? "; " : "", own);
    }
    Reason words;
    const char* lost;
    char line[kSaidBytes / 2];
};

void TellSaveBox(const char* cause, const char* detail, const BoxText& text, std::initializer_list<FormatArg> args)
{
    char said[kSaidBytes];
    BoxWords(said, sizeof said, text, args);
    TellPlayerCause(Telling::kOnce, cause, detail, "%s", said);
}

}  // namespace

void ReportSetAside(const char* path, const char* kept, const char* reason, const char* detail)
{
    if (!path || !kept)
        return;
    ShownName file(path);
    ShownName copy(kept);
    const SaidReason why(reason, detail);
    const SaveFileWords* words = WordsFor(file.Name());
    TellSaveBox(why.lost, why.line, words ? words->setAside : kSetAside,
                {file.Name(), why.words.text, file.Folder(), copy.Name()});
}

void ReportSetAsideFailure(const char* path, DWORD error, const char* reason, const char* detail)
{
    if (!path)
        return;
    ShownName file(path);
    char text[2 * MAX_PATH];
    KeepAsideFailureText(path, error, text, sizeof text);
    const SaidReason why(reason, detail);
    const SaveFileWords* words = WordsFor(file.Name());
    TellSaveBox(why.lost, why.line, words ? words->notSetAside : kNotSetAside,
                {file.Name(), why.words.text, text, file.Folder()});
}

void ReportToleratedWord(const char* path, const char* what, const char* detail)
{
    if (!path || !what)
        return;
    ShownName file(path);
    TellPlayerHow(Telling::kOnce, detail,
                  "A setting in %s in the folder %s is out of its range: %s. Kelo uses one it can in its place, and "
                  "everything else in the file is kept.",
                  file.Name(), file.Folder(), what);
}

void ReportSaveFolderRefused(const char* folder, DWORD error, const char* used)
{
    char text[128];
    ErrorText(error ? error : ERROR_PATH_NOT_FOUND, text, sizeof text);
    char said[kSaidBytes];
    char line[kSaidBytes];
    snprintf(line, sizeof line, "cannot make the save folder %s: %s; saves go to %s", ShownName(folder).CStr(), text,
             ShownName(used).CStr());
    EscapeForPlayer(line, said, sizeof said);
    fprintf(stderr, "kelo: %s\n", said);
}
