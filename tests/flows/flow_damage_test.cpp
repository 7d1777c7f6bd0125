// Saved files cut short, as a card pulled mid-write would leave them: the game starts on its
// defaults or without the game to continue, and never falls over.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <utility>

#include "game/app/player_record.h"
#include "game/app/profile_store.h"
#include "game/play/game_hud.h"
#include "game/screens/gauntlet_map_screen.h"
#include "laid_profile.h"
#include "platform/null/test_hooks.h"
#include "scripted_game.h"
#include "stage_play.h"

namespace {

class Damage : public ::testing::TestWithParam<FlowSize> {};

std::string CurrentName(ScriptedGame& game)
{
    ProfileStore* profiles = game.Profiles();
    String name;
    profiles->GetPlayerName(profiles->GetCurrentIndex(), name);
    return name.CStr() ? name.CStr() : "";
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

const char* WelcomeOf(const FlowSize& size)
{
    return size.width == 240 ? "txt_welcome240_2" : "txt_welcome";
}

// Leaves the folder with a named player and a gauntlet to continue, by closing the window on the
// gauntlet's map.
void MakeSaves(const FlowSize& size, const FlowFolder& folder)
{
    ScriptedGame game(size.width, size.height, folder.Path());
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.ReachMenu("ITZEL"));
    ASSERT_TRUE(game.TapWidget("btn_sm_gauntlet"));
    ASSERT_TRUE(game.WaitUntil([&] { return game.Screen<GauntletMapScreen>(kSlotGauntletMap) != nullptr; }, 300));
    game.Wait(30);
    game.Close();
    ASSERT_TRUE(game.WaitUntil([&] { return !game.Running(); }, 300));
    EXPECT_EQ(game.QuitCode(), 0);
}

// Starts on the folder and answers whether the gauntlet offers its saved game, leaving the
// program on the menu; the welcome must name the expected player.
bool OffersContinue(ScriptedGame& game, const std::string& player)
{
    EXPECT_EQ(CurrentName(game), player);
    EXPECT_NE(game.TextOf(WelcomeOf(FlowSize{game.Width(), game.Height()})).find(player), std::string::npos);
    EXPECT_TRUE(game.TapWidget("btn_sm_gauntlet"));
    bool asked = false;
    game.WaitUntil(
        [&] {
            asked = game.Shows("dlg_continue_gauntlet");
            return asked || game.Screen<GauntletMapScreen>(kSlotGauntletMap) != nullptr;
        },
        300);
    return asked;
}

TEST_P(Damage, CutSavesGiveDefaultsAndNoContinue)
{
    const FlowSize size = GetParam();
    FlowFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    MakeSaves(size, folder);
    const std::string options = folder.Read("global.opt");
    const std::string resume = folder.Read("saveresume.dat");
    ASSERT_GT(options.size(), 16u);
    ASSERT_GT(resume.size(), 16u);

    {
        SCOPED_TRACE("whole saves");
        ScriptedGame game(size.width, size.height, folder.Path());
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.ReachMenu("NOBODY"));
        EXPECT_TRUE(OffersContinue(game, "ITZEL")) << "the saves the damage is made from are good";
        EXPECT_TRUE(game.WaitUntil([&] { return game.CanTap("btn_gauntlet_cancel"); }, 100));
        EXPECT_TRUE(game.Shot("continue_offered"));
        ASSERT_TRUE(game.TapWidget("btn_gauntlet_cancel"));
        EXPECT_EQ(game.Quit(), 0);
    }
    {
        SCOPED_TRACE("resume record cut");
        ASSERT_TRUE(folder.Write("global.opt", options));
        ASSERT_TRUE(folder.Write("saveresume.dat", resume.substr(0, resume.size() / 2)));
        ScriptedGame game(size.width, size.height, folder.Path());
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.ReachMenu("NOBODY"));
        EXPECT_FALSE(OffersContinue(game, "ITZEL"));
        EXPECT_EQ(game.Quit(), 0);
        EXPECT_EQ(Count(game.AnswerMessageBoxesText(), "saveresume.dat.bad"), 1u);
    }
    {
        SCOPED_TRACE("options cut");
        ASSERT_TRUE(folder.Write("global.opt", options.substr(0, options.size() / 2)));
        ASSERT_TRUE(folder.Write("saveresume.dat", resume));
        ScriptedGame game(size.width, size.height, folder.Path());
        ASSERT_TRUE(game.Start());
        // The defaults hold no player: the name entry opens as on a first start.
        ASSERT_TRUE(game.WaitUntil([&] { return game.Shows("dlg_EditPlayer") || game.MenuAtRest(); }, 2000));
        EXPECT_TRUE(game.Shows("dlg_EditPlayer"));
        EXPECT_TRUE(game.WaitUntil([&] { return game.CanTap("btnA"); }, 100));
        EXPECT_TRUE(game.Shot("defaults"));
        EXPECT_TRUE(game.MatchesStoredHash("defaults"));
        ASSERT_TRUE(game.ReachMenu("KAWI"));
        EXPECT_EQ(game.Profiles()->GetPlayerCount(), 1);
        EXPECT_EQ(game.Profiles()->skipHelp, false);
        ASSERT_NE(game.Player(), nullptr);
        EXPECT_EQ(game.Player()->highestStage, 1);
        EXPECT_FALSE(OffersContinue(game, "KAWI")) << "a new player never inherits a saved game";
        EXPECT_EQ(game.Quit(), 0);
        // Once as it is set aside, once as the copy that holds the players of the saved games kept,
        // which a copy of the store keeps once they are taken out of it.
        const std::string boxes = game.AnswerMessageBoxesText();
        EXPECT_EQ(Count(boxes, "global.opt.bad"), 2u) << boxes;
        EXPECT_EQ(Count(boxes, "saveresume.dat.bad1"), 1u) << boxes;
    }
    {
        SCOPED_TRACE("both cut to nothing but a byte");
        ASSERT_TRUE(folder.Write("global.opt", options.substr(0, 1)));
        ASSERT_TRUE(folder.Write("saveresume.dat", resume.substr(0, 1)));
        ScriptedGame game(size.width, size.height, folder.Path());
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.ReachMenu("KAWI"));
        EXPECT_FALSE(OffersContinue(game, "KAWI"));
        ASSERT_TRUE(game.WaitUntil([&] { return game.Screen<GauntletMapScreen>(kSlotGauntletMap) != nullptr; }, 300));
        game.Wait(30);
        EXPECT_TRUE(game.Shot("gauntlet_map"));
        // Back on the menu by the window's close and a fresh start: the saves written over the
        // damage are whole again.
        game.Close();
        ASSERT_TRUE(game.WaitUntil([&] { return !game.Running(); }, 300));
        const std::string boxes = game.AnswerMessageBoxesText();
        EXPECT_EQ(Count(boxes, "global.opt.bad1"), 1u);
        EXPECT_EQ(Count(boxes, "saveresume.dat.bad2"), 1u);
    }
    EXPECT_GT(folder.Read("global.opt").size(), 16u);
    // No damaged file was thrown away unseen: each lies beside the new one, none over another.
    EXPECT_TRUE(folder.Read("saveresume.dat.bad") == resume.substr(0, resume.size() / 2));
    EXPECT_TRUE(folder.Read("saveresume.dat.bad1") == resume);
    EXPECT_TRUE(folder.Read("saveresume.dat.bad2") == resume.substr(0, 1));
    EXPECT_TRUE(folder.Read("global.opt.bad") == options.substr(0, options.size() / 2));
    EXPECT_TRUE(folder.Read("global.opt.bad1") == options.substr(0, 1));
    ScriptedGame game(size.width, size.height, folder.Path());
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.ReachMenu("NOBODY"));
    EXPECT_TRUE(OffersContinue(game, "KAWI"));
    ASSERT_TRUE(game.TapWidget("btn_gauntlet_cancel"));
    EXPECT_EQ(game.Quit(), 0);
}

