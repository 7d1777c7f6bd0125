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
#include "platform/null/test_hooks.h"
#include "tests/assets/shipped_app.h"

namespace {

int Columns(const std::string& line)
{
    int n = 0;
    for (unsigned char c : line)
        n += (c & 0xC0) != 0x80;
    return n;
}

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

// The longest of each kind of argument the game gives a box.
struct Longest {
    std::string file, pack, packList, folder, player, number, system;
};

Longest LongestArguments()
{
    Longest longest;
    longest.file = "saveresume.dat.bad9";
    for (const ShippedResolution& size : kShippedResolutions) {
        ShippedApp app(size.width, size.height);
        ZipPack* chain[kPacksSearched] = {};
        PacksInReadingOrder(&app, chain);
        std::string list;
        for (ZipPack* pack : chain) {
            if (!pack)
                continue;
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
        if (list.size() > longest.packList.size())
            longest.packList = list;
    }
    // A save folder of a full path's length, and the system's text as long as the game keeps it.
    while (longest.folder.size() + 12 < MAX_PATH)
        longest.folder += "/home/player";
    longest.player = std::string(kPlayerNameBytes - 1, 'W');
    longest.number = std::to_string(INT_MAX);
    while (longest.system.size() + 22 < 128)
        longest.system += "Read-only file system ";
    return longest;
}

// The reasons, whose words stand as an argument of another text.
const BoxText* const kReasons[] = {&kReasonCutShort, &kReasonDamaged,     &kReasonNotInPacks, &kReasonNoMemory,
                                   &kReasonFolder,   &kReasonNotReadable, &kReasonTooLarge,   &kReasonKeptNamesTaken};

struct Said {
    std::string text;
    bool fromTable;
    std::vector<std::string> args;
};

Said Say(const StringTable* table, const BoxText& text, const Longest& longest, const std::string& reason)
{
    Said said;
    std::vector<FormatArg> args;
    for (BoxArg kind : text.args) {
        switch (kind) {
            case BoxArg::kNone: continue;
            case BoxArg::kFile: said.args.push_back(longest.file); break;
            case BoxArg::kPack: said.args.push_back(longest.pack); break;
            case BoxArg::kPackList: said.args.push_back(longest.packList); break;
            case BoxArg::kFolder: said.args.push_back(longest.folder); break;
            case BoxArg::kPlayer: said.args.push_back(longest.player); break;
            case BoxArg::kNumber: said.args.push_back(longest.number); break;
            case BoxArg::kReason: said.args.push_back(reason); break;
            case BoxArg::kSystem: said.args.push_back(longest.system); break;
        }
    }
    for (size_t i = 0; i < said.args.size(); ++i) {
        if (text.args[i] == BoxArg::kNumber)
            args.emplace_back(INT_MAX);
        else
            args.emplace_back(said.args[i].c_str());
    }
    char out[kSaidBytes];
    said.fromTable = BoxWordsFrom(table, out, sizeof out, text, args.data(), static_cast<int>(args.size()));
    said.text = out;
    return said;
}

// The longest of the texts, as said.
std::string LongestOf(const StringTable* table, std::initializer_list<const BoxText*> texts, const Longest& longest,
                      const std::string& reason)
{
    std::string most;
    for (const BoxText* text : texts) {
        std::string said = Say(table, *text, longest, reason).text;
        if (Columns(said) > Columns(most))
            most = said;
    }
    return most;
}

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
    const Longest longest = LongestArguments();
    ShippedApp app(640, 480);
    ASSERT_TRUE(app.LoadLanguageTable());
    StringTable* table = app.GetLanguageTable();
    std::vector<const BoxText*> texts(std::begin(kFileFailureTexts), std::end(kFileFailureTexts));
    texts.insert(texts.end(), std::begin(kGameBoxTexts), std::end(kGameBoxTexts));
    // The last pass is the English said where the table lacks a text.
    for (int language = 0; language <= table->GetLanguageCount(); ++language) {
        const bool fallback = language == table->GetLanguageCount();
        const StringTable* from = fallback ? nullptr : table;
        if (!fallback) {
            ASSERT_TRUE(table->SelectLanguage(language));
        }
        String code;
        const std::string name = fallback ? "fallback" : table->GetLanguageName(code, language).CStr();
        std::string reason;
        for (const BoxText* text : kReasons) {
            std::string said = Say(from, *text, longest, "").text;
            if (Columns(said) > Columns(reason))
                reason = said;
        }
        reason = longest.system.size() > reason.size() ? longest.system : reason;
        for (const BoxText* text : texts) {
            const std::string where = name + " " + text->key;
            const Said said = Say(from, *text, longest, reason);
            EXPECT_EQ(said.fromTable, !fallback) << where << ": the table lacks it, or it takes the arguments wrongly";
            if (language == 0) {
                EXPECT_EQ(said.text, Say(nullptr, *text, longest, reason).text) << where << ": unlike its fallback";
            }
            EXPECT_EQ(said.text.find('%'), std::string::npos) << where << ": " << said.text;
            for (const std::string& arg : said.args)
                EXPECT_NE(said.text.find(arg), std::string::npos) << where << ": lost " << arg;
            ExpectFits(said.text, where);
        }
        // The boxes of several sentences, with the longest of each.
        const std::string file =
            LongestOf(from, {&kFileInPack, &kFileBesideProgram, &kFileInFolder, &kFileNamed, &kNoFile, &kNotMade},
                      longest, reason);
        const std::string what = LongestOf(
            from,
            {&kLostLevel,           &kLostDoorScreen,     &kLostTempleScreen,  &kLostClosingScreen, &kLostAdventureMap,
             &kLostGauntletMap,     &kLostCredits,        &kLostInstructions,  &kLostStartMenu,     &kLostSpriteSet,
             &kLostScreenLayout,    &kLostEarthquake,     &kLostMapPicture,    &kUnmadeAdventure,   &kUnmadeGauntlet,
             &kDialogLostLanguage,  &kDialogLostGraphics, &kDialogLostOptions, &kDialogLostPlayers, &kDialogLostName,
             &kDialogLostRemove,    &kDialogLostSameName, &kDialogLostHelp,    &kDialogLostSupport, &kDialogLostPause,
             &kDialogLostAdventure, &kDialogLostGauntlet, &kDialogLostOther},
            longest, reason);
        const std::string then =
            LongestOf(from, {&kThenBackAtTheMenu, &kUnmadeKept, &kDialogLostKept}, longest, reason);
        ExpectFits(what + " " + file + " " + then, name + " a file's box");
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
    int german = -1;
    for (int i = 0; i < table->GetLanguageCount(); ++i)
        if (table->GetLanguageName(code, i).Equals("deDE"))
            german = i;
    ASSERT_GE(german, 0);
    ASSERT_TRUE(table->SelectLanguage(german));
    nullbackend::ClearMessageBoxes();
    ForgetWhatWasSaid();

    testing::internal::CaptureStderr();
    ReportLoadFailure(kLostLevel, LoadResult::Failed("Languages\\kelo.csv", "cut short"), &kThenBackAtTheMenu,
                      Telling::kEachTime);
    const BoxText lacking{"STR_BOX_NOT_IN_THE_TABLE", "Nothing of %1$s is lost.", {BoxArg::kPlayer}};
    TellBox(Telling::kEachTime, nullptr, lacking, {"Ann"});
    g_application = nullptr;
    TellBox(Telling::kEachTime, nullptr, kLostLevel);
    g_application = &app;
    const std::string err = testing::internal::GetCapturedStderr();

    // The box holds the text laid out in lines; a line ends where a space was.
    std::vector<std::string> boxes = nullbackend::MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u) << err;
    for (std::string& box : boxes)
        std::replace(box.begin(), box.end(), '\n', ' ');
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
    EXPECT_NE(err.find("kelo: " + boxes[0]), std::string::npos) << err;
    EXPECT_EQ(boxes[1], "Nothing of Ann is lost.");
    EXPECT_EQ(boxes[2], "The level cannot be loaded.");

    // The reasons our readers give are said by their kind, in German too.
    PackMemoryFile file;
    const LoadResult missing = file.Load(&app, "i_640x480\\no_such.png");
    char said[kSaidBytes];
    EXPECT_TRUE(ReasonWords(missing.Reason(), said, sizeof said)) << missing.Reason();
    EXPECT_EQ(std::string(said), "nicht in den Paketen neben dem Programm (_game_common.pak, _game_640x480.pak)");
    EXPECT_TRUE(ReasonWords(LoadResult::TooLarge("x", 2 << 20).Reason(), said, sizeof said));
    EXPECT_EQ(std::string(said), "gr\xc3\xb6\xc3\x9f" "er als 2 MiB");
    EXPECT_FALSE(ReasonWords(LoadResult::TooLarge("x", 100).Reason(), said, sizeof said)) << said;
    EXPECT_FALSE(ReasonWords("damaged: it holds no language", said, sizeof said));
    EXPECT_EQ(std::string(said), "besch\xc3\xa4" "digt");
}
