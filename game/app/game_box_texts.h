/*
 * Defines the message-box texts as BoxText constants, each pairing a language-table key with its
 * English and the kinds of its arguments. Texts that vary by mode or by count sit in arrays, so a
 * caller picks a sentence by index rather than by key. Place texts are gathered in kPlaceTexts to
 * fill BoxArg::kPlace inside longer sentences. The %n$ placeholders are numbered so that a
 * translation may reorder them, and the n-th entry of each argument list gives what fills %n.
 */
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
// Like every lost-screen text here, this one takes no arguments. Passed to BackToMenu, it is said
// with the failure's reason and the back-at-the-menu ending.
inline constexpr BoxText kLostDoorScreen{"STR_BOX_LOST_DOOR_SCREEN", "The door's screen cannot be shown."};
// The key, not the English, finds the translation, so changing the English alone leaves each
// language's sentence as it was.
inline constexpr BoxText kLostTempleScreen{"STR_BOX_LOST_TEMPLE_SCREEN", "The temple's screen cannot be shown."};
inline constexpr BoxText kLostClosingScreen{"STR_BOX_LOST_CLOSING_SCREEN", "The closing screen cannot be shown."};
inline constexpr BoxText kLostAdventureMap{"STR_BOX_LOST_ADVENTURE_MAP", "The adventure map cannot be shown."};
inline constexpr BoxText kLostGauntletMap{"STR_BOX_LOST_GAUNTLET_MAP", "The gauntlet's map cannot be shown."};
inline constexpr BoxText kLostCredits{"STR_BOX_LOST_CREDITS", "The page about Kelo cannot be shown."};
// This is the one lost-screen text whose English says the game closes rather than going back to
// the menu.
inline constexpr BoxText kLostStartMenu{"STR_BOX_LOST_START_MENU",
                                        "The menu cannot be shown, so Kelo closes; your progress is saved."};
inline constexpr BoxText kLostInstructions{"STR_BOX_LOST_INSTRUCTIONS", "The page on how to play cannot be shown."};
// ...or a part the screen goes on without (TellOnce).
inline constexpr BoxText kLostSpriteSet{"STR_BOX_LOST_SPRITE_SET",
                                        "A set of pictures cannot be loaded, and the game goes on without it."};
// The layout, earthquake and map-picture texts take no arguments either; the screen stays and the
// box only says what is missing.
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
// %1$s is filled from BoxArg::kPlayer; where the player's name is empty, kUnnamedPlayer stands in
// its place.
inline constexpr BoxText kUnmadeGauntlet{
    "STR_BOX_UNMADE_GAUNTLET", "The saved gauntlet of %1$s cannot be continued.", {BoxArg::kPlayer}};
// This sentence closes a kUnmade box after the file's sentence and takes no arguments.
inline constexpr BoxText kUnmadeKept{
    "STR_BOX_UNMADE_KEPT", "The saved game is kept for when that file is whole, and you are back at the menu."};

