#pragma once
// The player's way to each dialog the player opens, from wherever the player stands: the menu at
// rest, the dialog it is opened from, or the board for the pause. The damaged-pack check takes
// away, in turn, each widget and each sprite set the code looked up while the dialog opened.
#include <string>
#include <vector>

class ScriptedGame;

// Whether the player has a way to the dialog.
bool HasDialogRoute(const std::string& dialog);
// What the saves must hold for the way to the dialog: a second player, a saved adventure or
// gauntlet.
enum class DialogSaves { kOnePlayer, kTwoPlayers, kAdventure, kGauntlet };
DialogSaves SavesForDialog(const std::string& dialog);
// Takes the player's way to the dialog and waits until it takes input at rest; false when it
// never does. With looked given, the names the code looked up while the last tap opened it, of
// the widgets the open dialog holds, and with sets, of the sprite sets, in the order first asked for.
bool OpenPlayersDialog(ScriptedGame& game, const std::string& dialog, std::vector<std::string>* looked = nullptr,
                       std::vector<std::string>* sets = nullptr);
