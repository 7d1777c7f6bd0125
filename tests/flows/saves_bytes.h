#pragma once
// The saves' bytes as the saves' sweep reads and changes them: the records of saveresume.dat as
// its reader takes them, and the named runs (fields) of both files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// global.opt and saveresume.dat, byte for byte.
struct Saves {
    std::string options, store;
};

struct Field {
    std::string name;
    size_t at, size;
    bool consulted = true;  // read by the start or by a Continue; the others are counts and names shown
    bool keys = false;      // what a player's saved games are keyed and matched by
    int slot = -1;          // the player's index, for a field of a player's slot
};

// The little-endian word at `at`; 0 where the bytes end first.
int32_t Word(const std::string& bytes, size_t at);

// A record of the store as its reader takes it.
struct Record {
    int32_t key = 0;
    std::string name, data;
    bool operator==(const Record& other) const = default;
};

// The store's records in order: its count, each record's size and offset, then each record's key,
// name length, name and data, tiled to the file's end; false for a store that does not read so.
// With fields, the runs of each record's head and of its first 16 bytes of data are added.
bool ReadStore(const std::string& store, std::vector<Record>* records, std::vector<Field>* fields = nullptr);

// Where global.opt's player count lies: the engine's settings come first, then the game block's
// version word, count and current player, then the slots.
size_t PlayerCountAt();
// global.opt's player count, current player and the slots of the players in use.
std::vector<Field> OptionFields(const std::string& options);
// The name OptionFields gives a field of the slot of the player of the index.
std::string PlayerFieldName(int slot, const std::string& field);
// The players' count in global.opt, held to the profile's bounds.
int PlayersIn(const std::string& options);