// A dialog the player opens whose layout lacks it or a part of it: what the player cannot do, then
// the file's sentence, then what is kept.
inline constexpr BoxText kDialogLostLanguage{"STR_BOX_DIALOG_LANGUAGE", "The language cannot be changed."};
// No dialog text takes arguments, so each translation is a plain sentence with no placeholders to
// keep.
inline constexpr BoxText kDialogLostGraphics{"STR_BOX_DIALOG_GRAPHICS", "The graphics cannot be set."};
inline constexpr BoxText kDialogLostOptions{"STR_BOX_DIALOG_OPTIONS", "The options cannot be opened."};
inline constexpr BoxText kDialogLostPlayers{"STR_BOX_DIALOG_PLAYERS", "No other player can be chosen."};
inline constexpr BoxText kDialogLostName{"STR_BOX_DIALOG_NAME", "No player's name can be entered."};
inline constexpr BoxText kDialogLostRemove{"STR_BOX_DIALOG_REMOVE", "No player can be removed."};
inline constexpr BoxText kDialogLostSameName{"STR_BOX_DIALOG_SAME_NAME", "Kelo cannot say that the name is taken."};
inline constexpr BoxText kDialogLostHelp{"STR_BOX_DIALOG_HELP", "The help cannot be shown."};
inline constexpr BoxText kDialogLostSupport{"STR_BOX_DIALOG_SUPPORT", "The support page cannot be shown."};
inline constexpr BoxText kDialogLostPause{"STR_BOX_DIALOG_PAUSE", "The game cannot be paused."};
// The two saved-game offers are separate constants, adventure then gauntlet, not a [mode] array
// like the texts further down.
inline constexpr BoxText kDialogLostAdventure{"STR_BOX_DIALOG_ADVENTURE", "The saved adventure cannot be offered."};
inline constexpr BoxText kDialogLostGauntlet{"STR_BOX_DIALOG_GAUNTLET", "The saved gauntlet cannot be offered."};
// Used for a dialog with no text of its own among the ones above.
inline constexpr BoxText kDialogLostOther{"STR_BOX_DIALOG_OTHER", "The screen goes on without one of its dialogs."};
// Shared by every dialog box as its closing sentence, not tied to any one dialog.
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
// Each SaveFileWords holds unsaved, setAside and notSetAside in that order, as kGameBoxTexts reads
// them. In setAside the second BoxArg::kFile is the copy's name. notSetAside takes two reasons:
// first why the file was unread, then why it could not be set aside.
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

// The saves' boxes (save_matching.cpp, saves_judged.cpp, board_of_other_size.cpp), each said as
// whole sentences one after another (BoxSentences). Texts kept per mode ([0] the adventure, [1]
// the gauntlet) and per count ([0] one saved game, [1] several), as each language's grammar asks.
// A player whose name is empty, said where the name stands.
inline constexpr BoxText kUnnamedPlayer{"STR_BOX_UNNAMED_PLAYER", "the player"};
// Where a saved game or a profile stands, said inside the sentences below (BoxArg::kPlace).
inline constexpr BoxText kAtDoorAndStage{
    "STR_BOX_AT_DOOR_STAGE", "at door %1$d, stage %2$d", {BoxArg::kNumber, BoxArg::kNumber}};
// Place texts take only their own numbers. Example: kAtDoorAndStage with 3 and 2 reads "at door 3,
// stage 2", and kAtStage takes a single number.
inline constexpr BoxText kAtStage{"STR_BOX_AT_STAGE", "at stage %1$d", {BoxArg::kNumber}};
inline constexpr BoxText kAtTheWonEnd{"STR_BOX_AT_WON_END", "at the won adventure's end"};
inline constexpr BoxText kAtLevel{"STR_BOX_AT_LEVEL", "at level %1$d", {BoxArg::kNumber}};
// %2$s is filled from BoxArg::kMap, not from a file or a player.
inline constexpr BoxText kAtLevelOnMap{"STR_BOX_AT_LEVEL_ON", "at level %1$d on %2$s", {BoxArg::kNumber, BoxArg::kMap}};
// The array keeps the five place texts in this order, so index 0 to 4 picks door and stage, stage,
// won end, level, then level on a map. Example: index 3 is kAtLevel, which takes one number.
inline constexpr const BoxText* kPlaceTexts[] = {&kAtDoorAndStage, &kAtStage, &kAtTheWonEnd, &kAtLevel, &kAtLevelOnMap};

// Where the mode goes on from its profile (FollowingTheProfile).
inline constexpr BoxText kGoesOnFromGauntletMap{"STR_BOX_GOES_ON_GAUNTLET_MAP", "The gauntlet goes on from its map."};
// None of the goes-on texts takes arguments; each closes a box by saying where the mode carries
// on.
inline constexpr BoxText kGoesOnToWonStatistics{
    "STR_BOX_GOES_ON_WON_STATISTICS", "The won adventure goes on to its statistics, where its score is entered."};