// ---- a damaged resume store beside a whole global.opt ----

constexpr int kTempleFourStage = 16;  // the fourth temple's first stage
constexpr int32_t kTempleFourScore = 180140;
constexpr int32_t kOtherPlayersKey = 3;  // the gauntlet of the second player, id 1

void AtTempleFour(ProfileStore& store)
{
    PlayerRecord& player = *store.CurrentPlayer();
    player.highestStage = kTempleFourStage;
    ModeProgress& adventure = player.progress[0];
    adventure.stage = kTempleFourStage;
    adventure.score = kTempleFourScore;
    adventure.lives = 3;
    for (uint8_t& shown : adventure.templeShown)
        shown = 1;
    store.skipHelp = true;
}

int32_t Le32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return static_cast<int32_t>(value);
}

// The keys of a store's records, and where the data of the one under `key` lies.
std::vector<int32_t> StoreKeys(const std::string& store, int32_t key = -1, size_t* data = nullptr,
                               size_t* size = nullptr)
{
    std::vector<int32_t> keys;
    for (int32_t i = 0, n = Le32(store, 0); i < n && i < 99; ++i) {
        size_t record = static_cast<size_t>(Le32(store, 8 + 8 * i));
        keys.push_back(Le32(store, record));
        if (keys.back() == key && data && size) {
            *data = record + 8 + static_cast<size_t>(Le32(store, record + 4));
            *size = static_cast<size_t>(Le32(store, 4 + 8 * i));
        }
    }
    return keys;
}


// From the menu: the adventure offers to continue with the player's place and score, and its
// Continue leads to the adventure map at that place; false when it did not. With `shots`, both
// are pictured.
bool ContinuesOnTheMap(ScriptedGame& game, bool shots = false)
{
    if (!game.TapWidget("btn_sm_adventure") ||
        !game.WaitUntil([&] { return game.CanTap("btn_continue_adventure"); }, 300)) {
        ADD_FAILURE() << "no Continue offered";
        return false;
    }
    // Temple, stage, place and score, a line each.
    std::vector<std::string> lines(1);
    for (char c : game.TextOf("txt_continue_2")) {
        if (c == '\n')
            lines.emplace_back();
        else if (c != '\r')
            lines.back() += c;
    }
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(stage_play::ShownNumber(lines.front()), 4);
    EXPECT_EQ(stage_play::ShownNumber(lines.size() > 1 ? lines[1] : ""), 1);
    EXPECT_EQ(stage_play::ShownNumber(lines.back()), kTempleFourScore);
    game.Wait(12);
    EXPECT_TRUE(!shots || game.Shot("continue_without_record"));
    if (!game.TapWidget("btn_continue_adventure") || !game.WaitUntil([&] { return stage_play::MapAtRest(game); }, 600))
        return false;
    game.Wait(12);
    EXPECT_TRUE(!shots || game.Shot("map_at_the_saved_place"));
    const ModeProgress* adventure = stage_play::AdventureProgress(game);
    EXPECT_EQ(adventure->stage, kTempleFourStage);
    EXPECT_EQ(adventure->score, kTempleFourScore);
    return true;
}

// The saves of the fourth temple's map: the player's global.opt (at the fourth temple, then as the
// edit leaves it, with another player beside), the map's record and the other player's.
void LayMapOfTheFourthTemple(const FlowFolder& folder, const std::function<void(ProfileStore&)>& edit)
{
    ASSERT_TRUE(LayFile(folder.Path(), "global.opt", ProfileBytes("ITZEL", [&](ProfileStore& store) {
                            AtTempleFour(store);
                            store.SetPlayerName(store.AddPlayer(), String("TONAL"));
                            edit(store);
                        })));
    LaidRecord map{0, "Adventure Save", ScreenRecord(kScreenIdAdventureMap, {})};
    LaidRecord other{kOtherPlayersKey, "Gauntlet Save", ScreenRecord(kScreenIdGauntletMap, {})};
    ASSERT_TRUE(LayFile(folder.Path(), "saveresume.dat", ResumeStoreBytes({other, map})));
}

// From the menu: Adventure -> Continue to the map, and its stage into play.
bool PlayOnFromTheMap(ScriptedGame& game)
{
    return game.TapWidget("btn_sm_adventure") && game.TapWidget("btn_continue_adventure") &&
           game.WaitUntil([&] { return stage_play::MapAtRest(game); }, 600) && game.TapWidget("btn_adv_play") &&
           stage_play::WaitForPlay(game);
}

