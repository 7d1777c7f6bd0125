#pragma once
// The names the code looks widgets up by while a recording lives (one at a time): what the
// damaged-pack check takes away from a layout, in turn, so that its list follows the code.
#include <string>
#include <vector>

class ScriptWidget;

class LookedUp {
public:
    LookedUp();
    ~LookedUp();
    LookedUp(const LookedUp&) = delete;
    LookedUp& operator=(const LookedUp&) = delete;

    // Of the names asked for so far, those of the widgets under root but root itself, first asked
    // first. Looking them up here is not recorded.
    std::vector<std::string> Under(ScriptWidget* root);

private:
    std::vector<std::string> names_;
};

// While one lives, what is looked up is the scripted player's own reading, never recorded.
class PlayersLookup {
public:
    PlayersLookup();
    ~PlayersLookup();
    PlayersLookup(const PlayersLookup&) = delete;
    PlayersLookup& operator=(const PlayersLookup&) = delete;
};