inline constexpr BoxText kGoesOnAtMenu{"STR_BOX_GOES_ON_MENU",
                                       "You are back at the menu, where a new adventure can be begun."};
inline constexpr BoxText kGoesOnFromDoorMap{"STR_BOX_GOES_ON_DOOR_MAP",
                                            "The adventure goes on from its map, at the stage reached."};
inline constexpr BoxText kGoesOnFromStage{"STR_BOX_GOES_ON_STAGE", "The adventure goes on from the stage reached."};

// Why a record is held or let go, naming its player and the store.
inline constexpr BoxText kTwoUnderKey[2]{
    {"STR_BOX_TWO_UNDER_ADVENTURE",
     "%1$s's saved adventure could not be matched: %2$s holds %3$d saved games under that player's name for the "
     "adventure, which the game never writes, so one of them may be another player's.",
     {BoxArg::kPlayer, BoxArg::kFile, BoxArg::kNumber}},
    {"STR_BOX_TWO_UNDER_GAUNTLET",
     "%1$s's saved gauntlet could not be matched: %2$s holds %3$d saved games under that player's name for the "
     "gauntlet, which the game never writes, so one of them may be another player's.",
     {BoxArg::kPlayer, BoxArg::kFile, BoxArg::kNumber}}};
// Arrays with two entries keep the adventure at [0] and the gauntlet at [1], as kTwoUnderKey above
// does. That text takes the player, the store and a count as %1$s, %2$s and %3$d.
inline constexpr BoxText kUnreadBack[2]{
    {"STR_BOX_UNREADABLE_ADVENTURE",
     "The saved adventure of %1$s could not be read back from %2$s.",
     {BoxArg::kPlayer, BoxArg::kFile}},
    {"STR_BOX_UNREADABLE_GAUNTLET",
     "The saved gauntlet of %1$s could not be read back from %2$s.",
     {BoxArg::kPlayer, BoxArg::kFile}}};
// global.opt is written into the English itself rather than passed as BoxArg::kFile, so every
// translation must keep that name as written.
inline constexpr BoxText kWonScoreNotEntered{
    "STR_BOX_WON_NOT_ENTERED",
    "%1$s's adventure is won and its last temple saved, but global.opt holds it as over though its score never "
    "reached the best scores.",
    {BoxArg::kPlayer}};
// Takes two places in order, the saved game's as %2$s and the profile's as %3$s, each filled by a
// kPlaceTexts sentence.
inline constexpr BoxText kGauntletElsewhere{
    "STR_BOX_GAUNTLET_ELSEWHERE",
    "%1$s's saved gauntlet stands %2$s, the profile in global.opt %3$s, as a new gauntlet stopped before the game "
    "wrote its profile leaves it.",
    {BoxArg::kPlayer, BoxArg::kPlace, BoxArg::kPlace}};
// Uses the same argument order as kGauntletElsewhere: player, board's place, then profile's place.
inline constexpr BoxText kAdventureAhead{
    "STR_BOX_ADVENTURE_AHEAD",
    "%1$s's saved adventure is further on than the profile in global.opt: its board stands %2$s, the profile %3$s, "
    "as a game stopped before it wrote its profile leaves it.",
    {BoxArg::kPlayer, BoxArg::kPlace, BoxArg::kPlace}};
// This is the general behind case with both places given, while kLeftBehind below is one stage or
// level behind and names no place.
inline constexpr BoxText kAdventureBehind{
    "STR_BOX_ADVENTURE_BEHIND",
    "%1$s's saved adventure stands behind the profile in global.opt: its board stands %2$s, the profile %3$s, as a "
    "new game or a door played again, stopped before the game wrote its profile, leaves it.",
    {BoxArg::kPlayer, BoxArg::kPlace, BoxArg::kPlace}};