// The saves of a board of the fourth temple, as the game leaves them at the window's close: the
// player's global.opt, the board's record and another player's beside it.
void LayBoardOfTheFourthTemple(const FlowSize& size, const FlowFolder& folder)
{
    LayMapOfTheFourthTemple(folder, [](ProfileStore&) {});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ScriptedGame game(size.width, size.height, folder.Path());
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.ReachMenu("NOBODY"));
    ASSERT_TRUE(PlayOnFromTheMap(game));
    game.Wait(40);
    game.Close();
    ASSERT_TRUE(game.WaitUntil([&] { return !game.Running(); }, 300));
}

TEST_P(Damage, ADamagedResumeStoreKeepsTheAdventure)
{
    const FlowSize size = GetParam();
    FlowFolder folder;
    LayBoardOfTheFourthTemple(size, folder);
    ASSERT_FALSE(HasFatalFailure());
    const std::string options = folder.Read("global.opt");
    const std::string resume = folder.Read("saveresume.dat");
    size_t data = 0, length = 0;
    ASSERT_EQ(StoreKeys(resume, 0, &data, &length), (std::vector<int32_t>{kOtherPlayersKey, 0}));
    ASSERT_EQ(Le32(resume, data), 1) << "no board saved";

    std::string noise(resume.size(), '\0');
    std::mt19937 random(97);
    for (char& c : noise)
        c = static_cast<char>(random());
    for (const auto& [what, damaged] : {std::pair<const char*, std::string>{"random bytes", noise},
                                        {"cut in half", resume.substr(0, resume.size() / 2)}}) {
        SCOPED_TRACE(what);
        std::remove((folder.Path() + "/saveresume.dat.bad").c_str());
        ASSERT_TRUE(folder.Write("global.opt", options));
        ASSERT_TRUE(folder.Write("saveresume.dat", damaged));
        ScriptedGame game(size.width, size.height, folder.Path());
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.ReachMenu("NOBODY"));
        testing::internal::CaptureStderr();
        EXPECT_TRUE(ContinuesOnTheMap(game));
        EXPECT_EQ(game.Quit(), 0);
        EXPECT_EQ(Count(testing::internal::GetCapturedStderr(), "saveresume.dat.bad"), 1u) << "said once";
        EXPECT_EQ(Count(game.AnswerMessageBoxesText(), "saveresume.dat.bad"), 1u) << "and shown";
        EXPECT_TRUE(folder.Read("saveresume.dat.bad") == damaged) << "the damaged store is kept aside";
    }
    std::remove((folder.Path() + "/saveresume.dat.bad").c_str());
    std::string flipped = resume;
    for (size_t at = data + 96; at < data + length; at += 97)
        flipped[at] = static_cast<char>(~flipped[at]);
    {
        SCOPED_TRACE("the board's record damaged inside, every name for a copy taken");
        std::vector<std::string> names{"saveresume.dat.bad"};
        for (int i = 1; i < 10; ++i)
            names.push_back("saveresume.dat.bad" + std::to_string(i));
        for (const std::string& name : names)
            ASSERT_TRUE(folder.Write(name, "an earlier copy"));
        ASSERT_TRUE(folder.Write("global.opt", options));
        ASSERT_TRUE(folder.Write("saveresume.dat", flipped));
        ScriptedGame game(size.width, size.height, folder.Path());
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.ReachMenu("NOBODY"));
        testing::internal::CaptureStderr();
        ASSERT_TRUE(game.TapWidget("btn_sm_adventure") && game.TapWidget("btn_continue_adventure"));
        EXPECT_TRUE(game.WaitUntil([&] { return game.MenuAtRest() && !game.MessageBoxes().empty(); }, 600));
        EXPECT_TRUE(folder.Read("saveresume.dat") == flipped) << "no copy, so the record stays as it is";
        EXPECT_EQ(game.Quit(), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Count(said, "It cannot be continued, and nothing of it is replaced."), 1u) << said;
        EXPECT_EQ(Count(game.AnswerMessageBoxesText(), "is taken"), 1u) << "shown with why";
        for (const std::string& name : names) {
            EXPECT_EQ(folder.Read(name), "an earlier copy") << "never over an earlier one";
            std::remove((folder.Path() + "/" + name).c_str());
        }
    }
    {
        SCOPED_TRACE("the board's record damaged inside");
        ASSERT_TRUE(folder.Write("global.opt", options));
        ASSERT_TRUE(folder.Write("saveresume.dat", flipped));
        ScriptedGame game(size.width, size.height, folder.Path());
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.ReachMenu("NOBODY"));
        testing::internal::CaptureStderr();
        EXPECT_TRUE(ContinuesOnTheMap(game, true));
        EXPECT_EQ(StoreKeys(folder.Read("saveresume.dat")), (std::vector<int32_t>{kOtherPlayersKey, 0}))
            << "the record read back is gone, the other player's stays, the map's is saved";
        EXPECT_TRUE(folder.Read("saveresume.dat.bad") == flipped) << "the store as it was is kept before the record goes";
        EXPECT_EQ(game.Quit(), 0);
        EXPECT_EQ(Count(testing::internal::GetCapturedStderr(), "could not be read back"), 1u) << "said once";
        EXPECT_EQ(Count(game.AnswerMessageBoxesText(), "as saveresume.dat.bad, and the saved game is taken out of it."), 1u)
            << "and shown, with the copy";
    }
    {
        SCOPED_TRACE("taken up again, the adventure stands");
        ScriptedGame game(size.width, size.height, folder.Path());
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.ReachMenu("NOBODY"));
        EXPECT_TRUE(ContinuesOnTheMap(game));
        EXPECT_EQ(game.Quit(), 0);
    }
    {
        SCOPED_TRACE("no store at all: a new adventure, as for a new player");
        std::remove((folder.Path() + "/saveresume.dat").c_str());
        ScriptedGame game(size.width, size.height, folder.Path());
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.ReachMenu("NOBODY"));
        ASSERT_TRUE(stage_play::OpenAdventureMap(game));
        EXPECT_EQ(stage_play::AdventureProgress(game)->stage, 1);
        EXPECT_EQ(game.Quit(), 0);
    }
}

