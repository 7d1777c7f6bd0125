/*
 * Keeps the owned, growable list of declared sprite sets, found by name hash and then by full
 * name. AddSpriteSet builds each entry and Append hands it to the list. NoteScript records which
 * scripts filled the list, so Require can name them when a set is missing. Clear deletes entries
 * with atlas data last.
 */
#include "engine/graphics/resource_list.h"

#include <cstdio>
#include <memory>
#include <new>

#include "engine/core/hash_name.h"
#include "engine/graphics/resource_entry.h"

ResourceList::ResourceList(Application* app, int growStep) : application_(app), entries_(growStep) {}

ResourceList::~ResourceList()
{
    Clear();
}

bool ResourceList::Append(ResourceEntry* entry)
{
    return entry && entries_.Add(entry);
}

void ResourceList::RemoveAt(int index)
{
    if (index < 0 || index >= entries_.Count())
        return;
    // The entry is deleted before its pointer leaves the list, since the list owns it; an
    // out-of-range index does nothing.
    delete Get(index);
    entries_.RemoveAt(index);
}

namespace {

void (*g_lookupHook)(const char* name) = nullptr;

}  // namespace

void ResourceList::SetLookupHook(void (*hook)(const char* name))
{
    g_lookupHook = hook;
}

ResourceEntry* ResourceList::FindByName(const char* name) const
{
    if (!name)
        return nullptr;
    // The hook hears every non-null name, before the search and whether or not the name is found.
    if (g_lookupHook)
        g_lookupHook(name);
    // Names are compared only where the int32_t hash agrees with an entry's stored hash.
    int32_t hash = static_cast<int32_t>(HashName(name));
    for (int i = 0; i < entries_.Count(); ++i) {
        ResourceEntry* entry = Get(i);
        if (entry->GetNameHash() == hash && entry->GetName().Equals(name))
            return entry;
    }
    return nullptr;
}

LoadedValue<ResourceEntry*> ResourceList::Require(const char* name) const
{
    ResourceEntry* entry = FindByName(name);
    // A list no script filled has no file to answer for what it lacks.
    if (entry || scripts_.Length() == 0)
        return {entry, LoadResult()};
    // snprintf cuts a name too long for the 120 bytes, and a null name shows as empty quotes.
    char reason[120];
    snprintf(reason, sizeof reason, "damaged: the sprite set \"%s\" is not declared", name ? name : "");
    return {nullptr, LoadResult::Failed(scripts_.CStr(), reason)};
}

void ResourceList::NoteScript(const char* shownName)
{
    if (!shownName || !*shownName)
        return;
    // Joins names with " or ": after "a.txt" and "b.txt" the field holds "a.txt or b.txt". Each
    // Concat reads from the copy in joined, not from scripts_, which it writes.
    LongString joined(scripts_.Length() ? scripts_.CStr() : "");
    LongString::Concat(scripts_, joined, LongString(scripts_.Length() ? " or " : ""));
    joined = scripts_;
    LongString::Concat(scripts_, joined, LongString(shownName));
}

void ResourceList::Clear()
{
    // The first pass deletes and removes sets without atlas data, advancing i only past a kept
    // entry.
    for (int i = 0; i < entries_.Count();) {
        ResourceEntry* entry = Get(i);
        if (entry->HasAtlasData()) {
            ++i;
            continue;
        }
        delete entry;
        entries_.RemoveAt(i);
    }
    // What remains, all with atlas data, is deleted next, and then the storage goes.
    for (int i = 0; i < entries_.Count(); ++i)
        delete Get(i);
    entries_.FreeStorage();
}

bool ResourceList::AddSpriteSet(int kind, const char* name, const char* file, const char* afile, int count,
                                int columnsOrFirst, bool removeRgbaIn3d, bool force8888Texture)
{
    // The unique_ptr deletes the entry on any early return; release, reached only after Append
    // succeeds, leaves it to the list.
    std::unique_ptr<ResourceEntry> entry(new (std::nothrow) ResourceEntry());
    if (!entry)
        return false;
    entry->SetDeclaration(application_, kind, file, afile, count, columnsOrFirst);
    entry->SetName(name);
    entry->SetScriptFlags(removeRgbaIn3d, force8888Texture);
    if (!Append(entry.get()))
        return false;
    entry.release();
    return true;
}

bool ResourceList::AddSpriteSetSingle(const char* name, const char* file, const char* afile, int count,
                                      int columns, bool removeRgbaIn3d, bool force8888Texture)
{
    return AddSpriteSet(kSpriteSingle, name, file, afile, count, columns, removeRgbaIn3d, force8888Texture);
}

bool ResourceList::AddSpriteSetMulti(const char* name, const char* file, const char* afile, int count, int first,
                                     bool removeRgbaIn3d, bool force8888Texture)
{
    return AddSpriteSet(kSpriteMulti, name, file, afile, count, first, removeRgbaIn3d, force8888Texture);
}

bool ResourceList::AddSpriteSetMultiOptional(const char* name, const char* file, const char* afile, int count,
                                             int first, bool removeRgbaIn3d, bool force8888Texture)
{
    return AddSpriteSet(kSpriteMultiOptional, name, file, afile, count, first, removeRgbaIn3d, force8888Texture);
}

bool ResourceList::AddSpriteSetCommonAlpha(const char* name, const char* file, const char* afile, int count,
                                           int columns, bool removeRgbaIn3d, bool force8888Texture)
{
    return AddSpriteSet(kSpriteCommonAlpha, name, file, afile, count, columns, removeRgbaIn3d, force8888Texture);
}
