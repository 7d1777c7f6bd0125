// One byte of the saves changed at a time, on saves the game wrote by play (played_saves.h): every
// byte of each saved game's head and of its first 16 bytes of data, and of global.opt's player
// count, current player and the slots of its players, set to +1, 0x00, 0xFF and its top bit
// flipped. After Adventure -> Continue, Gauntlet -> Continue and the close's save, each saved game
// came back as saved, or a stage raised past its board plays as a board left behind does; or the
// player was told, and global.opt was set aside as it was or its players as their games are keyed
// to them. Every accepted end keeps each saved game: in the store, in a .bad copy of it, or as the
// player in use's own game its Continue brought back. What the game must say is said: two saved
// games under one key, a screen's record its player's stage no longer fits, a board ahead of its
// player's stage (played from its level, with a copy kept), a saved game under no player's key
// (once: a later start says nothing more of it), and another player's board played.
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
#include <set>
#include <string>
#include <vector>

#include "engine/core/pack_memory_file.h"
#include "flows/menu_steps.h"
#include "game/app/profile_store.h"
#include "game/app/save_matching.h"
#include "game/screens/adventure_map_screen.h"
#include "game/tables/progression.h"
#include "played_saves.h"
#include "stage_play.h"

namespace {

using stage_play::BoardInFront;

const char* const kFiles[] = {"global.opt", "saveresume.dat"};
const char* const kModes[] = {"adventure", "gauntlet"};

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

// What a mode's Continue brought to the front, by the screen id a saved game names it with (a board,
// a map, a door's, a temple's or the end screen); 0 for the menu, -1 for another screen.
struct ModeSeen {
    bool offered = false;
    int32_t screen = 0;
    int32_t stage = 0;  // the profile's stage of the mode as Continue was chosen
    int32_t frames = -1;  // a board's frame counter
    bool fresh = false;   // a board that has scored nothing yet
};

// A player as the start read global.opt.
struct PlayerRead {
    int32_t id = -1;
    int32_t stage[2] = {};
    bool finished = false;  // the adventure won once
};

struct Seen {
    bool menu = true;  // each start reached the menu
    int player = -1;   // the index of the player in use at the first menu, and the name and id
    std::string playerName;
    int32_t playerId = -1;
    std::vector<PlayerRead> players;
    ModeSeen mode[2];
    std::vector<std::string> boxes;
    std::string options, store;
    std::vector<std::string> copies[2];  // the .bad to .bad9 of each file
    bool laterStarted = false;           // and what a later start on what the run left said
    std::vector<std::string> later;
};

int32_t ScreenInFront(ScriptedGame& game)
{
    if (BoardInFront(game))
        return kScreenIdGameplay;
    if (game.MenuAtRest())
        return 0;
    const GameScreen* front = game.CurrentScreen();
    const std::pair<int, int32_t> screens[] = {{kSlotAdventureMap, kScreenIdAdventureMap},
                                               {kSlotGauntletMap, kScreenIdGauntletMap},
                                               {kSlotStageComplete, kScreenIdStageComplete},
                                               {kSlotTempleComplete, kScreenIdTempleComplete},
                                               {kSlotEnd, kScreenIdEnd}};
    for (const auto& [slot, id] : screens)
        if (front && front == game.Screen<GameScreen>(slot))
            return id;
    return -1;
}

// A door's, a temple's or the end screen holds a dialog of its own.
bool Settled(ScriptedGame& game)
{
    GameplayScreen* board = BoardInFront(game);
    GameScreen* screen = game.CurrentScreen();
    const int32_t id = ScreenInFront(game);
    const bool ownDialog = id == kScreenIdStageComplete || id == kScreenIdTempleComplete || id == kScreenIdEnd;
    return game.MenuAtRest() || (board && !board->IsScreenFading()) ||
           (screen && !board && !screen->IsScreenFading() && (ownDialog || game.OpenDialog() == nullptr) &&
            (!game.Screen<AdventureMapScreen>(kSlotAdventureMap) || stage_play::MapAtRest(game)));
}

ModeSeen ContinueMode(ScriptedGame& game, int mode)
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
    seen.screen = ScreenInFront(game);
    if (GameplayScreen* board = BoardInFront(game)) {
        seen.frames = board->frameCounter;
        seen.fresh = board->levelScore == 0;
    }
    return seen;
}

