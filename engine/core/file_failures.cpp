#include "engine/core/file_failures.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "engine/core/application.h"
#include "engine/core/box_text.h"
#include "engine/core/load_result.h"
#include "engine/core/main_window.h"
#include "engine/core/pack_memory_file.h"
#include "engine/core/set_aside.h"
#include "engine/core/zip_pack.h"
#include "platform/files.h"

namespace {

struct SaveWords {
    const char* name;
    const char* holds;
    const char* newOneMeans;
};
// The game has two save files.
constexpr int kSaveWords = 4;
SaveWords g_saveWords[kSaveWords];

const SaveWords* WordsFor(const char* name)
{
    for (const SaveWords& words : g_saveWords) {
        if (words.name && strcasecmp(words.name, name) == 0)
            return &words;
    }
    return nullptr;
}

// ": reason", or nothing.
struct Because {
    explicit Because(const char* reason) : colon(reason && *reason ? ": " : ""), text(reason ? reason : "") {}
    const char* colon;
    const char* text;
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
    ShownName shown(file);
    if (shown.Folder()[0]) {
        snprintf(path_, sizeof path_, "%s", shown.CStr());
        if (InProgramFolder(shown))
            snprintf(said_, sizeof said_, "%s beside the program", shown.Name());
        else
            snprintf(said_, sizeof said_, "%s in the folder %s", shown.Name(), shown.Folder());
        return;
    }
    ZipPack* pack = HoldingPack(shown.CStr());
    if (!pack)
        pack = HoldingAll(shown.CStr());
    if (pack) {
        ShownName packFile(pack->GetPath().CStr());
        snprintf(path_, sizeof path_, "%s", packFile.CStr());
        snprintf(said_, sizeof said_, "%s in %s beside the program", shown.CStr(), packFile.Name());
        return;
    }
    snprintf(said_, sizeof said_, "%s", shown.CStr());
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
}

void KeepAsideFailureText(const char* path, DWORD error, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
        ShownName file(path);
        snprintf(buffer, static_cast<size_t>(size), "every name from %s.bad to %s.bad%d is taken", file.Name(),
                 file.Name(), kSetAsideNames - 1);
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

void DescribeSaveFile(const char* name, const char* holds, const char* newOneMeans)
{
    for (SaveWords& words : g_saveWords) {
        if (!words.name || strcasecmp(words.name, name) == 0) {
            words = SaveWords{name, holds, newOneMeans};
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
    if (const SaveWords* words = WordsFor(file.Name()))
        TellPlayer("%s cannot be saved to %s in the folder %s: %s. What was saved there before is kept, but nothing "
                   "since.", words->holds, file.Name(), file.Folder(), text);
    else
        TellPlayer("%s cannot be saved in the folder %s: %s. What was saved there before is kept, but nothing since.",
                   file.Name(), file.Folder(), text);
}

void ReportSetAside(const char* path, const char* kept, const char* reason, const char* detail)
{
    if (!path || !kept)
        return;
    ShownName file(path);
    ShownName copy(kept);
    Because because(reason);
    if (const SaveWords* words = WordsFor(file.Name()))
        TellPlayerHow(Telling::kOnce, detail,
                      "%s could not be read from %s%s%s. It is kept in the folder %s as %s, and a new one is begun: "
                      "%s.",
                      words->holds, file.Name(), because.colon, because.text, file.Folder(), copy.Name(),
                      words->newOneMeans);
    else
        TellPlayerHow(Telling::kOnce, detail,
                      "%s could not be read%s%s. It is kept in the folder %s as %s, and a new one is begun.",
                      file.Name(), because.colon, because.text, file.Folder(), copy.Name());
}

void ReportSetAsideFailure(const char* path, DWORD error, const char* reason, const char* detail)
{
    if (!path)
        return;
    ShownName file(path);
    char text[2 * MAX_PATH];
    KeepAsideFailureText(path, error, text, sizeof text);
    Because because(reason);
    const SaveWords* words = WordsFor(file.Name());
    TellPlayerHow(Telling::kOnce, detail,
                  "%s could not be read%s%s%s%s, and it cannot be kept aside: %s. It is left as it is in the folder "
                  "%s, and nothing is saved over it.",
                  words ? words->holds : file.Name(), words ? " from " : "", words ? file.Name() : "", because.colon,
                  because.text, text, file.Folder());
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
