#pragma once
// The dialogs the player opens, each with what the player cannot do without it: one that cannot
// open is said each time it is asked for. The dialogs the game shows by itself are said once a run.
#include "game/app/game_box_texts.h"

struct DialogUse {
    const char* dialog;
    const BoxText* lost;
};

inline constexpr DialogUse kPlayersDialogs[] = {
    {"dlg_lang", &kDialogLostLanguage},
    {"dlg_graphics", &kDialogLostGraphics},
    {"dlg_options", &kDialogLostOptions},
    {"dlg_players", &kDialogLostPlayers},
    {"dlg_EditPlayer", &kDialogLostName},
    {"dlg_remove_user", &kDialogLostRemove},
    {"dlg_same_name", &kDialogLostSameName},
    {"dlg_help", &kDialogLostHelp},
    {"dlg_support", &kDialogLostSupport},
    {"dlg_pause", &kDialogLostPause},
    {"dlg_continue_adventure", &kDialogLostAdventure},
    {"dlg_continue_gauntlet", &kDialogLostGauntlet},
};

// The player's dialog of the name, or null for one the game shows by itself.
const DialogUse* FindPlayersDialog(const char* dialog);
