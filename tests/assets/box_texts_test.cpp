/*
 * Checks that the game's message-box texts fit the box and speak the player's language. The
 * arguments are the longest the game can give: the language-free ones come from the shipped packs
 * at each resolution, and the map name, reason and place come from the language table. Say fills
 * one text through BoxWordsFrom, LongestOf and Sentences pick and join the widest results, and
 * ExpectFits escapes, lays out and measures them against kBoxLines and kBoxColumns. The second
 * test selects German, then reads back the boxes the null back end keeps and the captured stderr.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "engine/core/box_text.h"
#include "engine/core/file_failure_texts.h"
#include "engine/core/pack_memory_file.h"
#include "engine/core/zip_pack.h"
#include "engine/ui/string_table.h"
#include "game/app/game_box_texts.h"
#include "game/app/player_record.h"
#include "game/tables/map_info.h"
#include "platform/null/test_hooks.h"
#include "tests/assets/shipped_app.h"

namespace {

// Counts characters of UTF-8 text, not bytes. Every byte except a continuation byte (10xxxxxx)
// starts a character, so a two-byte letter adds 1 and a 5-byte ASCII line gives 5.
int Columns(const std::string& line)
{
    int n = 0;
    for (unsigned char c : line)
        n += (c & 0xC0) != 0x80;
    return n;
}

// Splits the text at the newlines LayOutForBox puts in, using a buffer of twice kSaidBytes. The
// last line is always pushed, so an empty text gives one empty line and a text ending in a newline
// gives an empty last line.
std::vector<std::string> Lines(const std::string& text)
{
    char laid[kSaidBytes * 2];
    LayOutForBox(text.c_str(), kBoxColumns, laid, sizeof laid);
    std::vector<std::string> lines;
    std::string line;
    for (const char* c = laid; *c; ++c) {
        if (*c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += *c;
        }
    }
    lines.push_back(line);
    return lines;
}

// The longest of each kind of argument the game gives a box; the reason and the place are the
// longest in the language said.
struct Longest {
    std::string file, pack, packList, folder, player, number, system, map;
    std::string reason, place;
};

// Builds only the arguments that do not depend on the language; map, reason and place are filled
// in later from the table.
Longest LongestArguments()
{
    Longest longest;
    // A floor for the file name: any pack entry longer in bytes replaces it.
    longest.file = "saveresume.dat.bad9";
    // Each shipped resolution reads its own chain of packs, so the pack, the list and the entry
    // are each the longest over all of them.
    for (const ShippedResolution& size : kShippedResolutions) {
        ShippedApp app(size.width, size.height);
        ZipPack* chain[kPacksSearched] = {};
        PacksInReadingOrder(&app, chain);
        std::string list;
        // The chain holds nulls where fewer than kPacksSearched packs are read. They are skipped,
        // so the list joins only real packs with ", ", as in "_game_common.pak,
        // _game_640x480.pak".
        for (ZipPack* pack : chain) {
            if (!pack)
                continue;
            // A box names a pack by its shown name, so that is what is measured, not the path.
            ShownName name(pack->GetPath().CStr());
            list += (list.empty() ? "" : ", ") + std::string(name.Name());
            if (strlen(name.Name()) > longest.pack.size())
                longest.pack = name.Name();
            int count = 0;
            pack->GetEntryCount(&count);
            for (int i = 0; i < count; ++i) {
                char entry[MAX_PATH] = "";
                pack->GetEntryName(i, entry, sizeof entry);
                if (strlen(entry) > longest.file.size())
                    longest.file = entry;
            }
        }
        // Lists are compared per resolution, and the longest whole list is kept.
        if (list.size() > longest.packList.size())
            longest.packList = list;
    }
    // A save folder of a full path's length, and the system's text as long as the game keeps it.
    while (longest.folder.size() + 12 < MAX_PATH)
        longest.folder += "/home/player";
    // The loop above leaves the folder under MAX_PATH bytes but within 12 of it, since each pass
    // adds the 12 bytes of "/home/player". The player's name is kPlayerNameBytes less one 'W's.
    longest.player = std::string(kPlayerNameBytes - 1, 'W');
    // The largest int, in decimal.
    longest.number = std::to_string(INT_MAX);
    // Each pass adds the 22 bytes of "Read-only file system " while the total stays under 128: 0,
    // 22, 44, 66, 88, 110, then 110 + 22 = 132 stops it, so there are five copies and 110 bytes.
    while (longest.system.size() + 22 < 128)
        longest.system += "Read-only file system ";
    return longest;
}

// The longest map's name the table gives, in any of its languages, as a box says it.
std::string LongestMapName(StringTable& table)
{
    std::string most;
    // Every language is selected in turn, so the table is left on the last one; the test selects
    // again before each pass. Names are compared in columns, so many multi-byte letters do not win
    // by bytes alone.
    for (int language = 0; language < table.GetLanguageCount(); ++language) {
        EXPECT_TRUE(table.SelectLanguage(language));
        for (int map = 0; map <= MapInfo::kCount; ++map) {
            String name;
            char said[kSaidBytes];
            // The table's text is turned into UTF-8 before it is measured, the form in which a box
            // says it.
            TableTextAsUtf8(table.LookupOffset(name, "STR_DISPLAY_NAME_1", map).CStr(), said, sizeof said);
            if (Columns(said) > Columns(most))
                most = said;
        }
    }
    return most;
}

// The reasons, whose words stand as an argument of another text.
const BoxText* const kReasons[] = {&kReasonCutShort, &kReasonDamaged,     &kReasonNotInPacks, &kReasonNoMemory,
                                   &kReasonFolder,   &kReasonNotReadable, &kReasonTooLarge,   &kReasonKeptNamesTaken};

// One text as said: its words, whether BoxWordsFrom took them from the table, and the argument
// strings given, so the test can check that each one appears.
struct Said {
    std::string text;
    bool fromTable;
    std::vector<std::string> args;
};

Said Say(const StringTable* table, const BoxText& text, const Longest& longest)
{
    Said said;
    std::vector<FormatArg> args;
    for (BoxArg kind : text.args) {
        switch (kind) {
            // kNone marks an unused slot, and continue moves on to the next kind without giving an
            // argument.
            case BoxArg::kNone: continue;
            case BoxArg::kFile: said.args.push_back(longest.file); break;
            case BoxArg::kPack: said.args.push_back(longest.pack); break;
            case BoxArg::kPackList: said.args.push_back(longest.packList); break;
            case BoxArg::kFolder: said.args.push_back(longest.folder); break;
            case BoxArg::kPlayer: said.args.push_back(longest.player); break;
            case BoxArg::kNumber: said.args.push_back(longest.number); break;
            case BoxArg::kReason: said.args.push_back(longest.reason); break;
            case BoxArg::kSystem: said.args.push_back(longest.system); break;
            case BoxArg::kPlace: said.args.push_back(longest.place); break;
            case BoxArg::kMap: said.args.push_back(longest.map); break;
        }
    }
    // This pairs said.args[i] with text.args[i], so any kNone must come after all used kinds. A
    // number goes as the int INT_MAX and the rest as pointers into said.args; that vector no
    // longer grows, so the pointers hold through BoxWordsFrom.
    for (size_t i = 0; i < said.args.size(); ++i) {
        if (text.args[i] == BoxArg::kNumber)
            args.emplace_back(INT_MAX);
        else
            args.emplace_back(said.args[i].c_str());
    }
    char out[kSaidBytes];
    // A null table says the English fallback. The first test expects the result to be true for
    // every language and false for the fallback.
    said.fromTable = BoxWordsFrom(table, out, sizeof out, text, args.data(), static_cast<int>(args.size()));
    said.text = out;
    return said;
}

// The longest of the texts, as said.
template <typename Texts>
std::string LongestOf(const StringTable* table, const Texts& texts, const Longest& longest)
{
    // Widest in columns wins; on a tie the earlier text stays.
    std::string most;
    for (const BoxText* text : texts) {
        std::string said = Say(table, *text, longest).text;
        if (Columns(said) > Columns(most))
            most = said;
    }
    return most;
}
// A braced list cannot deduce the template's Texts, so this overload names the type for calls
// written as {&a, &b}.
std::string LongestOf(const StringTable* table, std::initializer_list<const BoxText*> texts, const Longest& longest)
{
    return LongestOf<std::initializer_list<const BoxText*>>(table, texts, longest);
}

// A box of sentences, the longest of each group one after another.
std::string Sentences(const StringTable* table, std::initializer_list<std::initializer_list<const BoxText*>> groups,
                      const Longest& longest)
{
    // The longest of each group is chosen on its own, and the groups are joined by single spaces,
    // so the box is built from each group's widest sentence.
    std::string box;
    for (const auto& group : groups) {
        if (!box.empty())
            box += ' ';
        box += LongestOf(table, group, longest);
    }
    return box;
}

// Measures the text as the player sees it, after EscapeForPlayer. An escaped text that reaches
// kSaidBytes - 1 bytes is taken as cut short by the buffer. After that the laid-out lines must
// number at most kBoxLines, each at most kBoxColumns columns.
void ExpectFits(const std::string& text, const std::string& where)
{
    char escaped[kSaidBytes];
    EscapeForPlayer(text.c_str(), escaped, sizeof escaped);
    EXPECT_LT(strlen(escaped), kSaidBytes - 1) << where << ": cut short";
    const std::vector<std::string> lines = Lines(escaped);
    EXPECT_LE(static_cast<int>(lines.size()), kBoxLines) << where << ": " << text;
    for (const std::string& line : lines)
        EXPECT_LE(Columns(line), kBoxColumns) << where << ": " << line;
}

}  // namespace

// Every box text in every language, and its English fallback, said with the longest arguments the
// game gives (the longest entry of the packs, a save folder of a full path's length, the longest
// name, the largest number, the longest reason): the table holds it, it takes every argument and
// leaves no conversion, and it lays out within the box, alone and with the sentences said beside it.
TEST(BoxTexts, EveryBoxTextFitsTheBoxInEveryLanguage)
{
    // The language-free arguments come first; map, reason and place need the loaded table.
    Longest longest = LongestArguments();
    ShippedApp app(640, 480);
    ASSERT_TRUE(app.LoadLanguageTable());
    StringTable* table = app.GetLanguageTable();
    // Found once, as the widest across all languages.
    longest.map = LongestMapName(*table);
    ASSERT_FALSE(longest.map.empty());
    std::vector<const BoxText*> texts(std::begin(kFileFailureTexts), std::end(kFileFailureTexts));
    texts.insert(texts.end(), std::begin(kGameBoxTexts), std::end(kGameBoxTexts));
    // The last pass is the English said where the table lacks a text.
    for (int language = 0; language <= table->GetLanguageCount(); ++language) {
        // The pass after the last language uses no table, which gives the English fallback.
        const bool fallback = language == table->GetLanguageCount();
        const StringTable* from = fallback ? nullptr : table;
        if (!fallback) {
            ASSERT_TRUE(table->SelectLanguage(language));
        }
        String code;
        const std::string name = fallback ? "fallback" : table->GetLanguageName(code, language).CStr();
        // Reason and place are said again in each language, since their words differ. The reason
        // argument is the longer in bytes of the widest reason words and the system's text.
        longest.reason = LongestOf(from, kReasons, longest);
        longest.reason = longest.system.size() > longest.reason.size() ? longest.system : longest.reason;
        // Said after the reason, so any place text that takes a reason gets this language's
        // longest one.
        longest.place = LongestOf(from, kPlaceTexts, longest);
        for (const BoxText* text : texts) {
            const std::string where = name + " " + text->key;
            const Said said = Say(from, *text, longest);
            EXPECT_EQ(said.fromTable, !fallback) << where << ": the table lacks it, or it takes the arguments wrongly";
            // The table's first language must say each text word for word as the fallback does.
            if (language == 0) {
                EXPECT_EQ(said.text, Say(nullptr, *text, longest).text) << where << ": unlike its fallback";
            }
            // A '%' left in the text means a conversion was not filled; each argument must also
            // appear whole.
            EXPECT_EQ(said.text.find('%'), std::string::npos) << where << ": " << said.text;
            for (const std::string& arg : said.args)
                EXPECT_NE(said.text.find(arg), std::string::npos) << where << ": lost " << arg;
            ExpectFits(said.text, where);
        }
        // The boxes of several sentences, with the longest of each.
        const std::string file =
            LongestOf(from, {&kFileInPack, &kFileBesideProgram, &kFileInFolder, &kFileNamed, &kNoFile, &kNotMade},
                      longest);
        const std::string what = LongestOf(
            from,
            {&kLostLevel,           &kLostDoorScreen,     &kLostTempleScreen,  &kLostClosingScreen, &kLostAdventureMap,
             &kLostGauntletMap,     &kLostCredits,        &kLostInstructions,  &kLostStartMenu,     &kLostSpriteSet,
             &kLostScreenLayout,    &kLostEarthquake,     &kLostMapPicture,    &kUnmadeAdventure,   &kUnmadeGauntlet,
             &kDialogLostLanguage,  &kDialogLostGraphics, &kDialogLostOptions, &kDialogLostPlayers, &kDialogLostName,
             &kDialogLostRemove,    &kDialogLostSameName, &kDialogLostHelp,    &kDialogLostSupport, &kDialogLostPause,
             &kDialogLostAdventure, &kDialogLostGauntlet, &kDialogLostOther},
            longest);
        const std::string then = LongestOf(from, {&kThenBackAtTheMenu, &kUnmadeKept, &kDialogLostKept}, longest);
        // A file's box is three sentences: what was lost, where the file is, and what follows. The
        // widest of each is joined and must fit.
        ExpectFits(what + " " + file + " " + then, name + " a file's box");
        // The saves' boxes, each with the longest sentences of its every shape.
        const std::initializer_list<const BoxText*> why = {
            &kTwoUnderKey[0],    &kTwoUnderKey[1],    &kUnreadBack[0], &kUnreadBack[1],      &kWonScoreNotEntered,
            &kGauntletElsewhere, &kAdventureAhead,    &kAdventureBehind, &kLeftBehind[0],    &kLeftBehind[1],
            &kUnfit[0],          &kUnfit[1],          &kUnderOtherMode[0], &kUnderOtherMode[1]};
        const std::initializer_list<const BoxText*> follows = {
            &kGoesOnFromGauntletMap, &kGoesOnToWonStatistics, &kGoesOnAtMenu, &kGoesOnFromDoorMap, &kGoesOnFromStage};
        // Each save box starts with the widest sentence from why and, where it has them, ends with
        // the follows sentences.
        ExpectFits(Sentences(from,
                             {why, {&kNonePlayed, &kGivenToNone}, {&kBothFilesKept}, {&kContinueCopiesFirst[0],
                              &kContinueCopiesFirst[1]}, follows},
                             longest),
                   name + " a held saved game at the start");
        ExpectFits(Sentences(from,
                             {why, {&kStoreKeptAndTakenOut[0], &kStoreKeptAndTakenOut[1], &kStoreAndOptionsKept},
                              follows},
                             longest),
                   name + " a saved game let go");
        ExpectFits(Sentences(from,
                             {why,
                              {&kNewGameReplaces[0][0], &kNewGameReplaces[0][1], &kNewGameReplaces[1][0],
                               &kNewGameReplaces[1][1], &kSaveReplaces[0], &kSaveReplaces[1], &kRemovedTakes[0],
                               &kRemovedTakes[1]},
                              {&kStoreKept}},
                             longest),
                   name + " a saved game replaced");
        ExpectFits(Sentences(from,
                             {why, {&kNoCopyKept},
                              {&kNotContinued[0], &kNotContinued[1], &kNewGameWouldReplace[0][0],
                               &kNewGameWouldReplace[0][1], &kNewGameWouldReplace[1][0], &kNewGameWouldReplace[1][1]},
                              {&kBothFilesKept}},
                             longest),
                   name + " a saved game kept without a copy");
        const std::initializer_list<const BoxText*> unowned = {
            &kUnownedOptionsSetAside[0], &kUnownedOptionsSetAside[1], &kSeveralUnownedOptionsSetAside,
            &kUnownedNoPlayer[0],        &kUnownedNoPlayer[1],        &kSeveralUnownedNoPlayer,
            &kUnowned[0][0],             &kUnowned[0][1],             &kUnowned[1][0],
            &kUnowned[1][1],             &kUnownedOfBoth};
        // The box for saves under no player's name starts from the widest of the unowned sentences
        // and not from why.
        ExpectFits(Sentences(from,
                             {unowned, {&kInUseHasNone[0], &kInUseHasNone[1], &kInUseHasNeither}, {&kNoCopyKept},
                              {&kUnownedStay[0], &kUnownedStay[1], &kUnownedCopied[0], &kUnownedCopied[1]},
                              {&kOptionsKeptAsTheyAre, &kOptionsKeptAdventureGoesOn}},
                             longest),
                   name + " saved games under no player's name");
        ExpectFits(Sentences(from,
                             {{&kBoardOfNoSize[0], &kBoardOfNoSize[1]}, {&kNoCopyKept}, {&kStoreKept},
                              {&kBoardOfNoSizeBegun, &kBoardOfNoSizeLeft}},
                             longest),
                   name + " a board of no size");
    }
}

// A box said with German in use is German, in UTF-8, with the stderr line its text and detail; a
// key the table lacks, and a run with no table yet, say the English beside the key.
TEST(BoxTexts, ABoxSpeaksThePlayersLanguageAndFallsBackToEnglish)
{
    ShippedApp app(640, 480);
    ASSERT_TRUE(app.LoadLanguageTable());
    StringTable* table = app.GetLanguageTable();
    String code;
    // Found by the language's code, not by its position in the table.
    int german = -1;
    for (int i = 0; i < table->GetLanguageCount(); ++i)
        if (table->GetLanguageName(code, i).Equals("deDE"))
            german = i;
    ASSERT_GE(german, 0);
    ASSERT_TRUE(table->SelectLanguage(german));
    // Earlier boxes and what was recorded as already said are cleared, so the three boxes below
    // are the only ones.
    nullbackend::ClearMessageBoxes();
    ForgetWhatWasSaid();

    testing::internal::CaptureStderr();
    ReportLoadFailure(kLostLevel, LoadResult::Failed("Languages\\kelo.csv", "cut short"), &kThenBackAtTheMenu,
                      Telling::kEachTime);
    // A key the table lacks: its own English is said, with Ann as the player.
    const BoxText lacking{"STR_BOX_NOT_IN_THE_TABLE", "Nothing of %1$s is lost.", {BoxArg::kPlayer}};
    TellBox(Telling::kEachTime, nullptr, lacking, {"Ann"});
    // With no application there is no table, so the English is said. The application is set back
    // at once for the rest of the test.
    g_application = nullptr;
    TellBox(Telling::kEachTime, nullptr, kLostLevel);
    g_application = &app;
    const std::string err = testing::internal::GetCapturedStderr();

    // The box holds the text laid out in lines; a line ends where a space was.
    std::vector<std::string> boxes = nullbackend::MessageBoxes();
    // One box for each of the three calls; on failure the captured stderr is shown.
    ASSERT_EQ(boxes.size(), 3u) << err;
    // The layout's newlines become spaces, so each box compares as one line.
    for (std::string& box : boxes)
        std::replace(box.begin(), box.end(), '\n', ' ');
    // rfind at position 0 gives 0 only when the box starts with this text.
    EXPECT_EQ(
        boxes[0].rfind("Das Level kann nicht geladen werden. Die Datei Languages\\kelo.csv in _game_common.pak neben "
                       "dem Programm kann nicht gelesen werden: unvollst\xc3\xa4ndig.",
                       0),
        0u)
        << boxes[0];
    EXPECT_NE(boxes[0].find("Du bist zur\xc3\xbc"
                            "ck im Men\xc3\xbc"),
              std::string::npos)
        << boxes[0];
    // The stderr line carries the whole box text after "kelo: ".
    EXPECT_NE(err.find("kelo: " + boxes[0]), std::string::npos) << err;
    EXPECT_EQ(boxes[1], "Nothing of Ann is lost.");
    EXPECT_EQ(boxes[2], "The level cannot be loaded.");

    // The reasons our readers give are said by their kind, in German too.
    PackMemoryFile file;
    // An entry no pack holds; the reason names the packs searched at 640x480.
    const LoadResult missing = file.Load(&app, "i_640x480\\no_such.png");
    char said[kSaidBytes];
    EXPECT_TRUE(ReasonWords(missing.Reason(), said, sizeof said)) << missing.Reason();
    EXPECT_EQ(std::string(said), "nicht in den Paketen neben dem Programm (_game_common.pak, _game_640x480.pak)");
    // 2 << 20 is 2,097,152 bytes, said as 2 MiB.
    EXPECT_TRUE(ReasonWords(LoadResult::TooLarge("x", 2 << 20).Reason(), said, sizeof said));
    EXPECT_EQ(std::string(said), "gr\xc3\xb6\xc3\x9f" "er als 2 MiB");
    EXPECT_FALSE(ReasonWords(LoadResult::TooLarge("x", 100).Reason(), said, sizeof said)) << said;
    // False for this reason, yet said still holds the words of its kind, the text before the
    // colon.
    EXPECT_FALSE(ReasonWords("damaged: it holds no language", said, sizeof said));
    EXPECT_EQ(std::string(said), "besch\xc3\xa4" "digt");
}
