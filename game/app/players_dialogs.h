#pragma once
// The dialogs the player opens, each with what the player cannot do without it: one that cannot
// open is said each time it is asked for. The dialogs the game shows by itself are said once a run.

struct DialogUse {
    const char* dialog;
    const char* lost;
};

inline constexpr DialogUse kPlayersDialogs[] = {
    {"dlg_lang", "the language cannot be changed"},
    {"dlg_graphics", "the graphics cannot be set"},
    {"dlg_options", "the options cannot be opened"},
    {"dlg_players", "no other player can be chosen"},
    {"dlg_EditPlayer", "no player's name can be entered"},
    {"dlg_remove_user", "no player can be removed"},
    {"dlg_same_name", "Kelo cannot say that the name is taken"},
    {"dlg_help", "the help cannot be shown"},
    {"dlg_support", "the support page cannot be shown"},
    {"dlg_pause", "the game cannot be paused"},
    {"dlg_continue_adventure", "the saved adventure cannot be offered"},
    {"dlg_continue_gauntlet", "the saved gauntlet cannot be offered"},
};

// The player's dialog of the name, or null for one the game shows by itself.
const DialogUse* FindPlayersDialog(const char* dialog);
