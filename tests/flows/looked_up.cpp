/*
 * While a LookedUp lives, the widget and sprite-set hooks add each name the engine looks up to its
 * vectors through the file-level pointers, and each name is kept once, at its first lookup. A
 * PlayersLookup raises a counter that stops any recording, so the scripted player's own lookups,
 * and Under's, are left out. Destruction unhooks and clears the pointers.
 */
#include "flows/looked_up.h"

#include <algorithm>

#include "engine/graphics/resource_list.h"
#include "engine/ui/script_widget.h"

namespace {

std::vector<std::string>* g_names = nullptr;
std::vector<std::string>* g_sets = nullptr;
int g_players = 0;

void Note(std::vector<std::string>* names, const char* name)
{
    // Nothing is kept with no recording live, while any PlayersLookup lives, or for a name already
    // listed.
    if (names && g_players == 0 && std::find(names->begin(), names->end(), name) == names->end())
        names->push_back(name);
}

void Record(const char* name)
{
    Note(g_names, name);
}

void RecordSet(const char* name)
{
    Note(g_sets, name);
}

}  // namespace

LookedUp::LookedUp()
{
    g_names = &names_;
    g_sets = &sets_;
    ScriptWidget::SetLookupHook(Record);
    ResourceList::SetLookupHook(RecordSet);
}

LookedUp::~LookedUp()
{
    ScriptWidget::SetLookupHook(nullptr);
    ResourceList::SetLookupHook(nullptr);
    g_names = nullptr;
    g_sets = nullptr;
}

std::vector<std::string> LookedUp::Under(ScriptWidget* root)
{
    // Keeps the FindByName calls below out of names_ while the loop reads it.
    PlayersLookup own;
    std::vector<std::string> under;
    for (const std::string& name : names_)
        if (root && name != root->GetName() && ScriptWidget::FindByName(root, name.c_str()))
            under.push_back(name);
    return under;
}

PlayersLookup::PlayersLookup()
{
    ++g_players;
}

PlayersLookup::~PlayersLookup()
{
    --g_players;
}