// Takes only the player. It says a copy is kept, but this sentence does not name the copy.
inline constexpr BoxText kLeftBehind[2]{
    {"STR_BOX_LEFT_BEHIND_ADVENTURE",
     "%1$s's saved adventure stands one stage behind the profile in global.opt, as the stage won last leaves it, and "
     "is kept in a copy before the stage reached replaces it.",
     {BoxArg::kPlayer}},
    {"STR_BOX_LEFT_BEHIND_GAUNTLET",
     "%1$s's saved gauntlet stands one level behind the profile in global.opt, as the level won last leaves it, and "
     "is kept in a copy before the level reached replaces it.",
     {BoxArg::kPlayer}}};
// Here the record lies under the right mode's key but does not fit it; kUnderOtherMode below
// covers a record under the other mode's key.
inline constexpr BoxText kUnfit[2]{
    {"STR_BOX_UNFIT_ADVENTURE",
     "%1$s's saved adventure could not be matched: the one %2$s holds under that player does not fit that player's "
     "adventure in global.opt.",
     {BoxArg::kPlayer, BoxArg::kFile}},
    {"STR_BOX_UNFIT_GAUNTLET",
     "%1$s's saved gauntlet could not be matched: the one %2$s holds under that player does not fit that player's "
     "gauntlet in global.opt.",
     {BoxArg::kPlayer, BoxArg::kFile}}};
// Under the other mode's key: [the record's own mode].
inline constexpr BoxText kUnderOtherMode[2]{
    {"STR_BOX_ADVENTURE_UNDER_GAUNTLET",
     "%1$s's saved adventure could not be matched: %2$s holds it under that player's gauntlet, which it does not fit.",
     {BoxArg::kPlayer, BoxArg::kFile}},
    {"STR_BOX_GAUNTLET_UNDER_ADVENTURE",
     "%1$s's saved gauntlet could not be matched: %2$s holds it under that player's adventure, which it does not fit.",
     {BoxArg::kPlayer, BoxArg::kFile}}};

// What the start says of a held record, after why.
inline constexpr BoxText kNonePlayed{"STR_BOX_NONE_PLAYED", "None of them is played as that player's."};
// Both follow the reason a record is held, take no arguments, and state that the record goes to no
// player.
inline constexpr BoxText kGivenToNone{"STR_BOX_GIVEN_TO_NONE", "It cannot be given to anyone."};
// Takes only the folder; both files keep their own names, which this sentence does not repeat.
inline constexpr BoxText kBothFilesKept{
    "STR_BOX_BOTH_FILES_KEPT", "Both files are kept as they are in the folder %1$s.", {BoxArg::kFolder}};
// Indexed by [mode]; %1$s is the store that a Continue copies before it plays.
inline constexpr BoxText kContinueCopiesFirst[2]{
    {"STR_BOX_CONTINUE_COPIES_ADVENTURE", "Continue in the adventure first keeps a copy of %1$s.", {BoxArg::kFile}},
    {"STR_BOX_CONTINUE_COPIES_GAUNTLET", "Continue in the gauntlet first keeps a copy of %1$s.", {BoxArg::kFile}}};

// The copies kept before a record goes, or played at another stage; or none.
inline constexpr BoxText kStoreKept{"STR_BOX_STORE_KEPT",
                                    "%1$s as it was is kept in the folder %2$s as %3$s.",
                                    {BoxArg::kFile, BoxArg::kFolder, BoxArg::kFile}};
inline constexpr BoxText kStoreKeptAndTakenOut[2]{
    {"STR_BOX_TAKEN_OUT_ONE",
     "%1$s as it was is kept in the folder %2$s as %3$s, and the saved game is taken out of it.",
     {BoxArg::kFile, BoxArg::kFolder, BoxArg::kFile}},
    {"STR_BOX_TAKEN_OUT_SEVERAL",
     "%1$s as it was is kept in the folder %2$s as %3$s, and the saved games are taken out of it.",
     {BoxArg::kFile, BoxArg::kFolder, BoxArg::kFile}}};