// Back on the menu from what a Continue brought, as a player goes: a door's or a temple's screen
// tapped on (to the next board or the map), the help before a board closed, the board left by the
// pause menu, a map by its menu button; false where no way back was found.
bool BackToMenu(ScriptedGame& game)
{
    const int32_t screen = ScreenInFront(game);
    if (screen == kScreenIdStageComplete || screen == kScreenIdTempleComplete)
        for (int waited = 0; waited < 1200 && game.Running() && ScreenInFront(game) == screen; waited += 10) {
            game.Tap(game.Width() / 2, game.Height() / 2);
            game.Wait(10);
        }
    const char* const ways[] = {"btn_help_ok", "btn_adv_menu", "btn_gaunt_menu"};
    auto wayOut = [&] {
        return BoardInFront(game) || game.MenuAtRest() ||
               std::any_of(std::begin(ways), std::end(ways), [&](const char* way) { return game.CanTap(way); });
    };
    game.WaitUntil(wayOut, 600);
    if (game.CanTap("btn_help_ok") && game.TapWidget("btn_help_ok"))
        game.WaitUntil([&] { return BoardInFront(game) != nullptr; }, 300);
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

// The program started on the saves laid; one of hundreds, it keeps no records of its run, and its
// handheld has no sound to load.
std::unique_ptr<ScriptedGame> Begun(const FlowFolder& folder)
{
    auto game = std::make_unique<ScriptedGame>(SweepSize().width, SweepSize().height, folder.Path());
    game->KeepNoRecords();
    game->WithoutSound();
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
Seen Play(const FlowFolder& folder, const Saves& laid)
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
        for (int i = 0; i < std::min(profiles->GetPlayerCount(), kMaxPlayers); ++i) {
            const PlayerRecord& player = *profiles->GetPlayer(i);
            seen.players.push_back({player.id, {player.progress[0].stage, player.progress[1].stage},
                                    player.adventureFinished != 0});
        }
    }
    for (int mode : {0, 1}) {
        if (seen.menu)
            seen.mode[mode] = ContinueMode(*game, mode);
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

// A later start on what the run left, to the menu and closed: what it said.
void StartLater(const FlowFolder& folder, Seen* seen)
{
    testing::internal::CaptureStderr();
    bool menu = true;
    std::unique_ptr<ScriptedGame> game = AtMenu(folder, &menu);
    End(game, &seen->later);
    testing::internal::GetCapturedStderr();
    seen->laterStarted = true;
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

// A player's saved game of a mode in the good saves, as its Continue brings it back.
struct SavedGame {
    int32_t screen = 0;   // the record's screen id; 0 where the player has none
    int32_t frames = -1;  // a board's frame counter
    int32_t level = 0;    // the stage its Continue stood at
};

// What the good saves' run brings with one of their players in use: the saved games that player's
// Continues bring back, and the players' keys the run itself moves.
struct Expected {
    std::string name;
    SavedGame saved[2];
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

// The index of the good saves' player a case is judged against: another of them in use (global.opt's
// current player moved to them, read as it was) plays that player's game; else the player in use
// plays the good saves' own.
int ExpectedFor(const Laid& laid, const Seen& seen)
{
    if (seen.copies[0].empty() && seen.player >= 0 && seen.player < static_cast<int>(laid.players.size()) &&
        laid.players[static_cast<size_t>(seen.player)].name == seen.playerName)
        return seen.player;
    return laid.current;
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

// The player read whose key of its mode the key is, or null.
const PlayerRead* OwnerOf(const Seen& seen, int32_t key)
{
    for (const PlayerRead& player : seen.players)
        if (key >= 0 && GameApp::ResumeKey(player.id, key & 1) == key)
            return &player;
    return nullptr;
}

// A door's screen names the door of the stage before the one its player reached, so it shows at stages
// 2 to 77; a temple's and the end screen at 0 to 77, global.opt standing at any stage behind them after
// a stop. (The won adventure's last temple beside stage 0 is its OK's leftover, or the won game itself
// where its score never reached the table: OtherStage tells.)
bool ScreenFits(int32_t screen, const PlayerRead& player)
{
    const int32_t stage = player.stage[0];
    if (screen == kScreenIdStageComplete)
        return stage >= 2 && stage <= kAdventureWonStage;
    if (screen == kScreenIdTempleComplete || screen == kScreenIdEnd)
        return stage >= 0 && stage <= kAdventureWonStage;
    return true;
}

// A board of the mode at a level its player's stage neither is nor follows by one, or a gauntlet's
// beside one never begun: played from its own level, the stage moved to it, with a word and copies.
bool BoardElsewhere(int mode, int32_t level, const PlayerRead& player)
{
    const int32_t stage = player.stage[mode];
    if (mode == 1)
        return level >= 1 && (stage < 1 || level < stage - 1);
    return level >= 1 && level <= kAdventureStageCount && level != stage &&
           !(level == stage - 1 && stage >= 2 && stage <= kAdventureWonStage);
}

// What the laid store holds that the game must say, by the players as the start read them.
struct Shape {
    std::set<int32_t> sharedKeys;  // keys two records or more lie under
    bool unowned = false;          // a record under no player's key
    bool unfitScreen = false;      // a door's, temple's or end screen's record its player's stage cannot show
    bool boardElsewhere = false;   // a board of the player in use at another stage than theirs
    bool onlyUnowned = false;      // every other record lies under its player's key as saved
};

Shape ShapeOf(const Laid& laid, const Seen& seen)
{
    Shape shape;
    std::vector<Record> records, good;
    if (!ReadStore(laid.harmed.store, &records) || !ReadStore(laid.good.store, &good))
        return shape;
    std::map<int32_t, int> under;
    for (const Record& record : records)
        if (++under[record.key] > 1)
            shape.sharedKeys.insert(record.key);
    std::set<int32_t> ids;
    for (const PlayerRead& player : seen.players)
        ids.insert(player.id);
    bool asSaved = ids.size() == seen.players.size();
    const PlayerRead* inUse =
        seen.player >= 0 && seen.player < static_cast<int>(seen.players.size()) ? &seen.players[seen.player] : nullptr;
    for (const Record& record : records) {
        const PlayerRead* owner = OwnerOf(seen, record.key);
        shape.unowned = shape.unowned || !owner;
        if (!owner)
            continue;
        asSaved = asSaved && std::find(good.begin(), good.end(), record) != good.end();
        const int mode = record.key & 1;
        if (under[record.key] > 1 || record.name != ResumeRecordName(mode))
            continue;
        const int32_t screen = Word(record.data, 0), level = Word(record.data, 4);
        shape.boardElsewhere = shape.boardElsewhere ||
                               (owner == inUse && screen == kScreenIdGameplay && BoardElsewhere(mode, level, *owner));
        if (mode == 0)
            shape.unfitScreen = shape.unfitScreen || !ScreenFits(screen, *owner);
    }
    shape.onlyUnowned = shape.unowned && shape.sharedKeys.empty() && asSaved;
    return shape;
}

// Each record the laid store holds is still there as it was, or lies in a copy of the store, or is
// the player in use's own saved game that its Continue brought back (or passed) and the game saved
// again; one of a key that two records lie under only in the store or a copy. A store that does
// not read is copied whole.
bool RecordsKept(const Laid& laid, const Seen& seen, const Shape& shape, const bool back[2])
{
    std::vector<Record> before, kept;
    if (!ReadStore(laid.harmed.store, &before))
        return std::find(seen.copies[1].begin(), seen.copies[1].end(), laid.harmed.store) != seen.copies[1].end();
    ReadStore(seen.store, &kept);
    for (const std::string& copy : seen.copies[1])
        ReadStore(copy, &kept);
    for (const Record& record : before) {
        const int mode = record.key & 1;
        const bool own = record.key == GameApp::ResumeKey(seen.playerId, mode) && !shape.sharedKeys.count(record.key);
        if (std::find(kept.begin(), kept.end(), record) == kept.end() && !(own && back[mode]))
            return false;
    }
    return true;
}

// How a case ended: one of the allowed ends (each saved game back, or a stage raised past its board
// played in silence; or the player told, with global.opt set aside as laid or its players as their
// games are keyed and matched untouched, but where the good saves' run moves them too: a first
// adventure's stage, or the stage a board ahead of it raises), or what happened instead.
struct Verdict {
    bool ok;
    std::string end;
};

// What the game says of a saved game whose level or screen needs a file of the packs that cannot be
// loaded; the sweep's packs are whole, so no box may say it.
constexpr char kBlamesThePacks[] = "for when that file is whole";
// What the game says of a board whose tracks are none its level has at any screen size (its level
// word changed to another map's stage): it cannot be laid, so its stage begins afresh.
constexpr char kTracksOfNoSize[] = "holds tracks of lengths its level has at no screen size";

// What a Continue brought, by ScreenInFront's id.
const char* ScreenName(int32_t screen)
{
    switch (screen) {
    case 0: return "the menu";
    case kScreenIdGameplay: return "a board";
    case kScreenIdAdventureMap: return "the adventure's map";
    case kScreenIdGauntletMap: return "the gauntlet's map";
    case kScreenIdStageComplete: return "a door's end";
    case kScreenIdTempleComplete: return "a temple's end";
    case kScreenIdEnd: return "the end screen";
    }
    return "another screen";
}

// The good saves' player and mode whose board has the frame counter; {-1, -1} for none.
std::pair<int, int> BoardOwner(const Laid& laid, int32_t frames)
{
    for (size_t i = 0; i < laid.players.size(); ++i)
        for (int mode : {0, 1})
            if (laid.players[i].saved[mode].screen == kScreenIdGameplay && laid.players[i].saved[mode].frames == frames)
                return {static_cast<int>(i), mode};
    return {-1, -1};
}

Verdict Judged(const Laid& laid, const Seen& seen)
{
    const bool told = !seen.boxes.empty();
    bool packsBlamed = false, noSize = false;
    for (const std::string& box : seen.boxes) {
        packsBlamed = packsBlamed || box.find(kBlamesThePacks) != std::string::npos;
        noSize = noSize || box.find(kTracksOfNoSize) != std::string::npos;
    }
    const int index = ExpectedFor(laid, seen);
    const Expected& expected = laid.players[static_cast<size_t>(index)];
    const Shape shape = ShapeOf(laid, seen);
    bool back[2] = {}, leftBehind = false, wrongMode = false, notTheirs = false, othersBoard = false, any = false;
    std::string modes;
    for (int mode : {0, 1}) {
        const ModeSeen& m = seen.mode[mode];
        const SavedGame& saved = expected.saved[mode];
        const auto [owner, ownerMode] =
            m.screen == kScreenIdGameplay ? BoardOwner(laid, m.frames) : std::pair<int, int>{-1, -1};
        const bool played = owner >= 0 || (m.screen == kScreenIdGameplay && !m.fresh);
        const bool own = owner == index && ownerMode == mode;
        wrongMode = wrongMode || (owner == index && ownerMode != mode);
        othersBoard = othersBoard || (owner >= 0 && owner != index);
        any = any || saved.screen != 0;
        std::string came = saved.screen != 0 && m.screen == saved.screen ? "its screen back" : ScreenName(m.screen);
        if (m.screen == kScreenIdGameplay)
            came = own            ? "its board back"
                   : owner == index ? "the other mode's board"
                   : owner >= 0     ? "another player's board"
                   : m.fresh        ? "a new board"
                                    : "a board unlike the saved ones";
        modes += std::string("; ") + kModes[mode] + ": " + (m.offered ? "" : "no Continue, ") + came;
        if (saved.screen == 0) {
            // Where the player in use has no saved game, a Continue plays none of the saved ones.
            notTheirs = notTheirs || (played && owner < 0);
            back[mode] = true;
            continue;
        }
        const bool passed = saved.screen == kScreenIdGameplay && !played && m.screen == kScreenIdGameplay &&
                            m.stage > saved.level && !told;
        leftBehind = leftBehind || passed;
        back[mode] = saved.screen == kScreenIdGameplay ? own || passed : m.screen == saved.screen;
    }
    const bool recordsKept = RecordsKept(laid, seen, shape, back);
    bool elsewherePlayed = false;
    for (const ModeSeen& m : seen.mode)
        elsewherePlayed = elsewherePlayed || (m.screen == kScreenIdGameplay &&
                                              (!m.fresh || BoardOwner(laid, m.frames).first >= 0));
    const bool storeCopied = !seen.copies[1].empty();
    bool elsewhereBegun = false;
    for (const ModeSeen& m : seen.mode)
        elsewhereBegun = elsewhereBegun || (m.screen == kScreenIdGameplay && m.fresh && noSize && storeCopied);
    std::vector<std::string> faults;
    const std::pair<bool, const char*> checks[] = {
        {!seen.menu, "the menu never came"},
        {wrongMode, "a board played in the other mode"},
        {notTheirs, "a board played that is not the player's"},
        {othersBoard && !told, "another player's board played in silence"},
        {packsBlamed, "the whole packs blamed"},
        {!recordsKept, "a saved game lost"},
        {!shape.sharedKeys.empty() && !told, "two saved games under one key taken in silence"},
        {shape.unowned && !told, "a saved game under no player's key passed over in silence"},
        {seen.laterStarted && !seen.later.empty(), "said again at a later start"},
        {shape.unfitScreen && !told, "a screen's record its player no longer fits taken in silence"},
        {shape.boardElsewhere && !elsewherePlayed && !elsewhereBegun, "the board at another stage than its player's not played"},
        {shape.boardElsewhere && elsewherePlayed && !(told && storeCopied),
         "the board at another stage played without a word or a copy"}};
    for (const auto& [fault, what] : checks)
        if (fault)
            faults.push_back(what);
    const bool optionsCopied = std::find(seen.copies[0].begin(), seen.copies[0].end(), laid.harmed.options) !=
                               seen.copies[0].end();
    // The stage a board at another stage moves goes with the run.
    bool playersKept = true;
    for (const std::string& moved : KeysMoved(laid.harmed.options, seen.options))
        playersKept = playersKept && (std::find(expected.runMoves.begin(), expected.runMoves.end(), moved) !=
                                          expected.runMoves.end() ||
                                      (shape.boardElsewhere && (moved == PlayerFieldName(seen.player, "adventure's stage") ||
                                                                moved == PlayerFieldName(seen.player, "gauntlet's stage"))));
    if (faults.empty()) {
        if (back[0] && back[1])
            return {true, !any                ? "another player's game, with no saved game of theirs"
                          : shape.boardElsewhere ? "a board at another stage played from its level"
                          : leftBehind       ? "a stage past its board played"
                                             : "the saved games back"};
        if (told && optionsCopied)
            return {true, "told, global.opt set aside as it was"};
        if (told && playersKept)
            return {true, storeCopied ? "told, a copy of the store kept" : "told, both kept"};
    }
    std::string end = told ? "told" : "silent";
    end += modes;
    for (const std::string& fault : faults)
        end += "; " + fault;
    if (faults.empty() && !playersKept && !optionsCopied)
        end += "; the players changed";
    return {false, end};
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
// only, and leaves the checks that cost a start more to the release build: the first pass's look,
// the good saves' second run and the later start after a saved game under no player's key.
bool StartsMore()
{
    return FullSweep() || !kSanitized;
}

bool Sampled(const Field& field, int current, size_t at, size_t value, size_t values, size_t turn)
{
    if (FullSweep())
        return true;
    if (at != field.at || (kSanitized && !field.consulted) || (field.slot >= 0 && field.slot != current && !field.keys))
        return false;
    return (field.consulted && !kSanitized) || value == turn % values;
}

// A case played, and where only saved games under no player's key set it apart, started once more:
// what the game said of them it says once.
Seen PlayCase(const FlowFolder& folder, const Laid& laid)
{
    Seen seen = Play(folder, laid.harmed);
    if (StartsMore() && ShapeOf(laid, seen).onlyUnowned)
        StartLater(folder, &seen);
    return seen;
}

class SavesSweep : public ::testing::TestWithParam<Played> {};

TEST_P(SavesSweep, NoByteLosesOrHidesASavedBoardInSilence)
{
    const Played played = GetParam();
    FlowFolder folder(true);
    Laid laid;
    laid.good = PlayedSaves(played);
    ASSERT_FALSE(HasFailure());
    std::vector<Record> records;
    std::vector<Field> fields[2] = {OptionFields(laid.good.options), {}};
    ASSERT_TRUE(ReadStore(laid.good.store, &records, &fields[1]));

    // The good saves with each of their players in use: the saved games under that player's keys
    // as its Continues bring them back, which a second run checks and judges, and the players' keys
    // the run moves.
    const int players = PlayersIn(laid.good.options);
    laid.current = Word(laid.good.options, PlayerCountAt() + 4);
    ASSERT_TRUE(laid.current >= 0 && laid.current < players);
    laid.players.resize(static_cast<size_t>(players));
    std::string saved;
    for (const Record& record : records)
        saved += " key " + std::to_string(record.key) + " \"" + record.name + "\" screen " +
                 std::to_string(Word(record.data, 0)) + " level " + std::to_string(Word(record.data, 4)) + ";";
    std::set<int32_t> boards;
    size_t boardCount = 0;
    for (int index = 0; index < players; ++index) {
        Expected& expected = laid.players[static_cast<size_t>(index)];
        laid.harmed = InUse(laid.good, index);
        Seen seen = Play(folder, laid.harmed);
        expected.name = seen.playerName;
        for (const Record& record : records) {
            const int mode = record.key & 1;
            if (record.key != GameApp::ResumeKey(seen.playerId, mode))
                continue;
            SavedGame& game = expected.saved[mode];
            game.screen = Word(record.data, 0);
            EXPECT_EQ(seen.mode[mode].screen, game.screen) << expected.name << "'s " << kModes[mode] << " not brought back";
            if (game.screen != kScreenIdGameplay)
                continue;
            game.frames = seen.mode[mode].frames;
            game.level = seen.mode[mode].stage;
            boards.insert(game.frames);
            ++boardCount;
        }
        if (StartsMore())
            seen = Play(folder, laid.harmed);
        expected.runMoves = KeysMoved(laid.harmed.options, seen.options);
        const bool any = expected.saved[0].screen != 0 || expected.saved[1].screen != 0;
        ASSERT_EQ(Judged(laid, seen).end, any ? "the saved games back" : "another player's game, with no saved game of theirs")
            << expected.name;
    }
    EXPECT_EQ(boards.size(), boardCount) << "each saved board is told from the others by its frame counter";
    const std::string goodStart = StartsMore() ? StartOf(folder, laid.good) : "";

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
                    // takes for granted.
                    const bool asGood = StartsMore() && StartOf(folder, laid.harmed) == goodStart;
                    if (asGood && FullSweep())
                        continue;
                    ++playedOn;
                    const Verdict verdict = Judged(laid, PlayCase(folder, laid));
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

INSTANTIATE_TEST_SUITE_P(Played, SavesSweep, ::testing::ValuesIn(kPlayedSaves),
                         [](const auto& info) { return PlayedName(info.param); });

}  // namespace
