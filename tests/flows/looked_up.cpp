#include "flows/looked_up.h"

#include <algorithm>

#include "engine/ui/script_widget.h"

namespace {

std::vector<std::string>* g_names = nullptr;
int g_players = 0;

void Record(const char* name)
{
    if (g_names && g_players == 0 && std::find(g_names->begin(), g_names->end(), name) == g_names->end())
        g_names->push_back(name);
}

}  // namespace

LookedUp::LookedUp()
{
    g_names = &names_;
    ScriptWidget::SetLookupHook(Record);
}

LookedUp::~LookedUp()
{
    ScriptWidget::SetLookupHook(nullptr);
    g_names = nullptr;
}

std::vector<std::string> LookedUp::Under(ScriptWidget* root)
{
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