// Takes four arguments: the store, the one folder both copies go in, then the store's copy and
// global.opt's copy in that order.
inline constexpr BoxText kStoreAndOptionsKept{
    "STR_BOX_STORE_AND_OPTIONS_KEPT",
    "%1$s and global.opt as they were are kept in the folder %2$s as %3$s and %4$s.",
    {BoxArg::kFile, BoxArg::kFolder, BoxArg::kFile, BoxArg::kFile}};
// %2$s is the reason the copy failed, filled from BoxArg::kReason.
inline constexpr BoxText kNoCopyKept{
    "STR_BOX_NO_COPY_KEPT", "No copy of %1$s could be kept first: %2$s.", {BoxArg::kFile, BoxArg::kReason}};

// What follows the step that lets a record go, by the step.
inline constexpr BoxText kGoesOnFromSavedBoard[2]{
    {"STR_BOX_GOES_ON_SAVED_BOARD_ADVENTURE", "The adventure goes on from the saved board."},
    {"STR_BOX_GOES_ON_SAVED_BOARD_GAUNTLET", "The gauntlet goes on from the saved board."}};
// Not mode-indexed; its English speaks of the adventure only.
inline constexpr BoxText kGoesOnFromSavedTemple{"STR_BOX_GOES_ON_SAVED_TEMPLE",
                                                "The adventure goes on from the saved temple."};
// Indexed [mode][count]: the first index is adventure or gauntlet and the second is one saved game
// or several. Example: kNewGameReplaces[1][1] is a new gauntlet replacing several.
inline constexpr BoxText kNewGameReplaces[2][2]{
    {{"STR_BOX_NEW_ADVENTURE_REPLACES_ONE", "A new adventure replaces it."},
     {"STR_BOX_NEW_ADVENTURE_REPLACES_SEVERAL", "A new adventure replaces them."}},
    {{"STR_BOX_NEW_GAUNTLET_REPLACES_ONE", "A new gauntlet replaces it."},
     {"STR_BOX_NEW_GAUNTLET_REPLACES_SEVERAL", "A new gauntlet replaces them."}}};
// Indexed by count only, [0] one and [1] several, since the English names no mode.
inline constexpr BoxText kSaveReplaces[2]{{"STR_BOX_SAVE_REPLACES_ONE", "The game's save replaces it."},
                                          {"STR_BOX_SAVE_REPLACES_SEVERAL", "The game's save replaces them."}};
// Indexed by count like kSaveReplaces; the removed player takes the records whatever their mode.
inline constexpr BoxText kRemovedTakes[2]{{"STR_BOX_REMOVED_TAKES_ONE", "The player removed takes it."},
                                          {"STR_BOX_REMOVED_TAKES_SEVERAL", "The player removed takes them."}};
// Indexed by count; said where records are let go with nothing replacing them.
inline constexpr BoxText kNotContinued[2]{
    {"STR_BOX_NOT_CONTINUED_ONE", "It cannot be continued, and nothing of it is replaced."},
    {"STR_BOX_NOT_CONTINUED_SEVERAL", "They cannot be continued, and nothing of them is replaced."}};
// Indexed [mode][count] like kNewGameReplaces; said where no copy could be kept, so the new game
// replaces nothing.
inline constexpr BoxText kNewGameWouldReplace[2][2]{
    {{"STR_BOX_NEW_ADVENTURE_WOULD_REPLACE_ONE",
      "A new adventure would replace it; without a copy, nothing of it is replaced."},
     {"STR_BOX_NEW_ADVENTURE_WOULD_REPLACE_SEVERAL",
      "A new adventure would replace them; without a copy, nothing of them is replaced."}},
    {{"STR_BOX_NEW_GAUNTLET_WOULD_REPLACE_ONE",
      "A new gauntlet would replace it; without a copy, nothing of it is replaced."},
     {"STR_BOX_NEW_GAUNTLET_WOULD_REPLACE_SEVERAL",
      "A new gauntlet would replace them; without a copy, nothing of them is replaced."}}};