TEST_P(Damage, ContinueWithoutItsBoardStartsTheStageItNames)
{
    const FlowSize size = GetParam();
    constexpr int kStage = 3;  // the first door's third stage
    constexpr int32_t kScore = 15080;
    FlowFolder folder;
    ASSERT_TRUE(LayFile(folder.Path(), "global.opt", ProfileBytes("ITZEL", [](ProfileStore& store) {
                            PlayerRecord& player = *store.CurrentPlayer();
                            player.highestStage = kStage;
                            player.progress[0].stage = kStage;
                            player.progress[0].score = kScore;
                            store.skipHelp = true;
                        })));
    ASSERT_TRUE(folder.Write("saveresume.dat", "not a store at all"));
    ScriptedGame game(size.width, size.height, folder.Path());
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.ReachMenu("NOBODY"));
    ASSERT_TRUE(game.TapWidget("btn_sm_adventure"));
    ASSERT_TRUE(game.WaitUntil([&] { return game.CanTap("btn_continue_adventure"); }, 300));
    const std::string promised = game.TextOf("txt_continue_2");
    EXPECT_NE(promised.find(std::to_string(kStage)), std::string::npos) << promised;
    game.Wait(12);
    EXPECT_TRUE(game.Shot("continue_inside_a_door"));
    ASSERT_TRUE(game.TapWidget("btn_continue_adventure"));
    // The stage the question named, afresh, with the points of the stages before it.
    ASSERT_TRUE(stage_play::WaitForPlay(game));
    EXPECT_TRUE(game.Shot("the_stage_it_named"));
    EXPECT_EQ(stage_play::AdventureProgress(game)->stage, kStage);
    EXPECT_EQ(stage_play::AdventureProgress(game)->score, kScore);
    EXPECT_EQ(stage_play::BoardInFront(game)->levelScore, 0);
    EXPECT_EQ(game.Quit(), 0);
    EXPECT_EQ(Count(game.AnswerMessageBoxesText(), "saveresume.dat.bad"), 1u);
}

// ---- every save damaged every way, through Adventure -> Continue ----

enum class Harm { kCutByOne, kHalf, kZeroed, kJunk, kRepeated, kFolder, kPipe, kUnreadable };
constexpr Harm kHarms[] = {Harm::kCutByOne, Harm::kHalf,   Harm::kZeroed, Harm::kJunk,
                           Harm::kRepeated, Harm::kFolder, Harm::kPipe,   Harm::kUnreadable};

const char* HarmName(Harm harm)
{
    switch (harm) {
    case Harm::kCutByOne: return "cut by one byte";
    case Harm::kHalf: return "cut in half";
    case Harm::kZeroed: return "zeroed";
    case Harm::kJunk: return "junk";
    case Harm::kRepeated: return "repeated past the largest a save may be";
    case Harm::kFolder: return "a folder";
    case Harm::kPipe: return "a pipe";
    case Harm::kUnreadable: return "unreadable";
    }
    return "";
}

// Why the harmed file could not be read, as its message says it.
std::string ReasonOf(Harm harm, bool store)
{
    switch (harm) {
    case Harm::kCutByOne:
    case Harm::kHalf: return "cut short";
    case Harm::kZeroed:
    case Harm::kJunk: return "damaged";
    case Harm::kRepeated: return store ? "larger than 2 MiB." : "larger than 1 MiB.";
    case Harm::kFolder: return "a folder.";
    case Harm::kPipe:
    case Harm::kUnreadable: return "not readable: ";
    }
    return "";
}

// Puts the harm in place of the good file, its bytes in *bytes (none for a folder or a pipe); an
// unreadable one keeps its bytes, and the null back end refuses to open it as the system refuses
// a file its user may not read.
bool Harmed(const FlowFolder& folder, const char* name, const std::string& good, Harm harm, std::string* harmed)
{
    const std::string path = folder.Path() + "/" + name;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    std::string& bytes = *harmed;
    bytes = good;
    switch (harm) {
    case Harm::kCutByOne: bytes.pop_back(); break;
    case Harm::kHalf: bytes.resize(good.size() / 2); break;
    case Harm::kZeroed: bytes.assign(good.size(), '\0'); break;
    case Harm::kJunk: {
        std::mt19937 random(static_cast<unsigned>(good.size()));
        for (char& c : bytes)
            c = static_cast<char>(random());
        break;
    }
    case Harm::kRepeated:
        // Whole at its start, as a copy gone wrong leaves it: more than any store the game fills.
        while (bytes.size() <= (3u << 20))
            bytes += good;
        break;
    case Harm::kFolder: bytes.clear(); return std::filesystem::create_directory(path, ignored);
    case Harm::kPipe: bytes.clear(); return mkfifo(path.c_str(), 0600) == 0;
    case Harm::kUnreadable: break;
    }
    if (!folder.Write(name, bytes))
        return false;
    if (harm == Harm::kUnreadable)
        nullbackend::DenyOpening(path);
    return true;
}

// The good file put back in place of whatever the run left at its name.
bool PutBack(const FlowFolder& folder, const char* name, const std::string& good)
{
    nullbackend::DenyOpening("");
    std::error_code ignored;
    std::filesystem::remove_all(folder.Path() + "/" + name, ignored);
    return folder.Write(name, good);
}

// The saved board back in front, as it was saved: its stage and its frame counter.
bool BoardCameBack(ScriptedGame& game, int32_t frames)
{
    if (!game.TapWidget("btn_sm_adventure") || !game.TapWidget("btn_continue_adventure"))
        return false;
    if (!game.WaitUntil([&] { return stage_play::BoardInFront(game) && !game.CurrentScreen()->IsScreenFading(); },
                        600))
        return false;
    EXPECT_EQ(stage_play::AdventureProgress(game)->stage, kTempleFourStage);
    EXPECT_EQ(stage_play::AdventureProgress(game)->score, kTempleFourScore);
    return stage_play::BoardInFront(game)->frameCounter == frames;
}

// The board of the fourth temple laid, and what it left: both files, where the board's record lies
// in the store, and the board's frame counter.
struct LaidBoard {
    std::string options, resume;
    size_t data = 0, length = 0;
    int32_t frames = 0;
};

void LayAndReadBoard(const FlowSize& size, const FlowFolder& folder, LaidBoard* laid)
{
    LayBoardOfTheFourthTemple(size, folder);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    laid->options = folder.Read("global.opt");
    laid->resume = folder.Read("saveresume.dat");
    ASSERT_EQ(StoreKeys(laid->resume, 0, &laid->data, &laid->length),
              (std::vector<int32_t>{kOtherPlayersKey, 0}));
    ASSERT_EQ(Le32(laid->resume, laid->data), kScreenIdGameplay) << "no board saved";
    // The screen id, the stage, then the board's words: the frame counter is the ninth.
    laid->frames = Le32(laid->resume, laid->data + 4 + 32);
    ASSERT_GT(laid->frames, 0);
}

