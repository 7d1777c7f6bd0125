/*
 * Loads and saves the settings file global.opt in the save folder, in the form UsesArchiveForm
 * chooses. One form is an archive stream with a version word and a closing text; the other is a
 * fixed 192-byte block framed by APPS and APPE, optionally followed by a derived block framed by
 * DRVS and DRVE. Every load goes through ReadFile, which reads the whole file into memory under a
 * size cap, clears the notes and runs the reader. Refuse and RefuseWith keep the first refusal,
 * which becomes the LoadResult's reason, and out-of-range values are clamped with the first one
 * noted. Saves build the file in memory and write it to disk only once that succeeds.
 */
#include "engine/core/options_record.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/application.h"
#include "engine/core/archive.h"
#include "engine/core/byte_order.h"
#include "engine/core/engine_keys.h"
#include "engine/core/pack_memory_file.h"
#include "engine/core/strings.h"
#include "platform/keys.h"

namespace {

// Memory reserved for a save; both forms are built in it before the disk is touched.
constexpr int32_t kSaveCapacity = 15000;
// The raw layout ends with the APPE tag at offset 188, four bytes long.
constexpr int32_t kRawBlockSize = 192;
// Far above any real settings file; a larger one is refused before it is read.
constexpr int32_t kMaxFileSize = 1 << 20;
const char kFileName[] = "global.opt";
constexpr int32_t kVolumeLowest = 0;
constexpr int32_t kVolumeHighest = 100;
const char kClosingText[] = "BasicDataEnd";

// False without an application, which readers turn into an unmade result and savers into a plain
// failure.
bool OptionsPath(Application* application, String& path)
{
    if (!application)
        return false;
    path = OptionsRecord::FilePath(application);
    return true;
}

// Keeps the words and the formatted detail as the first note of a kind; false when one is kept.
bool KeepFirstNote(char* words, size_t wordsSize, char* detail, size_t detailSize, const char* said,
                   const char* format, va_list args)
{
    // Only the first note is kept: a later call, or one with null or empty words, leaves both
    // buffers and the arguments untouched.
    if (words[0] || !said || !*said)
        return false;
    snprintf(words, wordsSize, "%s", said);
    vsnprintf(detail, detailSize, format, args);
    return true;
}

}  // namespace

String OptionsRecord::FilePath(Application* application)
{
    String path;
    if (application)
        String::Concat(path, application->GetSaveDirectory(), String(kFileName));
    return path;
}

uint32_t MakeFourCC(const char* text)
{
    if (!text)
        return 0;
    uint32_t word = 0;
    // The first character goes in the lowest byte, so WriteLe32 puts the characters on disk in
    // text order. A shorter text leaves the upper bytes zero, and null gives zero.
    for (int i = 0; i < 4 && text[i]; ++i)
        word |= static_cast<uint32_t>(static_cast<uint8_t>(text[i])) << (8 * i);
    return word;
}

OptionsRecord::OptionsRecord() = default;

OptionsRecord::~OptionsRecord() = default;

void OptionsRecord::SetDefaultKeys()
{
    // Paired in order with the keys from kKeyLeft to kKeyAction.
    static const int32_t codes[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_RETURN};
    for (int key = kKeyLeft; key <= kKeyAction; ++key) {
        keyCodes[key] = codes[key - kKeyLeft];
        keyFlags[key] = 0;
    }
}

void OptionsRecord::SetDefaults()
{
    // Every entry, so nothing a damaged file left half-read survives.
    memset(keyCodes, 0, sizeof keyCodes);
    memset(keyFlags, 0, sizeof keyFlags);
    soundOn = true;
    soundVolume = 50;
    musicOn = true;
    musicVolume = 50;
    mute = false;
    rotation = 0;
    version = 1;
    // Notes from an earlier load are cleared as well.
    tolerated_[0] = 0;
    toleratedDetail_[0] = 0;
    SetDefaultKeys();
}

bool OptionsRecord::NoteTolerated(const char* setting, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    bool first = KeepFirstNote(tolerated_, sizeof tolerated_, toleratedDetail_, sizeof toleratedDetail_, setting,
                               format, args);
    va_end(args);
    return first;
}

bool OptionsRecord::Refuse(const char* format, ...)
{
    // Keeps only the first refusal, and always gives false so that a reader can return it
    // directly.
    if (!refusal_[0] && format) {
        va_list args;
        va_start(args, format);
        vsnprintf(refusal_, sizeof refusal_, format, args);
        va_end(args);
    }
    return false;
}

