// One byte of the saves changed at a time, on saves the game wrote by play: every byte of each saved
// game's head and of its first 16 bytes of data, and of global.opt's player count, current player
// and the slots of its players, set to +1, 0x00, 0xFF and its top bit flipped. After Adventure ->
// Continue, Gauntlet -> Continue and the close's save, each saved board came back as saved, or a
// stage raised past it plays as a board left behind does; or the player was told and nothing saved
// was lost: each saved game still in the store or in a .bad copy of it, and global.opt set aside as
// it was or its players as their games are keyed to them.
// A first pass only starts the program on each case: a case whose start reads the saves as the good
// one does, and says what it says, ends as the good one ends, so only the others are played on.
// The suite runs a sample; KELO_SAVES_SWEEP=full runs every case (./build.sh saves-sweep).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/archive.h"
#include "engine/core/byte_order.h"
#include "engine/core/pack_memory_file.h"
#include "engine/core/record_store.h"
#include "flows/menu_steps.h"
#include "game/app/player_record.h"
#include "game/app/profile_store.h"
#include "game/screens/adventure_map_screen.h"
#include "game/screens/gauntlet_map_screen.h"
#include "game/screens/stage_complete_screen.h"
#include "game/tables/progression.h"
#include "stage_play.h"

namespace {

using stage_play::BoardInFront;

constexpr int kDeepStage = 7;  // the second door's second stage, inside the first temple
constexpr int kGauntletLevel = 5;
constexpr int kStageFrames = 30000;
const char* const kFiles[] = {"global.opt", "saveresume.dat"};
const char* const kModes[] = {"adventure", "gauntlet"};

// The saves of three profiles as the game left them after play; the third holds two players, the
// second of them added through the players dialog and playing, the first with no saved game.
enum class Played { kDeepInATemple, kFirstStageAndGauntlet, kSecondPlayersGauntlet };

std::string PlayedName(Played played)
{
    switch (played) {
    case Played::kDeepInATemple: return "deep_in_a_temple";
    case Played::kFirstStageAndGauntlet: return "first_stage_and_gauntlet";
    case Played::kSecondPlayersGauntlet: return "second_players_gauntlet_at_level_five";
    }
    return "";
}

FlowSize SweepSize()
{
    return kFlowSizes.back();  // the smallest screen: the same saves, the quickest frames
}

// The winner plays the board in front until it has scored and some frames more.
bool ScoreOnBoard(ScriptedGame& game, uint32_t seed, int more)
{
    WinnerBot bot(seed);
    auto scored = [&] { return BoardInFront(game) && BoardInFront(game)->levelScore > 0; };
    if (!stage_play::PlayUntil(game, bot, scored, kStageFrames))
        return false;
    stage_play::PlayUntil(game, bot, [] { return false; }, more);
    GameplayScreen* board = BoardInFront(game);
    return board && !board->levelFinished && !board->lifeLost;
}

// From a new player's menu the winner clears the stages before `stage`, each door's screen tapped
// on, and scores on the board of `stage`.
bool PlayAdventureTo(ScriptedGame& game, int stage)
{
    if (!PlayFirstStage(game))
        return false;
    WinnerBot bot(29);
    for (int s = 1; s <= stage; ++s) {
        bool quaked = false, lost = false;
        if (!stage_play::WaitForStage(game, s, quaked) || !stage_play::WaitForPlay(game))
            return false;
        if (s == stage)
            return ScoreOnBoard(game, 7, 90);
        if (!stage_play::PlayToWonStats(game, bot, kStageFrames, lost) || !game.TapWidget("btn_stats_ok"))
            return false;
        if (Adventure::IsFirstStageOfDoor(s + 1)) {
            auto typed = [&] {
                auto* door = game.Screen<StageCompleteScreen>(kSlotStageComplete);
                return door && game.CurrentScreen() == door && door->GetPhase() == StageCompleteScreen::kFinished;
            };
            if (!game.WaitUntil(typed, 3000))
                return false;
            game.Tap(game.Width() / 2, game.Height() / 2);
        }
    }
    return false;
}

// From the menu the gauntlet's map, Play (through the help), and the winner on to `level`.
bool PlayGauntletTo(ScriptedGame& game, int level)
{
    if (!game.TapWidget("btn_sm_gauntlet") || !game.WaitUntil([&] { return game.CanTap("btn_gaunt_play"); }, 600) ||
        !game.TapWidget("btn_gaunt_play") ||
        !game.WaitUntil([&] { return BoardInFront(game) || game.CanTap("btn_help_ok"); }, 600))
        return false;
    if (!BoardInFront(game) && !game.TapWidget("btn_help_ok"))
        return false;
    if (!stage_play::WaitForPlay(game))
        return false;
    WinnerBot bot(21);
    auto reached = [&] { return game.Player()->progress[1].stage >= level; };
    return stage_play::PlayUntil(game, bot, reached, 20 * kStageFrames) && ScoreOnBoard(game, 5, 150);
}

// A player added as a player adds one, through the players dialog's first free row: the one in use
// from then on.
bool AddPlayer(ScriptedGame& game, const char* name)
{
    if (!OpenBy(game, "btn_change_player", "dlg_players") || !OpenBy(game, "btn_user_1", "dlg_EditPlayer"))
        return false;
    game.Type(name);
    return CloseBy(game, "btnPlayerOK") && game.WaitUntil([&] { return game.MenuAtRest(); }, 600) &&
           game.Profiles()->GetPlayerCount() == 2;
}

// The pause menu's way back to the start menu, which saves the board.
bool LeaveBoard(ScriptedGame& game)
{
    return game.TapWidget("btn_menu") && game.TapWidget("btn_pause_menu") &&
           game.WaitUntil([&] { return game.MenuAtRest(); }, 600);
}

struct Saves {
    std::string options, store;
};

Saves MakeSaves(Played played, const FlowFolder& folder)
{
    const FlowSize size = SweepSize();
    ScriptedGame game(size.width, size.height, folder.Path());
    game.KeepNoRecords();
    bool made = game.Start() && game.ReachMenu("ITZEL");
    switch (played) {
    case Played::kDeepInATemple: made = made && PlayAdventureTo(game, kDeepStage); break;
    case Played::kFirstStageAndGauntlet:
        made = made && PlayAdventureTo(game, 1) && LeaveBoard(game) && PlayGauntletTo(game, 1);
        break;
    case Played::kSecondPlayersGauntlet:
        made = made && AddPlayer(game, "TONAL") && PlayGauntletTo(game, kGauntletLevel);
        break;
    }
    game.Close();
    made = game.WaitUntil([&] { return !game.Running(); }, 600) && made;
    EXPECT_TRUE(made) << PlayedName(played) << " was not played to its saves";
    EXPECT_TRUE(game.AnswerMessageBoxes().empty());
    return {folder.Read(kFiles[0]), folder.Read(kFiles[1])};
}

// ---- the bytes changed: named runs of each file ----

struct Field {
    std::string name;
    size_t at, size;
    bool consulted = true;  // read by the start or by a Continue; the others are counts and names shown
    bool keys = false;      // what a player's saved games are keyed and matched by
    int slot = -1;          // the player's index, for a field of a player's slot
};

int32_t Word(const std::string& bytes, size_t at)
{
    return at + 4 <= bytes.size() ? static_cast<int32_t>(ReadLe32(reinterpret_cast<const uint8_t*>(&bytes[at]))) : 0;
}

// A record of the store as its reader takes it.
struct Record {
    int32_t key = 0;
    std::string name, data;
    bool operator==(const Record& other) const
    {
        return key == other.key && name == other.name && data == other.data;
    }
};

// The store's records in order: its count, each record's size and offset, then each record's key,
// name length, name and data, tiled to the file's end; false for a store that does not read so.
bool ReadStore(const std::string& store, std::vector<Record>* records, std::vector<Field>* fields = nullptr)
{
    const int32_t count = Word(store, 0);
    if (store.size() < 4 || count < 0 || count > kMaxRecords || store.size() < 4 + 8 * static_cast<size_t>(count))
        return false;
    if (fields)
        fields->push_back({"the count of saved games", 0, 4, true});
    size_t next = 4 + 8 * static_cast<size_t>(count);
    for (int32_t i = 0; i < count; ++i) {
        const size_t entry = 4 + 8 * static_cast<size_t>(i);
        const int32_t size = Word(store, entry);
        if (Word(store, entry + 4) != static_cast<int32_t>(next) || size < 0 || next + 8 > store.size())
            return false;
        Record record;
        record.key = Word(store, next);
        const int32_t length = Word(store, next + 4);
        if (length < 0 || length >= kMaxRecordName || next + 8 + length + size > store.size())
            return false;
        record.name = store.substr(next + 8, static_cast<size_t>(length));
        record.data = store.substr(next + 8 + length, static_cast<size_t>(size));
        if (fields) {
            const std::string game = "game " + std::to_string(i + 1) + "'s ";
            const size_t data = next + 8 + length;
            for (const Field& field : {Field{game + "size", entry, 4, true}, Field{game + "offset", entry + 4, 4, true},
                                       Field{game + "key", next, 4, true, true}, Field{game + "name length", next + 4, 4, true},
                                       Field{game + "name", next + 8, static_cast<size_t>(length), true},
                                       Field{game + "screen", data, 4, true}, Field{game + "level", data + 4, 4, true},
                                       Field{game + "third word", data + 8, 4, true},
                                       Field{game + "fourth word", data + 12, 4, true}})
                if (field.at + field.size <= data + std::min<size_t>(16, static_cast<size_t>(size)))
                    fields->push_back(field);
        }
        records->push_back(record);
        next += 8 + static_cast<size_t>(length) + static_cast<size_t>(size);
    }
    return next == store.size();
}

// The bytes the game's own writers give the engine's settings and one player's slot.
size_t SettingsBytes()
{
    OptionsRecord engine;
    engine.SetDefaults();
    PackMemoryFile file;
    return file.Allocate(4096) && engine.Serialize(&file, true) ? static_cast<size_t>(file.Tell()) : 0;
}

size_t SlotBytes()
{
    PackMemoryFile file;
    if (!file.Allocate(4096))
        return 0;
    Archive archive(&file, true);
    PlayerRecord().Serialize(archive);
    return archive.Succeeded() ? static_cast<size_t>(file.Tell()) : 0;
}

// Where global.opt's player count lies: the engine's settings come first, then the game block's
// version word, count and current player, then the slots.
size_t PlayerCountAt()
{
    return SettingsBytes() + 4;
}

// global.opt's player count, current player and the slots of the players in use.
std::vector<Field> OptionFields(const std::string& options)
{
    const size_t slot = SlotBytes();
    const size_t count = PlayerCountAt();
    std::vector<Field> fields{{"the player count", count, 4, true, true}, {"the current player", count + 4, 4, true, true}};
    // A slot as PlayerRecord::Serialize writes it.
    const std::vector<Field> progress{
        {"stage", 0, 4, true, true},  {"score", 0, 4, false},       {"second word", 0, 4},
        {"lives", 0, 4},              {"frames", 0, 4, false},      {"combos", 0, 4, false},
        {"coins", 0, 4, false},       {"gap shots", 0, 4, false},   {"best combo", 0, 4, false},
        {"best chain", 0, 4, false},  {"temples shown", 0, 4, false}, {"gauntlet kind", 0, 4},
        {"gauntlet map", 0, 4},       {"random map", 0, 1},         {"recent maps", 0, kRecentMapCount, false},
        {"level up", 0, 1},           {"hole positions", 0, 16}};
    std::vector<Field> spans{{"name", 0, kPlayerNameBytes, false, true}, {"highest stage", 0, 1, false},
                             {"map ranks", 0, kMapRankCount, false},     {"first flag", 0, 1, false},
                             {"adventure won", 0, 1, false},             {"mode", 0, 4}};
    for (const char* mode : kModes)
        for (Field span : progress) {
            span.name = std::string(mode) + "'s " + span.name;
            spans.push_back(span);
        }
    spans.push_back({"id", 0, 4, true, true});
    size_t laid = 0;
    for (const Field& span : spans)
        laid += span.size;
    EXPECT_EQ(laid, slot) << "the slot's fields as the profile writes them";
    const int32_t players = std::clamp(Word(options, count), 0, kMaxPlayers);
    for (int32_t i = 0; i < players; ++i) {
        size_t at = count + 8 + slot * static_cast<size_t>(i);
        for (Field span : spans) {
            span.name = "player " + std::to_string(i + 1) + "'s " + span.name;
            span.at = at;
            span.slot = i;
            at += span.size;
            fields.push_back(span);
        }
    }
    return fields;
}

// ---- one case ----

struct Value {
    const char* kind;
    uint8_t byte;
};

std::vector<Value> WrongValues(uint8_t byte)
{
    std::vector<Value> values;
    for (const Value& value : {Value{"+1", static_cast<uint8_t>(byte + 1)}, Value{"0x00", 0}, Value{"0xFF", 0xFF},
                               Value{"top bit", static_cast<uint8_t>(byte ^ 0x80)}}) {
        bool met = value.byte == byte;
        for (const Value& earlier : values)
            met = met || earlier.byte == value.byte;
        if (!met)
            values.push_back(value);
    }
    return values;
}

// What a mode's Continue brought to the front.
enum class Came { kMenu, kBoardBack, kFreshBoard, kOtherBoard, kStrangeBoard, kMap, kElsewhere };

const char* CameName(Came came)
{
    switch (came) {
    case Came::kMenu: return "the menu";
    case Came::kBoardBack: return "its board back";
    case Came::kFreshBoard: return "a new board";
    case Came::kOtherBoard: return "the other mode's board";
    case Came::kStrangeBoard: return "a board unlike the saved ones";
    case Came::kMap: return "the map";
    case Came::kElsewhere: return "another screen";
    }
    return "";
}

// The boards the good saves hold, as their Continues bring them back.
struct Boards {
    int32_t frames[2] = {-1, -1};  // the board's frame counter; -1 for a mode without a board
    int32_t level[2] = {0, 0};
};

struct ModeSeen {
    bool offered = false;
    Came came = Came::kMenu;
    int32_t stage = 0;  // the profile's stage of the mode as Continue was chosen
    int32_t frames = -1;
};

struct Seen {
    bool menu = true;  // each start reached the menu
    int player = -1;   // the index of the player in use at the first menu, and the name and id
    std::string playerName;
    int32_t playerId = -1;
    ModeSeen mode[2];
    std::vector<std::string> boxes;
    std::string options, store;
    std::vector<std::string> copies[2];  // the .bad to .bad9 of each file
};

bool Settled(ScriptedGame& game)
{
    GameplayScreen* board = BoardInFront(game);
    GameScreen* screen = game.CurrentScreen();
    return game.MenuAtRest() || (board && !board->IsScreenFading()) ||
           (screen && !board && !screen->IsScreenFading() && game.OpenDialog() == nullptr &&
            (!game.Screen<AdventureMapScreen>(kSlotAdventureMap) || stage_play::MapAtRest(game)));
}

ModeSeen ContinueMode(ScriptedGame& game, int mode, const Boards& boards)
{
    ModeSeen seen;
    const std::string word = kModes[mode];
    const std::string dialog = "dlg_continue_" + word;
    if (!game.TapWidget(mode == 0 ? "btn_sm_adventure" : "btn_sm_gauntlet"))
        return seen;
    // A tap that leaves the menu where it is waits the longest.
    game.WaitUntil([&] { return DialogAtRest(game, dialog.c_str()) || (Settled(game) && !game.MenuAtRest()); }, 300);
    seen.offered = DialogAtRest(game, dialog.c_str());
    if (game.Player())
        seen.stage = game.Player()->progress[mode].stage;
    if (seen.offered && (!game.TapWidget(("btn_continue_" + word).c_str()) ||
                         !game.WaitUntil([&] { return !game.Find(dialog.c_str()) && Settled(game); }, 900)))
        return seen;
    if (GameplayScreen* board = BoardInFront(game)) {
        seen.frames = board->frameCounter;
        seen.came = seen.frames == boards.frames[mode]     ? Came::kBoardBack
                    : seen.frames == boards.frames[1 - mode] ? Came::kOtherBoard
                    : board->levelScore == 0                 ? Came::kFreshBoard
                                                             : Came::kStrangeBoard;
    } else if (!game.MenuAtRest()) {
        const bool map = game.CurrentScreen() == game.Screen<AdventureMapScreen>(kSlotAdventureMap) ||
                         game.CurrentScreen() == game.Screen<GauntletMapScreen>(kSlotGauntletMap);
        seen.came = map ? Came::kMap : Came::kElsewhere;
    }
    return seen;
}

// Back on the menu from what a Continue brought; false where no way back was found.
bool BackToMenu(ScriptedGame& game)
{
    if (BoardInFront(game))
        return LeaveBoard(game);
    for (const char* button : {"btn_adv_menu", "btn_gaunt_menu"})
        if (!game.MenuAtRest() && game.CanTap(button))
            game.TapWidget(button);
    return game.WaitUntil([&] { return game.MenuAtRest(); }, 600);
}

void Lay(const FlowFolder& folder, const Saves& saves)
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    EXPECT_TRUE(folder.Write(kFiles[0], saves.options) && folder.Write(kFiles[1], saves.store));
}