// Takes only the folder, so the file it keeps goes unnamed in this sentence.
inline constexpr BoxText kKeptAsItIs{"STR_BOX_KEPT_AS_IT_IS", "It is kept as it is in the folder %1$s.", {BoxArg::kFolder}};

// Records under no player's key with no player in use, beside a global.opt set aside at this start
// or none: one (by its mode), or several.
inline constexpr BoxText kUnownedOptionsSetAside[2]{
    {"STR_BOX_UNOWNED_OPTIONS_ADVENTURE",
     "A saved adventure in %1$s lies under no player's name: global.opt, which holds its player, could not be read "
     "and is kept as %2$s.",
     {BoxArg::kFile, BoxArg::kFile}},
    {"STR_BOX_UNOWNED_OPTIONS_GAUNTLET",
     "A saved gauntlet in %1$s lies under no player's name: global.opt, which holds its player, could not be read "
     "and is kept as %2$s.",
     {BoxArg::kFile, BoxArg::kFile}}};
// The count comes first as %1$d, then the store, then the name global.opt is kept under.
inline constexpr BoxText kSeveralUnownedOptionsSetAside{
    "STR_BOX_UNOWNED_OPTIONS_SEVERAL",
    "%1$d saved games in %2$s lie under no player's name: global.opt, which holds their players, could not be read "
    "and is kept as %3$s.",
    {BoxArg::kNumber, BoxArg::kFile, BoxArg::kFile}};
// Indexed by [mode] for one record, with the store as the only argument.
inline constexpr BoxText kUnownedNoPlayer[2]{
    {"STR_BOX_UNOWNED_NO_PLAYER_ADVENTURE",
     "A saved adventure in %1$s lies under no player's name, and there is no player in use to give it to.",
     {BoxArg::kFile}},
    {"STR_BOX_UNOWNED_NO_PLAYER_GAUNTLET",
     "A saved gauntlet in %1$s lies under no player's name, and there is no player in use to give it to.",
     {BoxArg::kFile}}};
// Several records of any mode take a count in place of a mode index.
inline constexpr BoxText kSeveralUnownedNoPlayer{
    "STR_BOX_UNOWNED_NO_PLAYER_SEVERAL",
    "%1$d saved games in %2$s lie under no player's name, and there is no player in use to give them to.",
    {BoxArg::kNumber, BoxArg::kFile}};
// ...or with a player in use ([0][mode] one record, [1][mode] several of one mode, kUnownedOfBoth
// several of both), who may have none of that mode.
inline constexpr BoxText kUnowned[2][2]{
    {{"STR_BOX_UNOWNED_ADVENTURE",
      "A saved adventure in %1$s could not be matched: it lies under no player's name, so it cannot be given to "
      "anyone.",
      {BoxArg::kFile}},
     {"STR_BOX_UNOWNED_GAUNTLET",
      "A saved gauntlet in %1$s could not be matched: it lies under no player's name, so it cannot be given to "
      "anyone.",
      {BoxArg::kFile}}},
    {{"STR_BOX_UNOWNED_ADVENTURES",
      "%1$d saved adventures in %2$s could not be matched: they lie under no player's name, so they cannot be given "
      "to anyone.",
      {BoxArg::kNumber, BoxArg::kFile}},
     {"STR_BOX_UNOWNED_GAUNTLETS",
      "%1$d saved gauntlets in %2$s could not be matched: they lie under no player's name, so they cannot be given "
      "to anyone.",
      {BoxArg::kNumber, BoxArg::kFile}}}};
// Covers several records spanning both modes, where no kUnowned[1][mode] fits; it takes a count
// and the store.
inline constexpr BoxText kUnownedOfBoth{
    "STR_BOX_UNOWNED_BOTH",
    "%1$d saved games in %2$s could not be matched, an adventure and a gauntlet among them: they lie under no "
    "player's name, so they cannot be given to anyone.",
    {BoxArg::kNumber, BoxArg::kFile}};