bool OptionsRecord::RefuseWith(const char* reason, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    KeepFirstNote(refusal_, sizeof refusal_, refusalDetail_, sizeof refusalDetail_, reason, format, args);
    va_end(args);
    return false;
}

void OptionsRecord::NoteLooseFlag(const Archive& archive)
{
    // A flag byte other than 0 or 1 was read as true; the archive gives its offset, which is
    // negative when there was none.
    if (archive.LooseFlagAt() >= 0)
        NoteTolerated("an on-or-off setting", "the flag byte at offset %d is %d, read as 1",
                      static_cast<int>(archive.LooseFlagAt()),
                      archive.LooseFlagByte());
}

void OptionsRecord::CheckLoadedValues()
{
    // Clamps into 0..100 and notes a change: 150 becomes 100, with a detail naming both values,
    // though only the first note of the load is kept.
    auto volume = [this](int32_t& value, const char* what) {
        const int32_t held = std::clamp(value, kVolumeLowest, kVolumeHighest);
        if (held != value)
            NoteTolerated(what, "%s %d is outside %d..%d, taken as %d", what, static_cast<int>(value),
                          static_cast<int>(kVolumeLowest), static_cast<int>(kVolumeHighest), static_cast<int>(held));
        value = held;
    };
    volume(soundVolume, "the sound volume");
    volume(musicVolume, "the music volume");
    // Any other word would make every start fail on the rotation.
    if (rotation != -2 && rotation != 0 && rotation != 1 && rotation != 2) {
        NoteTolerated("the screen rotation", "the screen rotation %d is none of -2, 0, 1, 2, taken as automatic",
                      static_cast<int>(rotation));
        rotation = -2;
    }
}

bool OptionsRecord::Serialize(Stream* stream, bool saving)
{
    ArchiveContext archive;
    archive.Init(stream, saving);
    // A save always writes version 1, whatever a load left behind.
    if (saving)
        version = 1;
    archive.SerializeInt32(version);
    // Written as 1 and never compared: another value is only said.
    if (!saving && version != 1)
        NoteTolerated("the file's version", "the version word is %u, not 1", version);
    archive.SerializeBool(soundOn);
    archive.SerializeValue(soundVolume);
    archive.SerializeBool(musicOn);
    archive.SerializeValue(musicVolume);
    archive.SerializeBool(mute);
    archive.SerializeValue(rotation);
    for (int i = 0; i < 32; ++i) {
        archive.SerializeValue(keyCodes[i]);
        // The flag goes through a bool, so any nonzero stored flag is written as 1 and a loaded
        // one becomes 0 or 1.
        bool flag = keyFlags[i] != 0;
        archive.SerializeBool(flag);
        keyFlags[i] = flag ? 1 : 0;
    }
    if (saving) {
        String text(kClosingText);
        archive.SerializeString(text);
        return archive.Succeeded();
    }
    // The closing text is whole when the file holds its length word and its characters.
    const int32_t closing = static_cast<int32_t>(4 + sizeof kClosingText - 1);
    // Measured before the string is read, because reading moves the position; a file found short
    // is refused as cut short rather than damaged.
    const bool cut = archive.GetShortfall() > 0 || !stream || stream->GetSize() - stream->Tell() < closing;
    String text;
    archive.SerializeString(text);
    if (cut)
        return Refuse("cut short");
    if (!archive.Succeeded() || !text.Equals(kClosingText))
        return RefuseWith("damaged: its settings do not end where they should", "they do not end in %s", kClosingText);
    // Notes are made only for a file that was read whole.
    NoteLooseFlag(archive);
    CheckLoadedValues();
    return true;
}

// The base class has no derived contents; HasDerivedBlock decides whether this block's frame is
// written or expected.
bool OptionsRecord::SerializeDerivedRaw(Stream*, bool)
{
    return true;
}

bool OptionsRecord::WriteRaw(Stream* stream)
{
    if (!stream)
        return false;
    // Field by field with zero padding, in the layout the raw file has always had.
    uint8_t block[kRawBlockSize] = {};
    WriteLe32(block, MakeFourCC("APPS"));
    block[4] = soundOn ? 1 : 0;
    WriteLe32(block + 8, static_cast<uint32_t>(soundVolume));
    block[12] = musicOn ? 1 : 0;
    WriteLe32(block + 16, static_cast<uint32_t>(musicVolume));
    block[20] = mute ? 1 : 0;
    for (int i = 0; i < 32; ++i)
        WriteLe32(block + 24 + 4 * i, static_cast<uint32_t>(keyCodes[i]));
    // The 32 flags are copied as raw bytes into 152..183, and the rotation follows at 184.
    memcpy(block + 152, keyFlags, 32);
    WriteLe32(block + 184, static_cast<uint32_t>(rotation));
    WriteLe32(block + 188, MakeFourCC("APPE"));
    if (stream->Write(block, kRawBlockSize) != kRawBlockSize)
        return false;
    if (!HasDerivedBlock())
        return true;
    // Stops at the first step that fails and writes nothing after it.
    return stream->WriteUInt32(MakeFourCC("DRVS")) == 4 && SerializeDerivedRaw(stream, true) &&
           stream->WriteUInt32(MakeFourCC("DRVE")) == 4;
}

