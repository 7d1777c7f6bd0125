/*
 * Splits the saved-games store into records, and names byte spans of the store and of the options
 * file so that a sweep can change them one by one. The offsets in the options file come from the
 * game's own writers, run on defaults into memory files. The engine settings' length places the
 * player count, and one default PlayerRecord's length is the stride between players' slots.
 */
#include "saves_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/archive.h"
#include "engine/core/byte_order.h"
#include "engine/core/options_record.h"
#include "engine/core/pack_memory_file.h"
#include "engine/core/record_store.h"
#include "game/app/player_record.h"
#include "game/app/profile_store.h"

namespace {

const char* const kModes[] = {"adventure", "gauntlet"};

// The bytes the game's own writers give the engine's settings and one player's slot.
size_t SettingsBytes()
{
    // The settings' length is the file position after writing the defaults, or 0 if allocating or
    // writing fails.
    OptionsRecord engine;
    engine.SetDefaults();
    PackMemoryFile file;
    return file.Allocate(4096) && engine.Serialize(&file, true) ? static_cast<size_t>(file.Tell()) : 0;
}

size_t SlotBytes()
{
    PackMemoryFile file;
    if (!file.Allocate(4096))
        return 0;
    // The default record's written length is the slot size, or 0 when the archive reports a
    // failure.
    Archive archive(&file, true);
    PlayerRecord().Serialize(archive);
    return archive.Succeeded() ? static_cast<size_t>(file.Tell()) : 0;
}

}  // namespace

// Reads a little-endian word. It answers 0 where the four bytes would pass the end, so in a 6-byte
// string offset 2 is read but offset 3 gives 0.
int32_t Word(const std::string& bytes, size_t at)
{
    return at + 4 <= bytes.size() ? static_cast<int32_t>(ReadLe32(reinterpret_cast<const uint8_t*>(&bytes[at]))) : 0;
}

bool ReadStore(const std::string& store, std::vector<Record>* records, std::vector<Field>* fields)
{
    // The store holds a count, then one 8-byte entry per record (size, offset), then the records,
    // each a key, a name length, the name and its data.
    const int32_t count = Word(store, 0);
    if (store.size() < 4 || count < 0 || count > kMaxRecords || store.size() < 4 + 8 * static_cast<size_t>(count))
        return false;
    if (fields)
        fields->push_back({"the count of saved games", 0, 4, true});
    // Records start right after the table and must follow one another in table order. With count 2
    // the first starts at 20, and one with a 3-byte name and 10 bytes of data puts the next at
    // 20+8+3+10 = 41.
    size_t next = 4 + 8 * static_cast<size_t>(count);
    for (int32_t i = 0; i < count; ++i) {
        const size_t entry = 4 + 8 * static_cast<size_t>(i);
        const int32_t size = Word(store, entry);
        if (Word(store, entry + 4) != static_cast<int32_t>(next) || size < 0 || next + 8 > store.size())
            return false;
        Record record;
        record.key = Word(store, next);
        const int32_t length = Word(store, next + 4);
        if (length < 0 || length >= kMaxRecordName || next + 8 + length + size > store.size())
            return false;
        record.name = store.substr(next + 8, static_cast<size_t>(length));
        record.data = store.substr(next + 8 + length, static_cast<size_t>(size));
        if (fields) {
            const std::string game = "game " + std::to_string(i + 1) + "'s ";
            const size_t data = next + 8 + length;
            // Header spans lie before the data and always pass. A data word is kept only if it
            // lies within the record's first 16 data bytes, so a size of 6 keeps "screen" but
            // drops "level".
            for (const Field& field : {Field{game + "size", entry, 4, true}, Field{game + "offset", entry + 4, 4, true},
                                       Field{game + "key", next, 4, true, true}, Field{game + "name length", next + 4, 4, true},
                                       Field{game + "name", next + 8, static_cast<size_t>(length), true},
                                       Field{game + "screen", data, 4, true}, Field{game + "level", data + 4, 4, true},
                                       Field{game + "third word", data + 8, 4, true},
                                       Field{game + "fourth word", data + 12, 4, true}})
                if (field.at + field.size <= data + std::min<size_t>(16, static_cast<size_t>(size)))
                    fields->push_back(field);
        }
        records->push_back(record);
        next += 8 + static_cast<size_t>(length) + static_cast<size_t>(size);
    }
    // Bytes left after the last record fail the read.
    return next == store.size();
}

size_t PlayerCountAt()
{
    // The player count is the word 4 bytes past the settings' length.
    return SettingsBytes() + 4;
}

std::vector<Field> OptionFields(const std::string& options)
{
    const size_t slot = SlotBytes();
    const size_t count = PlayerCountAt();
    // The current player follows the count, and the first slot starts 8 bytes past the count.
    std::vector<Field> fields{{"the player count", count, 4, true, true}, {"the current player", count + 4, 4, true, true}};
    // A slot as PlayerRecord::Serialize writes it.
    const std::vector<Field> progress{
        {"stage", 0, 4, true, true},  {"score", 0, 4, false},       {"second word", 0, 4},
        {"lives", 0, 4},              {"frames", 0, 4, false},      {"combos", 0, 4, false},
        {"coins", 0, 4, false},       {"gap shots", 0, 4, false},   {"best combo", 0, 4, false},
        {"best chain", 0, 4, false},  {"temples shown", 0, 4, false}, {"gauntlet kind", 0, 4},
        {"gauntlet map", 0, 4},       {"random map", 0, 1},         {"recent maps", 0, kRecentMapCount, false},
        {"level up", 0, 1},           {"hole positions", 0, 16}};
    std::vector<Field> spans{{"name", 0, kPlayerNameBytes, false, true}, {"highest stage", 0, 1, false},
                             {"map ranks", 0, kMapRankCount, false},     {"first flag", 0, 1, false},
                             {"adventure won", 0, 1, false},             {"mode", 0, 4}};
    for (const char* mode : kModes)
        for (Field span : progress) {
            span.name = std::string(mode) + "'s " + span.name;
            spans.push_back(span);
        }
    spans.push_back({"id", 0, 4, true, true});
    // The span sizes must add up to the written slot, or the test fails. Each mode repeats the
    // progress spans under its own prefix.
    size_t laid = 0;
    for (const Field& span : spans)
        laid += span.size;
    EXPECT_EQ(laid, slot) << "the slot's fields as the profile writes them";
    const int32_t players = PlayersIn(options);
    for (int32_t i = 0; i < players; ++i) {
        // For a 300-byte slot with the count at 100, player 2 (i = 1) starts at 100+8+300 = 408.
        size_t at = count + 8 + slot * static_cast<size_t>(i);
        for (Field span : spans) {
            span.name = PlayerFieldName(i, span.name);
            span.at = at;
            span.slot = i;
            at += span.size;
            fields.push_back(span);
        }
    }
    return fields;
}

int PlayersIn(const std::string& options)
{
    // Clamped to 0 through kMaxPlayers, so an out-of-range count never lays spans past those
    // slots, and a short file gives 0.
    return std::clamp(Word(options, PlayerCountAt()), 0, kMaxPlayers);
}

std::string PlayerFieldName(int slot, const std::string& field)
{
    // Slots count from 0 and names from 1, so slot 0 gives "player 1's name".
    return "player " + std::to_string(slot + 1) + "'s " + field;
}
