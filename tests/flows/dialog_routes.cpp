#include "flows/dialog_routes.h"

#include <cstring>
#include <memory>

#include "engine/ui/script_widget.h"
#include "flows/looked_up.h"
#include "flows/menu_steps.h"
#include "flows/scripted_game.h"

namespace {

// Where a dialog is opened from ("" the menu at rest, "board" the board in play, else the dialog
// at rest that holds the button) and the button tapped there.
struct DialogRoute {
    const char* dialog;
    const char* from;
    const char* button;
};
const DialogRoute kRoutes[] = {
    {"dlg_options", "", "btn_sm_options"},
    {"dlg_lang", "dlg_options", "btn_options_lang"},
    {"dlg_graphics", "dlg_options", "btn_options_graphics"},
    {"dlg_players", "", "btn_change_player"},
    // The first free row adds a player and asks the name.
    {"dlg_EditPlayer", "dlg_players", "btn_user_1"},
    {"dlg_remove_user", "dlg_players", "btn_players_delete"},
    // OK on the name of the player already there.
    {"dlg_same_name", "dlg_EditPlayer", "btnPlayerOK"},
    {"dlg_help", "", "btn_sm_help"},
    {"dlg_support", "dlg_help", "btn_help_support"},
    {"dlg_pause", "board", "btn_menu"},
    {"dlg_continue_adventure", "", "btn_sm_adventure"},
    {"dlg_continue_gauntlet", "", "btn_sm_gauntlet"},
};
// The player the saves hold, whose name the name entry is given again.
const char kLaidName[] = "ITZEL";
constexpr int kOpenFrames = 120;

const DialogRoute* RouteTo(const std::string& dialog)
{
    for (const DialogRoute& route : kRoutes)
        if (dialog == route.dialog)
            return &route;
    return nullptr;
}

// Where the route starts: the menu, the board, or its dialog, opened first.
bool ToStart(ScriptedGame& game, const DialogRoute& route)
{
    if (!*route.from)
        return game.MenuAtRest();
    if (std::strcmp(route.from, "board") == 0)
        return (game.Board() && game.Shows("btn_menu")) || (game.MenuAtRest() && PlayFirstStage(game));
    return DialogAtRest(game, route.from) || OpenPlayersDialog(game, route.from);
}

}  // namespace

bool HasDialogRoute(const std::string& dialog)
{
    return RouteTo(dialog) != nullptr;
}

DialogSaves SavesForDialog(const std::string& dialog)
{
    if (dialog == "dlg_remove_user")
        return DialogSaves::kTwoPlayers;
    if (dialog == "dlg_continue_adventure")
        return DialogSaves::kAdventure;
    if (dialog == "dlg_continue_gauntlet")
        return DialogSaves::kGauntlet;
    return DialogSaves::kOnePlayer;
}

bool OpenPlayersDialog(ScriptedGame& game, const std::string& dialog, std::vector<std::string>* looked,
                       std::vector<std::string>* sets)
{
    const DialogRoute* route = RouteTo(dialog);
    if (!route || !ToStart(game, *route))
        return false;
    if (dialog == "dlg_same_name" && game.TextOf("txtName") != kLaidName)
        game.Type(kLaidName);
    std::unique_ptr<LookedUp> asked(looked || sets ? new LookedUp() : nullptr);
    const bool tapped = game.TapWidget(route->button);
    const bool open =
        tapped && game.WaitUntil([&] { return DialogAtRest(game, dialog.c_str()) || !game.Running(); }, kOpenFrames) &&
        game.Running();
    if (open && looked)
        *looked = asked->Under(game.OpenDialog());
    if (open && sets)
        *sets = asked->Sets();
    return open;
}