bool OptionsRecord::ReadRaw(Stream* stream)
{
    if (!stream)
        return false;
    uint8_t block[kRawBlockSize];
    if (stream->Read(block, kRawBlockSize) != kRawBlockSize)
        return Refuse("cut short");
    // Both tags are checked before any field is taken, so a foreign file changes nothing.
    if (ReadLe32(block) != MakeFourCC("APPS") || ReadLe32(block + 188) != MakeFourCC("APPE"))
        return RefuseWith("damaged: its settings are not where they should be", "they are not framed by APPS and APPE");
    soundOn = block[4] != 0;
    soundVolume = static_cast<int32_t>(ReadLe32(block + 8));
    musicOn = block[12] != 0;
    musicVolume = static_cast<int32_t>(ReadLe32(block + 16));
    mute = block[20] != 0;
    for (int i = 0; i < 32; ++i)
        keyCodes[i] = static_cast<int32_t>(ReadLe32(block + 24 + 4 * i));
    // Flags are taken as raw bytes, each value kept as read.
    memcpy(keyFlags, block + 152, 32);
    rotation = static_cast<int32_t>(ReadLe32(block + 184));
    // Values are checked before the derived block is read, and that block may still refuse the
    // load.
    CheckLoadedValues();
    if (!HasDerivedBlock())
        return true;
    uint32_t tag = 0;
    if (stream->ReadUInt32(&tag) != 4 || tag != MakeFourCC("DRVS") || !SerializeDerivedRaw(stream, false))
        return RefuseWith("damaged, or cut short", "its own block is not framed by DRVS");
    tag = 0;
    if (stream->ReadUInt32(&tag) != 4 || tag != MakeFourCC("DRVE"))
        return RefuseWith("damaged, or cut short", "its own block does not end in DRVE");
    return true;
}

LoadResult OptionsRecord::Load(Application* application)
{
    if (UsesArchiveForm())
        return LoadSerialized(application);
    return ReadFile(application, [this](PackMemoryFile& file) { return ReadRaw(&file); });
}

LoadResult OptionsRecord::ReadFile(Application* application, const std::function<bool(PackMemoryFile&)>& read)
{
    String path;
    // Without a save folder nothing is read, and the result names the file.
    if (!OptionsPath(application, path))
        return LoadResult::Unmade(kFileName, "no save folder");
    PackMemoryFile file;
    // A file larger than kMaxFileSize is refused unread; any read failure is handed back as it
    // came.
    LoadResult why = file.ReadFromDisk(application, path.CStr(), kStreamRead, kMaxFileSize);
    if (why.failed())
        return why;
    // Cleared only once the file is in memory, so each reader starts without the last load's
    // refusal.
    refusal_[0] = 0;
    refusalDetail_[0] = 0;
    tolerated_[0] = 0;
    toleratedDetail_[0] = 0;
    if (read(file))
        return LoadResult();
    // A reader that gave false without refusing, as with a null stream, is reported as damaged;
    // the detail stays empty unless RefuseWith set it.
    return LoadResult::Failed(path.CStr(), refusal_[0] ? refusal_ : "damaged", refusalDetail_);
}

bool OptionsRecord::Save(Application* application)
{
    if (UsesArchiveForm())
        return SaveSerialized(application);
    String path;
    if (!OptionsPath(application, path))
        return false;
    PackMemoryFile file;
    // Nothing reaches the disk unless the whole block was built in memory.
    return file.Allocate(kSaveCapacity) && WriteRaw(&file) && file.SaveToFile(application, path.CStr());
}

LoadResult OptionsRecord::LoadSerialized(Application* application)
{
    return ReadFile(application, [this](PackMemoryFile& file) { return Serialize(&file, false); });
}

bool OptionsRecord::SaveSerialized(Application* application)
{
    String path;
    if (!OptionsPath(application, path))
        return false;
    PackMemoryFile file;
    // As with the raw form, the file is written to disk only after serializing into memory
    // succeeded.
    if (!file.Allocate(kSaveCapacity) || !Serialize(&file, true))
        return false;
    return file.SaveToFile(application, path.CStr());
}