TEST(DamagedSaves, EachHarmIsSaidOnceAndLosesNothing)
{
    const FlowSize size = kFlowSizes.front();
    FlowFolder folder;
    LaidBoard laid;
    LayAndReadBoard(size, folder, &laid);
    ASSERT_FALSE(HasFatalFailure());
    const std::string& options = laid.options;
    const std::string& resume = laid.resume;
    const int32_t frames = laid.frames;

    for (const char* name : {"saveresume.dat", "global.opt"}) {
        const bool store = name[0] == 's';
        const std::string& good = store ? resume : options;
        for (Harm harm : kHarms) {
            SCOPED_TRACE(std::string(name) + " " + HarmName(harm));
            for (const char* leftover : {"saveresume.dat.bad", "global.opt.bad"}) {
                std::error_code ignored;
                std::filesystem::remove_all(folder.Path() + "/" + leftover, ignored);
            }
            ASSERT_TRUE(PutBack(folder, store ? "global.opt" : "saveresume.dat", store ? options : resume));
            std::string harmed;
            ASSERT_TRUE(Harmed(folder, name, good, harm, &harmed));
            {
                ScriptedGame game(size.width, size.height, folder.Path());
                testing::internal::CaptureStderr();
                ASSERT_TRUE(game.Start());
                if (store) {
                    // The profile stands: its adventure is offered and goes on from its place.
                    ASSERT_TRUE(game.ReachMenu("NOBODY"));
                    EXPECT_TRUE(ContinuesOnTheMap(game));
                } else {
                    // The defaults hold no player; the newcomer gets no one's saved game.
                    ASSERT_TRUE(game.ReachMenu("KAWI"));
                    ASSERT_TRUE(stage_play::OpenAdventureMap(game));
                    EXPECT_EQ(stage_play::AdventureProgress(game)->stage, 1);
                }
                EXPECT_EQ(game.Quit(), 0);
                const std::string said = testing::internal::GetCapturedStderr();
                const std::string kept = std::string(name) + ".bad";
                // A global.opt set aside is named again as the copy that holds the saved games' players.
                const size_t named = store ? 1u : 2u;
                EXPECT_EQ(Count(said, kept), named) << said;
                const std::string why = "could not be read from " + std::string(name) + ": " + ReasonOf(harm, store);
                EXPECT_EQ(Count(said, why), 1u) << said;
                EXPECT_EQ(Count(game.AnswerMessageBoxesText(), kept), named) << "shown in the window too";
                EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/" + kept)) << "kept aside";
                if (harm != Harm::kFolder && harm != Harm::kPipe) {
                    EXPECT_TRUE(folder.Read(kept) == harmed) << "as it was";
                }
                if (!store) {
                    // Said once: a copy of the store keeps the old player's board, taken out of the store.
                    size_t at = 0, bytes = 0;
                    EXPECT_TRUE(folder.Read("saveresume.dat.bad") == resume) << "the store kept as it was";
                    std::vector<int32_t> keys = StoreKeys(folder.Read("saveresume.dat"), 0, &at, &bytes);
                    EXPECT_EQ(std::find(keys.begin(), keys.end(), 0), keys.end()) << "the old player's board stays";
                }
            }
            // Both copies put back give the board back.
            ASSERT_TRUE(PutBack(folder, name, good));
            ASSERT_TRUE(store || PutBack(folder, "saveresume.dat", resume));
            ScriptedGame game(size.width, size.height, folder.Path());
            ASSERT_TRUE(game.Start());
            ASSERT_TRUE(game.ReachMenu("NOBODY"));
            EXPECT_EQ(CurrentName(game), "ITZEL");
            EXPECT_TRUE(BoardCameBack(game, frames)) << "the good file put back gives the board back";
            EXPECT_EQ(game.Quit(), 0);
            EXPECT_TRUE(game.AnswerMessageBoxes().empty());
        }
    }
}

// ---- scores taken as saved, up to the end of the int range ----

TEST(DamagedSaves, AScoreAtTheEndOfTheRangeIsHeldThere)
{
    const FlowSize size = kFlowSizes.back();
    constexpr int32_t kNearTheEnd = 2147483600;
    FlowFolder folder;
    LayMapOfTheFourthTemple(folder,
                            [](ProfileStore& store) { store.CurrentPlayer()->progress[0].score = kNearTheEnd; });
    ASSERT_FALSE(HasFatalFailure());
    ScriptedGame game(size.width, size.height, folder.Path());
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.ReachMenu("NOBODY"));
    ASSERT_TRUE(PlayOnFromTheMap(game));
    auto shownScore = [&] {
        const String& text = stage_play::BoardInFront(game)->hud->GetScoreText();
        return std::string(text.CStr() ? text.CStr() : "");
    };
    EXPECT_EQ(shownScore(), "2,147,483,600");
    // Points past what the int range has left: the frame shows the score held at its end.
    WinnerBot bot(7);
    auto pastTheEnd = [&] {
        GameplayScreen* board = stage_play::BoardInFront(game);
        return board && board->levelScore > INT32_MAX - kNearTheEnd;
    };
    ASSERT_TRUE(stage_play::PlayUntil(game, bot, pastTheEnd, 6000));
    EXPECT_EQ(shownScore(), "2,147,483,647");
    EXPECT_EQ(game.Quit(), 0);
}

// ---- one byte of a key changed, through Gauntlet -> Continue and Adventure -> Continue ----

// Gauntlet -> Continue where the gauntlet offers it, then back on the menu: true when it brought a
// board, which can only be the adventure's (the laid saves hold no gauntlet game of the player's).
bool GauntletContinueBringsABoard(ScriptedGame& game)
{
    auto map = [&] { return game.Screen<GauntletMapScreen>(kSlotGauntletMap); };
    bool asked = false;
    EXPECT_TRUE(game.TapWidget("btn_sm_gauntlet") && game.WaitUntil(
                                                         [&] {
                                                             asked = game.Shows("dlg_continue_gauntlet");
                                                             return asked || map() != nullptr;
                                                         },
                                                         300));
    if (asked) {
        EXPECT_TRUE(game.TapWidget("btn_continue_gauntlet"));
        game.WaitUntil([&] { return stage_play::BoardInFront(game) || map() || game.MenuAtRest(); }, 600);
        if (stage_play::BoardInFront(game))
            return true;
    }
    if (map()) {
        EXPECT_TRUE(game.WaitUntil([&] { return game.CanTap("btn_gaunt_menu"); }, 300) && game.TapWidget("btn_gaunt_menu"));
    }
    EXPECT_TRUE(game.WaitUntil([&] { return game.MenuAtRest(); }, 600));
    return false;
}