// Indexed by [mode]; %1$s names the player in use.
inline constexpr BoxText kInUseHasNone[2]{
    {"STR_BOX_IN_USE_HAS_NO_ADVENTURE", "%1$s, the player in use, has no saved adventure.", {BoxArg::kPlayer}},
    {"STR_BOX_IN_USE_HAS_NO_GAUNTLET", "%1$s, the player in use, has no saved gauntlet.", {BoxArg::kPlayer}}};
// The both-modes counterpart of kInUseHasNone, taking the same single player argument.
inline constexpr BoxText kInUseHasNeither{"STR_BOX_IN_USE_HAS_NEITHER",
                                          "%1$s, the player in use, has neither a saved adventure nor a saved gauntlet.",
                                          {BoxArg::kPlayer}};
// Where they are kept from now on: a copy of the store (its folder, the copy, the store), or the
// store itself (the store, its folder).
inline constexpr BoxText kUnownedCopied[2]{
    {"STR_BOX_UNOWNED_KEPT_ONE",
     "It is kept in the folder %1$s as %2$s, a copy of %3$s, and taken out of it.",
     {BoxArg::kFolder, BoxArg::kFile, BoxArg::kFile}},
    {"STR_BOX_UNOWNED_KEPT_SEVERAL",
     "They are kept in the folder %1$s as %2$s, a copy of %3$s, and taken out of it.",
     {BoxArg::kFolder, BoxArg::kFile, BoxArg::kFile}}};
// Indexed by count. This text takes the store, then its folder, while kUnownedCopied puts the
// folder first, so the argument lists are not interchangeable.
inline constexpr BoxText kUnownedStay[2]{
    {"STR_BOX_UNOWNED_STAY_ONE", "It is kept as it is in %1$s in the folder %2$s.", {BoxArg::kFile, BoxArg::kFolder}},
    {"STR_BOX_UNOWNED_STAY_SEVERAL",
     "They are kept as they are in %1$s in the folder %2$s.",
     {BoxArg::kFile, BoxArg::kFolder}}};
// Neither global.opt text takes arguments; the file's name is written into the English.
inline constexpr BoxText kOptionsKeptAsTheyAre{"STR_BOX_OPTIONS_KEPT", "global.opt is kept as it is."};
inline constexpr BoxText kOptionsKeptAdventureGoesOn{
    "STR_BOX_OPTIONS_KEPT_GOES_ON",
    "global.opt is kept as it is, and Continue in the adventure goes on from the stage reached."};

// The records said taken out that the store could not lose (the store's name).
inline constexpr BoxText kTakeOutUnwritten{
    "STR_BOX_TAKE_OUT_UNWRITTEN",
    "%1$s could not be written, so the saved games said to be taken out of it stay there, as they were; they are "
    "said again at the next start.",
    {BoxArg::kFile}};

// A board none of whose level's tracks fit at any size: its player and place, then the copy kept
// and its stage begun (the place), or none and it stays (the folder).
inline constexpr BoxText kBoardOfNoSize[2]{
    {"STR_BOX_NO_SIZE_ADVENTURE",
     "%1$s's saved adventure %2$s holds tracks of lengths its level has at no screen size (a game saved by another "
     "version of Kelo, or a damaged file), so it cannot be laid on this screen's tracks.",
     {BoxArg::kPlayer, BoxArg::kPlace}},
    {"STR_BOX_NO_SIZE_GAUNTLET",
     "%1$s's saved gauntlet %2$s holds tracks of lengths its level has at no screen size (a game saved by another "
     "version of Kelo, or a damaged file), so it cannot be laid on this screen's tracks.",
     {BoxArg::kPlayer, BoxArg::kPlace}}};
// %1$s is a kPlaceTexts sentence saying where play begins afresh.
inline constexpr BoxText kBoardOfNoSizeBegun{"STR_BOX_NO_SIZE_BEGUN",
                                             "Play begins afresh %1$s, and the rest of the game goes on as it stood.",
                                             {BoxArg::kPlace}};
