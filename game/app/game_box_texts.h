#pragma once
// The game's boxes in the player's language: each a key of the language table (assets/lang/texts.txt)
// with the English said where the table lacks it. A box is said by TellBox (engine/ui/box_words.h)
// with one of these and its arguments; a new box adds its text here, to kGameBoxTexts and, in
// every language, to texts.txt.
#include "engine/core/file_failure_texts.h"
#include "engine/core/file_failures.h"

// What a file that failed in play takes from the player: the screen or level the player was on
// the way to, who is then back at the menu (BackToMenu)...
inline constexpr BoxText kLostLevel{"STR_BOX_LOST_LEVEL", "The level cannot be loaded."};
inline constexpr BoxText kLostDoorScreen{"STR_BOX_LOST_DOOR_SCREEN", "The door's screen cannot be shown."};
inline constexpr BoxText kLostTempleScreen{"STR_BOX_LOST_TEMPLE_SCREEN", "The temple's screen cannot be shown."};
inline constexpr BoxText kLostClosingScreen{"STR_BOX_LOST_CLOSING_SCREEN", "The closing screen cannot be shown."};
inline constexpr BoxText kLostAdventureMap{"STR_BOX_LOST_ADVENTURE_MAP", "The adventure map cannot be shown."};
inline constexpr BoxText kLostGauntletMap{"STR_BOX_LOST_GAUNTLET_MAP", "The gauntlet's map cannot be shown."};
inline constexpr BoxText kLostCredits{"STR_BOX_LOST_CREDITS", "The page about Kelo cannot be shown."};
inline constexpr BoxText kLostStartMenu{"STR_BOX_LOST_START_MENU",
                                        "The menu cannot be shown, so Kelo closes; your progress is saved."};
inline constexpr BoxText kLostInstructions{"STR_BOX_LOST_INSTRUCTIONS", "The page on how to play cannot be shown."};
// ...or a part the screen goes on without (TellOnce).
inline constexpr BoxText kLostSpriteSet{"STR_BOX_LOST_SPRITE_SET",
                                        "A set of pictures cannot be loaded, and the game goes on without it."};
inline constexpr BoxText kLostScreenLayout{
    "STR_BOX_LOST_SCREEN_LAYOUT", "Part of the screen's layout is missing, and the screen goes on without it."};
inline constexpr BoxText kLostEarthquake{"STR_BOX_LOST_EARTHQUAKE",
                                         "The earthquake cannot be shown, and the game goes on without it."};
inline constexpr BoxText kLostMapPicture{"STR_BOX_LOST_MAP_PICTURE",
                                         "A picture of the map cannot be shown, and the map goes on without it."};

// A saved game whose screen or level needs a file that cannot be loaded: the player's name, then
// the file's sentence, then what follows.
inline constexpr BoxText kUnmadeAdventure{
    "STR_BOX_UNMADE_ADVENTURE", "The saved adventure of %1$s cannot be continued.", {BoxArg::kPlayer}};
inline constexpr BoxText kUnmadeGauntlet{
    "STR_BOX_UNMADE_GAUNTLET", "The saved gauntlet of %1$s cannot be continued.", {BoxArg::kPlayer}};
inline constexpr BoxText kUnmadeKept{
    "STR_BOX_UNMADE_KEPT", "The saved game is kept for when that file is whole, and you are back at the menu."};

// A dialog the player opens whose layout lacks it or a part of it: what the player cannot do, then
// the file's sentence, then what is kept.
inline constexpr BoxText kDialogLostLanguage{"STR_BOX_DIALOG_LANGUAGE", "The language cannot be changed."};
inline constexpr BoxText kDialogLostGraphics{"STR_BOX_DIALOG_GRAPHICS", "The graphics cannot be set."};
inline constexpr BoxText kDialogLostOptions{"STR_BOX_DIALOG_OPTIONS", "The options cannot be opened."};
inline constexpr BoxText kDialogLostPlayers{"STR_BOX_DIALOG_PLAYERS", "No other player can be chosen."};
inline constexpr BoxText kDialogLostName{"STR_BOX_DIALOG_NAME", "No player's name can be entered."};
inline constexpr BoxText kDialogLostRemove{"STR_BOX_DIALOG_REMOVE", "No player can be removed."};
inline constexpr BoxText kDialogLostSameName{"STR_BOX_DIALOG_SAME_NAME", "Kelo cannot say that the name is taken."};
inline constexpr BoxText kDialogLostHelp{"STR_BOX_DIALOG_HELP", "The help cannot be shown."};
inline constexpr BoxText kDialogLostSupport{"STR_BOX_DIALOG_SUPPORT", "The support page cannot be shown."};
inline constexpr BoxText kDialogLostPause{"STR_BOX_DIALOG_PAUSE", "The game cannot be paused."};
inline constexpr BoxText kDialogLostAdventure{"STR_BOX_DIALOG_ADVENTURE", "The saved adventure cannot be offered."};
inline constexpr BoxText kDialogLostGauntlet{"STR_BOX_DIALOG_GAUNTLET", "The saved gauntlet cannot be offered."};
inline constexpr BoxText kDialogLostOther{"STR_BOX_DIALOG_OTHER", "The screen goes on without one of its dialogs."};
inline constexpr BoxText kDialogLostKept{"STR_BOX_DIALOG_KEPT", "Your progress and settings are kept."};

