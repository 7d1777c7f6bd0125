#pragma once
// The tests' way to the store of saved games behind the game's own judgement: they lay records the
// game would never write, and read back what it wrote.
#include "game/app/game_app.h"

struct ResumeStoreSeam {
    static SaveFileHolder* Of(GameApp& app) { return app.resumeStore_; }
};
