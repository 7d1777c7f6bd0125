#pragma once
// The names the code looks widgets and sprite sets up by while a recording lives (one at a time):
// what the damaged-pack check takes away from a layout or a sprite script, in turn, so that its
// list follows the code.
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
    // The sprite sets asked for so far, first asked first.
    const std::vector<std::string>& Sets() const { return sets_; }

private:
    std::vector<std::string> names_;
    std::vector<std::string> sets_;
};

// While one lives, what is looked up is the scripted player's own reading, never recorded.
class PlayersLookup {
public:
    PlayersLookup();
    ~PlayersLookup();
    PlayersLookup(const PlayersLookup&) = delete;
    PlayersLookup& operator=(const PlayersLookup&) = delete;
};