// The program started on the saves laid; one of hundreds, it keeps no records of its run.
std::unique_ptr<ScriptedGame> Begun(const FlowFolder& folder)
{
    auto game = std::make_unique<ScriptedGame>(SweepSize().width, SweepSize().height, folder.Path());
    game->KeepNoRecords();
    game->Start();
    return game;
}

// The window's close, and the boxes the run showed (what a start says comes over the first picture
// at rest, or at the run's end) added to *boxes.
void End(std::unique_ptr<ScriptedGame>& game, std::vector<std::string>* boxes)
{
    if (game->Running()) {
        game->Close();
        game->WaitUntil([&] { return !game->Running(); }, 600);
    }
    for (const std::string& box : game->AnswerMessageBoxes())
        boxes->push_back(box);
    game.reset();
}

// Begun, with the new player named on a first start; false in *menu where the menu never came.
std::unique_ptr<ScriptedGame> AtMenu(const FlowFolder& folder, bool* menu)
{
    std::unique_ptr<ScriptedGame> game = Begun(folder);
    *menu = game->Running() && game->ReachMenu("NOBODY") && *menu;
    return game;
}

// Adventure -> Continue, back to the menu, Gauntlet -> Continue, and the window's close; a start
// again where no way back to the menu was found.
Seen Play(const FlowFolder& folder, const Saves& laid, const Boards& boards)
{
    Lay(folder, laid);
    Seen seen;
    testing::internal::CaptureStderr();
    std::unique_ptr<ScriptedGame> game = AtMenu(folder, &seen.menu);
    if (ProfileStore* profiles = seen.menu ? game->Profiles() : nullptr) {
        String name;
        seen.player = profiles->GetCurrentIndex();
        profiles->GetPlayerName(seen.player, name);
        seen.playerName = name.CStr() ? name.CStr() : "";
        seen.playerId = game->Player() ? game->Player()->id : -1;
    }
    for (int mode : {0, 1}) {
        if (seen.menu)
            seen.mode[mode] = ContinueMode(*game, mode, boards);
        if (mode == 0 && (!game->Running() || !BackToMenu(*game))) {
            End(game, &seen.boxes);
            game = AtMenu(folder, &seen.menu);
        }
    }
    End(game, &seen.boxes);
    testing::internal::GetCapturedStderr();
    seen.options = folder.Read(kFiles[0]);
    seen.store = folder.Read(kFiles[1]);
    for (int file : {0, 1})
        for (int i = 0; i < 10; ++i) {
            const std::string name = std::string(kFiles[file]) + ".bad" + (i ? std::to_string(i) : "");
            if (std::filesystem::exists(folder.Path() + "/" + name))
                seen.copies[file].push_back(folder.Read(name));
        }
    return seen;
}

