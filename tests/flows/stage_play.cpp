/*
 * Reads the game's screens the way a player would and drives the path from the menu to a board.
 * Text fields on the won-level statistics and the HUD become numbers through ShownNumber and
 * ShownSeconds, which give -1 for any text that is not plainly a number. BoardInFront, MapAtRest
 * and AdventureProgress tell whether a screen is the current, settled one and how far the player
 * has come. The waiting helpers check these conditions frame by frame until they hold or the frame
 * budget runs out. OpenAdventureMap and ContinueTheAdventure tap menu buttons, so they need the
 * menu at rest first.
 */
#include "stage_play.h"

#include <cctype>

#include "game/app/player_record.h"
#include "game/app/profile_store.h"
#include "game/app/screen_transition.h"
#include "game/play/game_hud.h"
#include "game/screens/adventure_map_screen.h"
#include "engine/ui/string_table.h"

namespace stage_play {

GameplayScreen* BoardInFront(ScriptedGame& game)
{
    auto* board = game.Screen<GameplayScreen>(kSlotGameplay);
    // A gameplay screen can still exist beneath another screen, so it is returned only when it is
    // the current one.
    return board && game.CurrentScreen() == board ? board : nullptr;
}

bool ReadyToAim(ScriptedGame& game, const GameplayScreen& board)
{
    return board.playState == kPlayPlaying && !board.lifeLost && !board.levelFinished && board.currentBall &&
           board.shotCount == 0 && !board.shotPending && !board.shootRequest && game.OpenDialog() == nullptr;
}

ShownStats ReadWonStats(ScriptedGame& game)
{
    ShownStats shown;
    shown.score = ShownNumber(game.TextOf("txt_stats_score"));
    shown.combos = ShownNumber(game.TextOf("txt_stats_combos"));
    shown.coins = ShownNumber(game.TextOf("txt_stats_coins"));
    shown.gaps = ShownNumber(game.TextOf("txt_stats_gaps"));
    shown.maxChain = ShownNumber(game.TextOf("txt_stats_maxchain"));
    shown.maxCombo = ShownNumber(game.TextOf("txt_stats_maxcombo"));
    shown.seconds = ShownSeconds(game.TextOf("txt_stats_yourtime"));
    shown.bonus = game.TextOf("txt_stats_bonus");
    return shown;
}

int ShownNumber(const std::string& text)
{
    long value = 0;
    int digits = 0;
    for (char c : text) {
        if (c == ',')
            continue;
        // A sign, space or decimal point makes the whole text not a number: "1,250" gives 1250,
        // but "-5" gives -1.
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return -1;
        value = value * 10 + (c - '0');
        // A tenth digit rejects the text, which keeps the value within int range.
        if (++digits > 9)
            return -1;
    }
    // An empty text, or one made only of commas, has no digits and so gives -1.
    return digits > 0 ? static_cast<int>(value) : -1;
}

int ShownSeconds(const std::string& text)
{
    int seconds = 0, fields = 0;
    size_t at = 0;
    // Using <= lets a trailing colon produce an empty last field, which then fails the
    // two-character check: "12:" gives -1.
    while (at <= text.size()) {
        size_t colon = text.find(':', at);
        std::string field = text.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
        // Every field must be exactly two characters: "01:02:03" gives 3723, while "1:05:00" gives
        // -1.
        if (field.size() != 2)
            return -1;
        int value = ShownNumber(field);
        if (value < 0)
            return -1;
        seconds = seconds * 60 + value;
        ++fields;
        if (colon == std::string::npos)
            break;
        at = colon + 1;
    }
    // A single field such as "05" counts as one field and gives -1.
    return fields == 2 || fields == 3 ? seconds : -1;
}

ModeProgress* AdventureProgress(ScriptedGame& game)
{
    ProfileStore* profiles = game.Profiles();
    PlayerRecord* player = profiles ? profiles->CurrentPlayer() : nullptr;
    return player ? &player->progress[0] : nullptr;
}

ShownHud ReadHud(const GameplayScreen& board)
{
    ShownHud shown;
    if (!board.hud)
        return shown;
    // A null C string from the HUD is read as empty, so the score becomes -1.
    shown.score = ShownNumber(board.hud->GetScoreText().CStr() ? board.hud->GetScoreText().CStr() : "");
    shown.caption = board.hud->GetCaption().CStr() ? board.hud->GetCaption().CStr() : "";
    shown.lifeIcons = board.hud->GetLifeIcons();
    return shown;
}

bool MapAtRest(ScriptedGame& game)
{
    auto* map = game.Screen<AdventureMapScreen>(kSlotAdventureMap);
    // Only a negative value from GetUnveilingTemple counts as no temple being unveiled.
    return map && game.CurrentScreen() == map && !map->IsScreenFading() && map->GetUnveilingTemple() < 0 &&
           game.OpenDialog() == nullptr;
}

bool ContinueTheAdventure(ScriptedGame& game)
{
    return game.TapWidget("btn_sm_adventure") && game.TapWidget("btn_continue_adventure") &&
           game.WaitUntil(
               [&] {
                   GameplayScreen* board = BoardInFront(game);
                   // Continue can end on a board, the map or the menu, so reaching rest on any one
                   // of them ends the wait.
                   return (board && !board->IsScreenFading()) || MapAtRest(game) || game.MenuAtRest();
               },
               600);
}

bool OpenAdventureMap(ScriptedGame& game)
{
    if (!game.TapWidget("btn_sm_adventure"))
        return false;
    return game.WaitUntil([&] { return MapAtRest(game); }, 600);
}

bool WaitForStage(ScriptedGame& game, int stage, bool& quaked, int maxFrames)
{
    quaked = false;
    bool seen = false;
    bool arrived = game.WaitUntilEachFrame(
        [&] {
            GameplayScreen* board = BoardInFront(game);
            ModeProgress* progress = AdventureProgress(game);
            // The board that was left (won, or a life paid) fades out before the new one stands.
            if (!board || !progress || progress->stage != stage || board->levelFinished || board->lifeLost)
                return false;
            // The first frame of the new board tells how it came in.
            if (!seen) {
                seen = true;
                // Only the first matching frame records quaked, so later frames cannot overwrite
                // how the board came in.
                quaked = board->IsQuakeFadeIn();
            }
            return true;
        },
        maxFrames);
    return arrived;
}

bool WaitForPlay(ScriptedGame& game, int maxFrames)
{
    return game.WaitUntil(
        [&] {
            GameplayScreen* board = BoardInFront(game);
            return board && board->playState == kPlayPlaying && !board->IsScreenFading();
        },
        maxFrames);
}

}  // namespace stage_play