// Adventure -> Continue: what it brought to the front.
enum class Brought { kNothing, kBoardBack, kStageAfresh, kElsewhere };

Brought AdventureContinue(ScriptedGame& game, const LaidBoard& laid)
{
    if (!game.TapWidget("btn_sm_adventure") || !game.TapWidget("btn_continue_adventure"))
        return Brought::kNothing;
    game.WaitUntil(
        [&] {
            GameplayScreen* board = stage_play::BoardInFront(game);
            return (board && !board->IsScreenFading()) || stage_play::MapAtRest(game) || game.MenuAtRest();
        },
        600);
    GameplayScreen* board = stage_play::BoardInFront(game);
    if (!board)
        return Brought::kElsewhere;
    if (board->frameCounter == laid.frames && stage_play::AdventureProgress(game)->stage == kTempleFourStage)
        return Brought::kBoardBack;
    // Begun afresh: the profile's stage past the board's, as a kill between the two saves leaves it.
    return stage_play::AdventureProgress(game)->stage > kTempleFourStage && board->levelScore == 0 ? Brought::kStageAfresh
                                                                                                 : Brought::kElsewhere;
}

bool Holds(const std::string& file, const std::string& part)
{
    return !part.empty() && file.find(part) != std::string::npos;
}

// One wrong word in one of the saves, the other whole, then Gauntlet -> Continue and Adventure ->
// Continue. Allowed: the board back in its own mode; the damage said once, with the harmed bytes
// kept (the file set aside as it was, the board's record left where it lies, or a copy of the store
// as it was made before the record went); or a profile's stage past the board's begun afresh, as a
// kill between the two saves leaves it. Never silence with the board out of reach, never the board
// played as a gauntlet's.
// The boxes it showed, a line each.
std::string TryTheWrongWord(const FlowSize& size, const FlowFolder& folder, const LaidBoard& laid, bool store,
                            const std::string& harmed)
{
    for (const char* leftover : {"global.opt.bad", "saveresume.dat.bad"})
        std::remove((folder.Path() + "/" + leftover).c_str());
    EXPECT_TRUE(folder.Write("global.opt", store ? laid.options : harmed));
    EXPECT_TRUE(folder.Write("saveresume.dat", store ? harmed : laid.resume));
    ScriptedGame game(size.width, size.height, folder.Path());
    game.KeepNoRecords();
    testing::internal::CaptureStderr();
    if (!game.Start()) {
        ADD_FAILURE() << "did not start\n" << testing::internal::GetCapturedStderr();
        return "";
    }
    const bool refused = std::filesystem::exists(folder.Path() + "/global.opt.bad");
    bool gauntletBoard = false;
    Brought brought = Brought::kNothing;
    // A current player's index changed to the other player's: a profile as good as any, with the
    // board still ITZEL's and in reach through the players' list.
    bool otherPlayer = false;
    if (refused) {
        EXPECT_TRUE(folder.Read("global.opt.bad") == harmed) << "kept aside as it was";
    } else {
        EXPECT_TRUE(game.ReachMenu("NOBODY"));
        otherPlayer = CurrentName(game) == "TONAL";
        EXPECT_TRUE(CurrentName(game) == "ITZEL" || otherPlayer) << CurrentName(game);
        if (!otherPlayer) {
            gauntletBoard = GauntletContinueBringsABoard(game);
            brought = AdventureContinue(game, laid);
        }
    }
    game.Close();
    EXPECT_TRUE(game.WaitUntil([&] { return !game.Running(); }, 300));
    const std::string said = testing::internal::GetCapturedStderr();
    const std::vector<std::string> boxes = game.AnswerMessageBoxes();
    std::string shown;
    for (const std::string& box : boxes)
        shown += box + "\n";
    EXPECT_FALSE(gauntletBoard) << "the adventure's board played as a gauntlet's";
    // Said once at the start, and again only as the answer to the Continue of the game held.
    auto unmatched = [](const std::string& box) { return box.find("could not be matched") != std::string::npos; };
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t k = 0; k < i; ++k)
            EXPECT_TRUE(boxes[i] != boxes[k] || unmatched(boxes[i])) << "said once: " << boxes[i];
    EXPECT_LE(Count(said, "could not be matched"), 2u) << said;
    // Set aside, and named as the copy that holds the players of the saved games kept.
    EXPECT_EQ(Count(said, "global.opt.bad"), refused ? 2u : 0u) << said;
    const std::string board = laid.resume.substr(laid.data, laid.length);
    if (otherPlayer) {
        EXPECT_TRUE(boxes.empty()) << shown;
        EXPECT_TRUE(folder.Read("saveresume.dat") == laid.resume) << "the store as it was";
        return shown;
    }
    if (brought == Brought::kBoardBack || brought == Brought::kStageAfresh) {
        // Only the other player's gauntlet may be said, its key no one's once its id changed.
        EXPECT_EQ(Count(shown, "could not be matched"), Count(shown, "A saved gauntlet in saveresume.dat")) << shown;
        EXPECT_LE(boxes.size(), 1u) << "at most one setting read tolerantly or one record is said\n" << shown;
        return shown;
    }
    EXPECT_FALSE(boxes.empty()) << "the board out of reach in silence";
    // The store as it was, the board's record in it, copied aside where the record went.
    const bool kept = refused || Holds(folder.Read("saveresume.dat"), board) ||
                      folder.Read("saveresume.dat.bad") == harmed ||
                      (!store && folder.Read("saveresume.dat.bad") == laid.resume);
    EXPECT_TRUE(kept) << "the board's bytes lost\n" << shown;
    return shown;
}

// The laid board's saves with one byte of a key changed: the player's id in global.opt, or the
// key of the board's record in the store; the byte's new value, or its top bit flipped.
struct KeyByte {
    const char* what;
    bool store;
    size_t at;
    int value;  // -1: the top bit flipped
};