// What the start read of the saves, and what it said: the first pass's whole look at a case.
std::string StartOf(const FlowFolder& folder, const Saves& laid)
{
    Lay(folder, laid);
    testing::internal::CaptureStderr();
    std::string read;
    std::unique_ptr<ScriptedGame> game = Begun(folder);
    if (ProfileStore* profiles = game->Profiles()) {
        read = "players " + std::to_string(profiles->GetPlayerCount()) + ", current " +
               std::to_string(profiles->GetCurrentIndex()) + "\n";
        PackMemoryFile file;
        if (file.Allocate(1 << 16) && profiles->Serialize(&file, true)) {
            const std::string now(static_cast<const char*>(file.GetBuffer()), static_cast<size_t>(file.Tell()));
            for (const Field& field : OptionFields(laid.options))
                if (field.consulted && field.at + field.size <= now.size())
                    read += field.name + " " + now.substr(field.at, field.size) + "\n";
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        read += "file " + entry.path().filename().string() + "\n";
    std::vector<std::string> said;
    End(game, &said);
    for (const std::string& box : said)
        read += "said " + box + "\n";
    testing::internal::GetCapturedStderr();
    std::vector<Record> records;
    read += ReadStore(laid.store, &records) ? "store\n" : "no store\n";
    for (const Record& record : records)
        read += std::to_string(record.key) + " " + record.name + " " + record.data + "\n";
    return read;
}

// ---- the judgement ----

// What the good saves' run brings with one of their players in use: the boards that player's
// Continues bring back, and the players' keys the run itself moves.
struct Expected {
    std::string name;
    Boards boards;
    std::vector<std::string> runMoves;
};

struct Laid {
    Saves good, harmed;
    int current = 0;                // the player in use in the good saves
    std::vector<Expected> players;  // by index, the good saves as each player in use plays them
};

// The good saves with the player of the index in use, as global.opt's current player word says.
Saves InUse(const Saves& good, int index)
{
    Saves saves = good;
    const size_t at = PlayerCountAt() + 4;
    for (size_t i = 0; i < 4 && at + i < saves.options.size(); ++i)
        saves.options[at + i] = static_cast<char>(static_cast<uint32_t>(index) >> (8 * i));
    return saves;
}

// What a case is judged against: another of the good saves' players in use (global.opt's current
// player moved to them, read as it was) plays that player's game; else the player in use plays the
// good saves' own.
const Expected& ExpectedFor(const Laid& laid, const Seen& seen)
{
    if (seen.copies[0].empty() && seen.player >= 0 && seen.player < static_cast<int>(laid.players.size()) &&
        laid.players[static_cast<size_t>(seen.player)].name == seen.playerName)
        return laid.players[static_cast<size_t>(seen.player)];
    return laid.players[static_cast<size_t>(laid.current)];
}

// The fields of the players' keys that differ between two global.opt files.
std::vector<std::string> KeysMoved(const std::string& laid, const std::string& now)
{
    std::vector<std::string> moved;
    for (const Field& field : OptionFields(laid))
        if (field.keys && now.compare(field.at, field.size, laid, field.at, field.size) != 0)
            moved.push_back(field.name);
    return moved;
}

// Each record the laid store holds is still there as it was, or lies in a copy of the store, or is
// the board its mode's Continue brought back into play; a store that does not read is copied whole.
bool RecordsKept(const Saves& laid, const Seen& seen)
{
    std::vector<Record> before, kept;
    if (!ReadStore(laid.store, &before))
        return std::find(seen.copies[1].begin(), seen.copies[1].end(), laid.store) != seen.copies[1].end();
    ReadStore(seen.store, &kept);
    for (const std::string& copy : seen.copies[1])
        ReadStore(copy, &kept);
    for (const Record& record : before)
        if (std::find(kept.begin(), kept.end(), record) == kept.end() &&
            seen.mode[record.key & 1].came != Came::kBoardBack)
            return false;
    return true;
}

// How a case ended: one of the allowed ends (each board back, or a stage raised past it played in
// silence; or the player told, no saved game lost, and global.opt set aside as laid or its players as
// their games are keyed and matched untouched, but where the good saves' run moves them too: a first
// adventure's stage), or what happened instead.
struct Verdict {
    bool ok;
    std::string end;
};

// What the game says of a saved game whose level or screen needs a file of the packs that cannot be
// loaded; the sweep's packs are whole, so no box may say it.
constexpr char kBlamesThePacks[] = "for when that file is whole";

Verdict Judged(const Laid& laid, const Seen& seen)
{
    const bool told = !seen.boxes.empty();
    bool packsBlamed = false;
    for (const std::string& box : seen.boxes)
        packsBlamed = packsBlamed || box.find(kBlamesThePacks) != std::string::npos;
    const Expected& expected = ExpectedFor(laid, seen);
    bool back = true, leftBehind = false, wrongMode = false, notTheirs = false;
    std::string modes;
    for (int mode : {0, 1}) {
        const ModeSeen& m = seen.mode[mode];
        wrongMode = wrongMode || m.came == Came::kOtherBoard;
        // Where the player in use has no board, a Continue plays on none.
        if (expected.boards.frames[mode] < 0) {
            notTheirs = notTheirs || m.came == Came::kBoardBack || m.came == Came::kStrangeBoard;
            continue;
        }
        const bool passed = m.came == Came::kFreshBoard && m.stage > expected.boards.level[mode] && !told;
        leftBehind = leftBehind || passed;
        back = back && (m.came == Came::kBoardBack || passed);
        modes += std::string("; ") + kModes[mode] + ": " + (m.offered ? "" : "no Continue, ") + CameName(m.came);
    }
    const bool optionsCopied = std::find(seen.copies[0].begin(), seen.copies[0].end(), laid.harmed.options) !=
                               seen.copies[0].end();
    bool playersKept = true;
    for (const std::string& moved : KeysMoved(laid.harmed.options, seen.options))
        playersKept = playersKept && std::find(expected.runMoves.begin(), expected.runMoves.end(), moved) !=
                                         expected.runMoves.end();
    const bool recordsKept = RecordsKept(laid.harmed, seen);
    if (seen.menu && !wrongMode && !notTheirs && !packsBlamed) {
        if (back && expected.boards.frames[0] < 0 && expected.boards.frames[1] < 0)
            return {true, "another player's game, with no board of theirs"};
        if (back)
            return {true, leftBehind ? "a stage past its board played" : "the boards back"};
        if (told && recordsKept && optionsCopied)
            return {true, "told, global.opt set aside as it was"};
        if (told && recordsKept && playersKept)
            return {true, seen.copies[1].empty() ? "told, both kept" : "told, a copy of the store kept"};
    }
    return {false, std::string(seen.menu ? "" : "the menu never came; ") + (told ? "told" : "silent") + modes +
                       (wrongMode ? "; a board played in the other mode" : "") +
                       (notTheirs ? "; a board played that is not the player's" : "") +
                       (packsBlamed ? "; the whole packs blamed" : "") + (recordsKept ? "" : "; a saved game lost") +
                       (playersKept || optionsCopied ? "" : "; the players changed")};
}

// ---- the sweep ----

bool FullSweep()
{
    const char* sweep = std::getenv("KELO_SAVES_SWEEP");
    return sweep && std::strcmp(sweep, "full") == 0;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The suite's sample: the low byte of each field, set to each value where the saves consult the
// field and to one, in turn, elsewhere; of a player not in use, only the fields that key and match
// the saved games. The sanitizer build, many times slower, takes one value of the consulted fields
// only.
bool Sampled(const Field& field, int current, size_t at, size_t value, size_t values, size_t turn)
{
    if (FullSweep())
        return true;
    if (at != field.at || (kSanitized && !field.consulted) || (field.slot >= 0 && field.slot != current && !field.keys))
        return false;
    return (field.consulted && !kSanitized) || value == turn % values;
}

class SavesSweep : public ::testing::TestWithParam<Played> {};

TEST_P(SavesSweep, NoByteLosesOrHidesASavedBoardInSilence)
{
    const Played played = GetParam();
    FlowFolder folder(true);
    Laid laid;
    laid.good = MakeSaves(played, folder);
    ASSERT_FALSE(HasFailure());
    std::vector<Record> records;
    std::vector<Field> fields[2] = {OptionFields(laid.good.options), {}};
    ASSERT_TRUE(ReadStore(laid.good.store, &records, &fields[1]));

    // The good saves with each of their players in use: the boards under that player's keys as its
    // Continues bring them back, which a second run checks, and the players' keys the run moves.
    const int players = std::clamp(Word(laid.good.options, PlayerCountAt()), 0, kMaxPlayers);
    laid.current = Word(laid.good.options, PlayerCountAt() + 4);
    ASSERT_TRUE(laid.current >= 0 && laid.current < players);
    laid.players.resize(static_cast<size_t>(players));
    std::string saved;
    for (const Record& record : records)
        saved += " key " + std::to_string(record.key) + " \"" + record.name + "\" screen " +
                 std::to_string(Word(record.data, 0)) + " level " + std::to_string(Word(record.data, 4)) + ";";
    for (int index = 0; index < players; ++index) {
        Expected& expected = laid.players[static_cast<size_t>(index)];
        laid.harmed = InUse(laid.good, index);
        Seen seen = Play(folder, laid.harmed, expected.boards);
        expected.name = seen.playerName;
        for (const Record& record : records) {
            const int mode = record.key & 1;
            if (record.key == GameApp::ResumeKey(seen.playerId, mode) && Word(record.data, 0) == kScreenIdGameplay) {
                expected.boards.frames[mode] = seen.mode[mode].frames;
                expected.boards.level[mode] = seen.mode[mode].stage;
                EXPECT_GT(seen.mode[mode].frames, 0) << expected.name << "'s " << kModes[mode] << " not brought back";
            }
        }
        seen = Play(folder, laid.harmed, expected.boards);
        expected.runMoves = KeysMoved(laid.harmed.options, seen.options);
        const bool boards = expected.boards.frames[0] >= 0 || expected.boards.frames[1] >= 0;
        ASSERT_EQ(Judged(laid, seen).end, boards ? "the boards back" : "another player's game, with no board of theirs")
            << expected.name;
    }
    const Boards& boards = laid.players[static_cast<size_t>(laid.current)].boards;
    EXPECT_NE(boards.frames[0], boards.frames[1]);
    const std::string goodStart = StartOf(folder, laid.good);

    // What happened, grouped by file, field, value and outcome, with the offsets met.
    std::map<std::string, std::string> failed;
    std::map<std::string, size_t> ends;
    size_t cases = 0, playedOn = 0, turn = 0;
    for (int file : {0, 1}) {
        const std::string& bytes = file == 0 ? laid.good.options : laid.good.store;
        for (const Field& field : fields[file]) {
            ++turn;
            for (size_t at = field.at; at < field.at + field.size; ++at) {
                const std::vector<Value> values = WrongValues(static_cast<uint8_t>(bytes[at]));
                for (size_t v = 0; v < values.size(); ++v) {
                    if (!Sampled(field, laid.current, at, v, values.size(), turn))
                        continue;
                    ++cases;
                    laid.harmed = laid.good;
                    (file == 0 ? laid.harmed.options : laid.harmed.store)[at] = static_cast<char>(values[v].byte);
                    // The sample plays every case on, so it checks what the full sweep's first pass
                    // takes for granted; the release build's sample is enough for that.
                    const bool asGood = (FullSweep() || !kSanitized) && StartOf(folder, laid.harmed) == goodStart;
                    if (asGood && FullSweep())
                        continue;
                    ++playedOn;
                    const Verdict verdict = Judged(laid, Play(folder, laid.harmed, boards));
                    ++ends[verdict.ok ? verdict.end : "failed"];
                    if (verdict.ok)
                        continue;
                    std::string& offsets = failed[std::string(kFiles[file]) + ", " + field.name + ", " +
                                                  values[v].kind + ": " + verdict.end +
                                                  (asGood ? " (its start read as the good saves')" : "")];
                    if (!offsets.empty())
                        offsets += ' ';
                    offsets += std::to_string(at);
                }
            }
        }
    }
    for (const auto& [what, offsets] : failed)
        ADD_FAILURE() << PlayedName(played) << ", " << what << " (at " << offsets << ")";
    std::string ended;
    for (const auto& [end, count] : ends)
        ended += "; " + end + " " + std::to_string(count);
    std::printf("%s:%s %zu cases, %zu played on%s\n", PlayedName(played).c_str(), saved.c_str(), cases, playedOn,
                ended.c_str());
}

INSTANTIATE_TEST_SUITE_P(Played, SavesSweep,
                         ::testing::Values(Played::kDeepInATemple, Played::kFirstStageAndGauntlet,
                                           Played::kSecondPlayersGauntlet),
                         [](const auto& info) { return PlayedName(info.param); });

}  // namespace