// The other outcome of a board of no size: no copy is kept, so only the folder is given.
inline constexpr BoxText kBoardOfNoSizeLeft{"STR_BOX_NO_SIZE_LEFT",
                                            "It is left as it is in the folder %1$s, and you are back at the menu.",
                                            {BoxArg::kFolder}};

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
                                                   &kGamesFileWords.notSetAside,
                                                   &kUnnamedPlayer,
                                                   &kAtDoorAndStage,
                                                   &kAtStage,
                                                   &kAtTheWonEnd,
                                                   &kAtLevel,
                                                   &kAtLevelOnMap,
                                                   &kGoesOnFromGauntletMap,
                                                   &kGoesOnToWonStatistics,
                                                   &kGoesOnAtMenu,
                                                   &kGoesOnFromDoorMap,
                                                   &kGoesOnFromStage,
                                                   &kTwoUnderKey[0],
                                                   &kTwoUnderKey[1],
                                                   &kUnreadBack[0],
                                                   &kUnreadBack[1],
                                                   &kWonScoreNotEntered,
                                                   &kGauntletElsewhere,
                                                   &kAdventureAhead,
                                                   &kAdventureBehind,
                                                   &kLeftBehind[0],
                                                   &kLeftBehind[1],
                                                   &kUnfit[0],
                                                   &kUnfit[1],
                                                   &kUnderOtherMode[0],
                                                   &kUnderOtherMode[1],
                                                   &kNonePlayed,
                                                   &kGivenToNone,
                                                   &kBothFilesKept,
                                                   &kContinueCopiesFirst[0],
                                                   &kContinueCopiesFirst[1],
                                                   &kStoreKept,
                                                   &kStoreKeptAndTakenOut[0],
                                                   &kStoreKeptAndTakenOut[1],
                                                   &kStoreAndOptionsKept,
                                                   &kNoCopyKept,
                                                   &kGoesOnFromSavedBoard[0],
                                                   &kGoesOnFromSavedBoard[1],
                                                   &kGoesOnFromSavedTemple,
                                                   &kNewGameReplaces[0][0],
                                                   &kNewGameReplaces[0][1],
                                                   &kNewGameReplaces[1][0],
                                                   &kNewGameReplaces[1][1],
                                                   &kSaveReplaces[0],
                                                   &kSaveReplaces[1],
                                                   &kRemovedTakes[0],
                                                   &kRemovedTakes[1],
                                                   &kNotContinued[0],
                                                   &kNotContinued[1],
                                                   &kNewGameWouldReplace[0][0],
                                                   &kNewGameWouldReplace[0][1],
                                                   &kNewGameWouldReplace[1][0],
                                                   &kNewGameWouldReplace[1][1],
                                                   &kKeptAsItIs,
                                                   &kUnownedOptionsSetAside[0],
                                                   &kUnownedOptionsSetAside[1],
                                                   &kSeveralUnownedOptionsSetAside,
                                                   &kUnownedNoPlayer[0],
                                                   &kUnownedNoPlayer[1],
                                                   &kSeveralUnownedNoPlayer,
                                                   &kUnowned[0][0],
                                                   &kUnowned[0][1],
                                                   &kUnowned[1][0],
                                                   &kUnowned[1][1],
                                                   &kUnownedOfBoth,
                                                   &kInUseHasNone[0],
                                                   &kInUseHasNone[1],
                                                   &kInUseHasNeither,
                                                   &kUnownedCopied[0],
                                                   &kUnownedCopied[1],
                                                   &kUnownedStay[0],
                                                   &kUnownedStay[1],
                                                   &kOptionsKeptAsTheyAre,
                                                   &kOptionsKeptAdventureGoesOn,
                                                   &kTakeOutUnwritten,
                                                   &kBoardOfNoSize[0],
                                                   &kBoardOfNoSize[1],
                                                   &kBoardOfNoSizeBegun,
                                                   &kBoardOfNoSizeLeft};