TEST(DamagedSaves, ASavedGameUnderAKeyThatFitsNoPlayerIsSaid)
{
    const FlowSize size = kFlowSizes.front();
    FlowFolder folder;
    LaidBoard laid;
    LayAndReadBoard(size, folder, &laid);
    ASSERT_FALSE(HasFatalFailure());
    // The first player's id is the last word of its slot: after the engine's 195 bytes, the game
    // block's version, count and current player, and 214 bytes of the slot.
    constexpr size_t kFirstId = 0x1A5;
    ASSERT_EQ(Le32(laid.options, kFirstId), 0);
    // The board's is the second record (LayAndReadBoard): its table entry's offset word.
    const size_t record = static_cast<size_t>(Le32(laid.resume, 8 + 8));
    ASSERT_EQ(Le32(laid.resume, record), 0);
    for (const KeyByte& change : {KeyByte{"the id's low byte 0xFF", false, kFirstId, 0xFF},
                                  KeyByte{"the id's third byte's top bit", false, kFirstId + 2, -1},
                                  KeyByte{"the key's low byte 0xFF", true, record, 0xFF},
                                  KeyByte{"the key's top bit", true, record + 3, -1},
                                  KeyByte{"the key 1, the player's gauntlet's", true, record, 1}}) {
        SCOPED_TRACE(change.what);
        std::string harmed = change.store ? laid.resume : laid.options;
        char& byte = harmed[change.at];
        byte = static_cast<char>(change.value < 0 ? byte ^ 0x80 : change.value);
        const std::string shown = TryTheWrongWord(size, folder, laid, change.store, harmed);
        const size_t told = Count(shown, "could not be matched");
        EXPECT_TRUE(told == 1 || told == 2) << "at the start, and as the answer to a Continue\n" << shown;
        EXPECT_EQ(Count(shown, "ITZEL"), told) << "each names the player\n" << shown;
        EXPECT_EQ(Count(shown, "saved gauntlet"), 0u) << "an adventure's board named by its own name\n" << shown;
    }
}

// ---- a record read to its end, a record of no player in use, a record that does not fit ----

// The board's record with its first word naming another screen, or none, or with bytes to spare:
// read to its end it is no such screen's, so it is kept aside and said, never shown as that screen
// and written over.
TEST(DamagedSaves, ARecordReadToItsEndMustFitItsScreen)
{
    const FlowSize size = kFlowSizes.back();
    FlowFolder folder;
    LaidBoard laid;
    LayAndReadBoard(size, folder, &laid);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(laid.data + laid.length, laid.resume.size()) << "the board is the store's last record";
    for (const int32_t first : {0, int{kScreenIdAdventureMap}, int{kScreenIdStageComplete},
                                int{kScreenIdTempleComplete}, int{kScreenIdEnd}, int{kScreenIdGameplay}}) {
        std::string harmed = laid.resume;
        for (size_t i = 0; i < 4; ++i)
            harmed[laid.data + i] = static_cast<char>(static_cast<uint32_t>(first) >> (8 * i));
        // The board whole, with four bytes to spare after it.
        if (first == kScreenIdGameplay) {
            harmed += std::string(4, '\0');
            const int32_t size = static_cast<int32_t>(laid.length + 4);
            for (size_t i = 0; i < 4; ++i)
                harmed[4 + 8 + i] = static_cast<char>(static_cast<uint32_t>(size) >> (8 * i));
        }
        SCOPED_TRACE("the board's first word " + std::to_string(first) + ", " + std::to_string(harmed.size()) +
                     " bytes");
        std::remove((folder.Path() + "/saveresume.dat.bad").c_str());
        ASSERT_TRUE(folder.Write("global.opt", laid.options));
        ASSERT_TRUE(folder.Write("saveresume.dat", harmed));
        ScriptedGame game(size.width, size.height, folder.Path());
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.ReachMenu("NOBODY"));
        ASSERT_TRUE(stage_play::ContinueTheAdventure(game));
        const std::string shown = game.AnswerMessageBoxesText();
        EXPECT_EQ(Count(shown, "could not be read back"), 1u) << shown;
        EXPECT_TRUE(folder.Read("saveresume.dat.bad") == harmed) << "the store kept aside as it was";
        EXPECT_EQ(game.Quit(), 0);
    }
}

// A saved game under the key of no player in use, of either mode, at any stage: said once, kept in a
// copy of the store and taken out of it, so the next start is silent; after a global.opt set aside,
// with the copy that holds its players.
TEST(DamagedSaves, ASavedGameUnderNoPlayersKeyIsSaidInEitherModeAtAnyStage)
{
    const FlowSize size = kFlowSizes.back();
    // A first-stage adventure's board and a first gauntlet level's, as their heads read.
    const LaidRecord adventure{0, "Adventure Save", ScreenRecord(kScreenIdGameplay, {1, 0, 0})};
    const LaidRecord gauntlet{1, "Gauntlet Save", ScreenRecord(kScreenIdGameplay, {1, 0, 0})};
    const std::vector<uint8_t> options = ProfileBytes("ITZEL", [](ProfileStore& store) {
        store.CurrentPlayer()->progress[0].stage = 1;
        store.CurrentPlayer()->progress[1].stage = 1;
    });
    // The player's id, the slot's last word, set from 0 to 5: its keys are 10 and 11.
    constexpr size_t kFirstId = 0x1A5;
    std::vector<uint8_t> moved = options;
    moved[kFirstId] = 5;
    struct Case {
        const char* what;
        std::vector<uint8_t> options;
        std::vector<LaidRecord> records;
        const char* said;
    } cases[] = {
        {"both boards under the player's old id", moved, {adventure, gauntlet},
         "2 saved games in saveresume.dat could not be matched, an adventure and a gauntlet among them"},
        {"the gauntlet's board under the player's old id", moved, {gauntlet}, "A saved gauntlet in saveresume.dat could not be matched"},
        {"global.opt damaged", std::vector<uint8_t>(options.begin(), options.begin() + 300), {adventure, gauntlet},
         "2 saved games in saveresume.dat lie under no player's name"},
        {"a removed player's board, the player in use with none", options, {LaidRecord{2, "Adventure Save",
         ScreenRecord(kScreenIdGameplay, {1, 0, 0})}}, "A saved adventure in saveresume.dat could not be matched"},
    };
    for (const Case& laidCase : cases) {
        SCOPED_TRACE(laidCase.what);
        FlowFolder folder;
        ASSERT_TRUE(LayFile(folder.Path(), "global.opt", laidCase.options));
        ASSERT_TRUE(LayFile(folder.Path(), "saveresume.dat", ResumeStoreBytes(laidCase.records)));
        const std::string store = folder.Read("saveresume.dat");
        ScriptedGame game(size.width, size.height, folder.Path());
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.ReachMenu("NOBODY"));
        const std::string shown = game.AnswerMessageBoxesText();
        EXPECT_EQ(Count(shown, laidCase.said), 1u) << shown;
        EXPECT_EQ(Count(shown, "as saveresume.dat.bad, a copy of saveresume.dat, and taken out of it"), 1u) << shown;
        // Put back, a damaged global.opt would be set aside again: the box tells of no such step.
        EXPECT_EQ(Count(shown, "put "), 0u) << shown;
        EXPECT_EQ(game.Quit(), 0);
        EXPECT_TRUE(folder.Read("saveresume.dat.bad") == store) << "kept byte for byte";
        ScriptedGame again(size.width, size.height, folder.Path());
        ASSERT_TRUE(again.Start());
        ASSERT_TRUE(again.ReachMenu("NOBODY"));
        EXPECT_EQ(again.AnswerMessageBoxesText(), "") << "said once, not at every start";
        EXPECT_EQ(again.Quit(), 0);
    }
}