// The save files: what each holds for the player, when it cannot be saved (its name, its folder,
// the system's reason), set aside (its name, the reason, its folder, the copy) or cannot be.
inline constexpr SaveFileWords kOptionsFileWords{
    {"STR_BOX_OPTIONS_UNSAVED",
     "The players and options cannot be saved to %1$s in the folder %2$s: %3$s. What was saved there before is kept, "
     "but nothing since.",
     {BoxArg::kFile, BoxArg::kFolder, BoxArg::kSystem}},
    {"STR_BOX_OPTIONS_SET_ASIDE",
     "The players and options could not be read from %1$s: %2$s. It is kept in the folder %3$s as %4$s, and a new one "
     "is begun: the game begins as on its first run, with no players.",
     {BoxArg::kFile, BoxArg::kReason, BoxArg::kFolder, BoxArg::kFile}},
    {"STR_BOX_OPTIONS_NOT_SET_ASIDE",
     "The players and options could not be read from %1$s: %2$s, and it cannot be kept aside: %3$s. It is left as it "
     "is in the folder %4$s, and nothing is saved over it.",
     {BoxArg::kFile, BoxArg::kReason, BoxArg::kReason, BoxArg::kFolder}}};
inline constexpr SaveFileWords kGamesFileWords{
    {"STR_BOX_GAMES_UNSAVED",
     "The games left in play cannot be saved to %1$s in the folder %2$s: %3$s. What was saved there before is kept, "
     "but nothing since.",
     {BoxArg::kFile, BoxArg::kFolder, BoxArg::kSystem}},
    {"STR_BOX_GAMES_SET_ASIDE",
     "The games left in play could not be read from %1$s: %2$s. It is kept in the folder %3$s as %4$s, and a new one "
     "is begun: each player's adventure goes on from the stage reached, and the boards left in play are lost.",
     {BoxArg::kFile, BoxArg::kReason, BoxArg::kFolder, BoxArg::kFile}},
    {"STR_BOX_GAMES_NOT_SET_ASIDE",
     "The games left in play could not be read from %1$s: %2$s, and it cannot be kept aside: %3$s. It is left as it "
     "is in the folder %4$s, and nothing is saved over it.",
     {BoxArg::kFile, BoxArg::kReason, BoxArg::kReason, BoxArg::kFolder}}};

// Every text above, for the check that each fits the box in every language.
inline constexpr const BoxText* kGameBoxTexts[] = {&kLostLevel,
                                                   &kLostDoorScreen,
                                                   &kLostTempleScreen,
                                                   &kLostClosingScreen,
                                                   &kLostAdventureMap,
                                                   &kLostGauntletMap,
                                                   &kLostCredits,
                                                   &kLostInstructions,
                                                   &kLostStartMenu,
                                                   &kLostSpriteSet,
                                                   &kLostScreenLayout,
                                                   &kLostEarthquake,
                                                   &kLostMapPicture,
                                                   &kUnmadeAdventure,
                                                   &kUnmadeGauntlet,
                                                   &kUnmadeKept,
                                                   &kDialogLostLanguage,
                                                   &kDialogLostGraphics,
                                                   &kDialogLostOptions,
                                                   &kDialogLostPlayers,
                                                   &kDialogLostName,
                                                   &kDialogLostRemove,
                                                   &kDialogLostSameName,
                                                   &kDialogLostHelp,
                                                   &kDialogLostSupport,
                                                   &kDialogLostPause,
                                                   &kDialogLostAdventure,
                                                   &kDialogLostGauntlet,
                                                   &kDialogLostOther,
                                                   &kDialogLostKept,
                                                   &kOptionsFileWords.unsaved,
                                                   &kOptionsFileWords.setAside,
                                                   &kOptionsFileWords.notSetAside,
                                                   &kGamesFileWords.unsaved,
                                                   &kGamesFileWords.setAside,
                                                   &kGamesFileWords.notSetAside};