// A board further on than its profile's stage (global.opt's stage lowered below it, as a stop after
// play moved on leaves it): the start is silent; Continue keeps a copy of the store, says so and plays
// the board, the stage raised to it; a new game keeps the same copy; where no copy can be kept,
// nothing of it is replaced and each Continue says why.
TEST(DamagedSaves, ABoardAheadOfItsProfileGoesOnOnceACopyIsKept)
{
    const FlowSize size = kFlowSizes.back();
    FlowFolder folder;
    LaidBoard laid;
    LayAndReadBoard(size, folder, &laid);
    ASSERT_FALSE(HasFatalFailure());
    // The adventure's stage: after the engine's 195 bytes, the version, count and current player,
    // and the slot's name, highest stage, ranks, two flags and mode.
    constexpr size_t kStage = 195 + 12 + 24 + 1 + 23 + 1 + 1 + 4;
    constexpr int kLowered = 10;
    std::string options = laid.options;
    ASSERT_EQ(Le32(options, kStage), kTempleFourStage);
    options[kStage] = static_cast<char>(kLowered);
    std::vector<std::string> copies{"saveresume.dat.bad"};
    for (int i = 1; i < 10; ++i)
        copies.push_back("saveresume.dat.bad" + std::to_string(i));
    auto start = [&](ScriptedGame& game, bool copiesTaken) {
        for (const std::string& copy : copies) {
            std::remove((folder.Path() + "/" + copy).c_str());
            if (copiesTaken) {
                ASSERT_TRUE(folder.Write(copy, "an earlier copy"));
            }
        }
        ASSERT_TRUE(folder.Write("global.opt", options));
        ASSERT_TRUE(folder.Write("saveresume.dat", laid.resume));
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.ReachMenu("NOBODY"));
        EXPECT_EQ(game.AnswerMessageBoxesText(), "") << "at the start";
    };
    {
        SCOPED_TRACE("every name for a copy taken");
        ScriptedGame game(size.width, size.height, folder.Path());
        start(game, true);
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(stage_play::ContinueTheAdventure(game));
            EXPECT_TRUE(game.MenuAtRest());
            const std::string shown = game.AnswerMessageBoxesText();
            EXPECT_EQ(Count(shown, "No copy of saveresume.dat could be kept first: "), 1u) << shown;
            EXPECT_EQ(Count(shown, "It cannot be continued"), 1u) << shown;
        }
        ASSERT_TRUE(game.TapWidget("btn_sm_adventure") && game.TapWidget("btn_new_adventure"));
        EXPECT_TRUE(game.WaitUntil([&] { return game.MenuAtRest(); }, 300));
        EXPECT_EQ(Count(game.AnswerMessageBoxesText(), "nothing of it is replaced"), 1u);
        EXPECT_TRUE(folder.Read("saveresume.dat") == laid.resume) << "nothing replaced";
        EXPECT_EQ(game.Quit(), 0);
        EXPECT_TRUE(folder.Read("saveresume.dat") == laid.resume) << "nor at the end";
    }
    {
        SCOPED_TRACE("Continue");
        ScriptedGame game(size.width, size.height, folder.Path());
        start(game, false);
        ASSERT_TRUE(stage_play::ContinueTheAdventure(game));
        const std::string shown = game.AnswerMessageBoxesText();
        EXPECT_EQ(Count(shown, "further on than the profile in global.opt: its board stands at door 4, stage 1, "
                               "the profile at door 2, stage 5"), 1u) << shown;
        EXPECT_TRUE(folder.Read("saveresume.dat.bad") == laid.resume) << "the store kept aside as it was";
        ASSERT_NE(stage_play::BoardInFront(game), nullptr);
        EXPECT_EQ(stage_play::BoardInFront(game)->frameCounter, laid.frames) << "the board back";
        EXPECT_EQ(stage_play::AdventureProgress(game)->stage, kTempleFourStage) << "the stage raised to the board's";
        EXPECT_EQ(Le32(folder.Read("global.opt"), kStage), kTempleFourStage) << "and written, so it is said once";
        EXPECT_EQ(game.Quit(), 0);
    }
    {
        SCOPED_TRACE("a new game");
        ScriptedGame game(size.width, size.height, folder.Path());
        start(game, false);
        ASSERT_TRUE(game.TapWidget("btn_sm_adventure") && game.TapWidget("btn_new_adventure"));
        ASSERT_TRUE(game.WaitUntil([&] { return stage_play::MapAtRest(game); }, 600));
        EXPECT_EQ(Count(game.AnswerMessageBoxesText(), "A new adventure replaces it"), 1u);
        EXPECT_TRUE(folder.Read("saveresume.dat.bad") == laid.resume) << "the store kept aside as it was";
        EXPECT_EQ(stage_play::AdventureProgress(game)->stage, 1);
        EXPECT_EQ(game.Quit(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Damage, ::testing::ValuesIn(kFlowSizes),
                         [](const auto& info) { return FlowSizeName(info.param); });

}  // namespace
