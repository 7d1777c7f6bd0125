/*
 * Turns a comma-separated language file held in memory into a table of texts for one language.
 * Load reads the file through the application's pack memory file and keeps only its first two
 * rows: from column 2 on, row 0 gives the language names and row 1 their labels. SelectLanguage
 * opens the same file again by the name Load remembered and parses every row after the first.
 * Column 1 becomes the key, and the column whose header equals the chosen name becomes the text;
 * the new entry array replaces the old one only when the whole parse succeeds. Lookups hash the
 * key and scan from the last entry, and SelectLanguage refuses until a Load has succeeded.
 */
#include "engine/ui/string_table.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/core/application.h"
#include "engine/core/hash_name.h"
#include "engine/core/pack_memory_file.h"
#include "engine/core/text_builder.h"

namespace {

// The cells of the language file, one at a time. Bytes are taken as they stand: the file is in
// the engine's 8-bit encoding.
class CsvScanner {
public:
    // kCell is a cell ended by a comma, kRowEnd one ended by LF, kEnd the data running out with
    // the pending cell still in Cell(), and kNoMemory a failed append.
    enum Event { kCell, kRowEnd, kEnd, kNoMemory };

    CsvScanner(const char* data, int32_t size) : data_(data), size_(size)
    {
        // A NUL ends the data early.
        const void* nul = size > 0 ? memchr(data, 0, static_cast<size_t>(size)) : nullptr;
        // A size of 0 or less skips the search. Otherwise size_ becomes the offset of the first
        // NUL, so "ab\0cd" of size 5 is scanned as size 2.
        if (nul)
            size_ = static_cast<int32_t>(static_cast<const char*>(nul) - data);
    }

    // The next cell end: by ",", by LF, or by the end of the data (the pending cell stays in Cell).
    Event Next()
    {
        // Each call starts a new cell, so Cell() holds one cell only until the next call.
        cell_.Clear();
        // Inside quotes, commas and LFs are kept as text instead of ending the cell.
        bool quoted = false;
        while (pos_ < size_) {
            char c = data_[pos_++];
            if (quoted) {
                if (c == '"') {
                    // A doubled quote inside quotes gives one literal quote, so "a""b" reads as
                    // a"b.
                    if (pos_ < size_ && data_[pos_] == '"') {
                        ++pos_;
                        if (!cell_.Append('"'))
                            return kNoMemory;
                    } else {
                        // A single quote closes the quoted part, and what follows is appended
                        // unquoted, so "ab"cd reads as abcd.
                        quoted = false;
                    }
                } else if (!cell_.Append(c)) {
                    return kNoMemory;
                }
                continue;
            }
            if (c == '\n')
                return kRowEnd;
            // A CR outside quotes is dropped, so CR LF endings act as LF; inside quotes it is
            // kept.
            if (c == '\r')
                continue;
            if (c == ',')
                return kCell;
            // A quote opens a quoted part only as the first character of a cell; elsewhere it is
            // kept as text.
            if (c == '"' && cell_.Length() == 0) {
                quoted = true;
                continue;
            }
            if (!cell_.Append(c))
                return kNoMemory;
        }
        // This is also returned when the pending cell is empty, as after a final LF.
        return kEnd;
    }

    const char* Cell() const { return cell_.CStr(); }

private:
    const char* data_;
    int32_t size_;
    int32_t pos_ = 0;
    TextBuilder cell_;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Trimmed of blanks and tabs at both ends, with backslash-n as CR LF and backslash-t as TAB.
bool CleanCell(const char* cell, TextBuilder& out)
{
    // Blanks are trimmed before escapes are read, so "  a\\nb " becomes a, CR LF, b. A backslash
    // followed by any other character, or standing last, is copied as it is. False comes only from
    // a failed append.
    out.Clear();
    size_t start = 0, end = strlen(cell);
    while (start < end && IsBlank(cell[start]))
        ++start;
    while (end > start && IsBlank(cell[end - 1]))
        --end;
    for (size_t i = start; i < end; ++i) {
        bool ok;
        if (cell[i] == '\\' && i + 1 < end && cell[i + 1] == 'n') {
            ok = out.Append("\r\n", 2);
            ++i;
        } else if (cell[i] == '\\' && i + 1 < end && cell[i + 1] == 't') {
            ok = out.Append('\t');
            ++i;
        } else {
            ok = out.Append(cell[i]);
        }
        if (!ok)
            return false;
    }
    return true;
}

// An in-memory stream is taken to be a PackMemoryFile whose buffer holds the whole data; anything
// else yields null, which the readers treat as failure.
const char* BufferOf(Stream* stream)
{
    if (!stream || !stream->IsInMemory())
        return nullptr;
    return static_cast<const char*>(static_cast<PackMemoryFile*>(stream)->GetBuffer());
}

bool AddString(PtrArray& list, const char* text)
{
    // The unique_ptr owns the string until the list has taken it, so a failed Add still deletes
    // it.
    std::unique_ptr<String> s(new (std::nothrow) String(text));
    if (!s || !list.Add(s.get()))
        return false;
    s.release();
    return true;
}

bool AddEntry(PtrArray* entries, const char* key, const char* text)
{
    std::unique_ptr<StringEntry> entry(new (std::nothrow) StringEntry);
    if (!entry)
        return false;
    entry->key.Assign(key);
    entry->text.Assign(text);
    // Empty keys and texts are allowed. A non-empty source that leaves an empty String is treated
    // as a failed allocation.
    if ((*key && entry->key.IsEmpty()) || (*text && entry->text.IsEmpty()) || !entries->Add(entry.get()))
        return false;
    entry.release();
    return true;
}

}  // namespace

StringTable::StringTable(Application* application) : application_(application)
{
    // If this allocation fails, entries_ stays null, which DeleteEntries, FindRow and
    // GetEntryCount all accept.
    entries_ = new (std::nothrow) PtrArray(1);
}

StringTable::~StringTable()
{
    // Each array owns its elements, so these are deleted before the arrays are emptied or freed.
    DeleteEntries(entries_);
    delete entries_;
    DeleteStrings(languages_);
    DeleteStrings(labels_);
}

void StringTable::DeleteEntries(PtrArray* entries)
{
    if (!entries)
        return;
    for (int i = 0; i < entries->Count(); ++i)
        delete static_cast<StringEntry*>(entries->At(i));
    entries->Clear();
}

void StringTable::DeleteStrings(PtrArray& strings)
{
    for (int i = 0; i < strings.Count(); ++i)
        delete static_cast<String*>(strings.At(i));
    strings.Clear();
}

LoadResult StringTable::Load(const char* fileName, int growStep)
{
    // The step is clamped to at least 1 and used later by ParseEntries.
    growStep_ = growStep > 0 ? growStep : 1;
    if (!application_ || !fileName)
        return LoadResult::Failed(fileName, "no application to read it");
    std::unique_ptr<PackMemoryFile> file(application_->CreatePackMemoryFile());
    if (!file)
        return LoadResult::Failed(fileName, "no memory left");
    LoadResult why = file->Load(application_, fileName);
    // The header is read only after the file loaded, and a failed read becomes a refusal naming
    // the file.
    if (why.ok() && !ReadHeaderRows(file.get()))
        why = file->Refused("no memory left");
    shownName_.Assign(file->GetShownName());
    // fileName_ is set only on success, and SelectLanguage refuses while it is empty.
    if (why.ok())
        fileName_.Assign(fileName);
    return why;
}

bool StringTable::ReadHeaderRows(Stream* stream)
{
    const char* data = BufferOf(stream);
    if (!data)
        return false;
    CsvScanner scanner(data, stream->GetSize());
    int row = 0, column = 1;
    for (;;) {
        CsvScanner::Event event = scanner.Next();
        if (event == CsvScanner::kNoMemory)
            return false;
        if (event == CsvScanner::kEnd)
            return true;
        // The cell ending a row is added too, skipping column 1. For example,
        // "key,English,Deutsch" followed by LF gives languages_ English and Deutsch.
        if (column >= 2 && !AddString(row == 0 ? languages_ : labels_, scanner.Cell()))
            return false;
        if (event == CsvScanner::kCell) {
            ++column;
        } else {
            // Reading stops at the end of the second row, and the text rows are left unread.
            if (++row == 2)
                return true;
            column = 1;
        }
    }
}

bool StringTable::SelectLanguage(int index)
{
    if (index < 0 || index >= languages_.Count())
        return false;
    const auto* name = static_cast<const String*>(languages_.At(index));
    if (name->IsEmpty() || fileName_.IsEmpty())
        return false;
    if (!ReloadEntries(name->CStr()))
        return false;
    // current_ changes only after the texts loaded, so a failure keeps the previous index.
    current_ = index;
    return true;
}

bool StringTable::ReloadEntries(const char* languageName)
{
    if (!application_)
        return false;
    std::unique_ptr<PackMemoryFile> file(application_->CreatePackMemoryFile());
    if (!file)
        return false;
    // The file object is destroyed on return, whether or not parsing succeeded.
    return file->Open(application_, fileName_.CStr(), kStreamRead) && ParseEntries(file.get(), languageName);
}

bool StringTable::ParseEntries(Stream* stream, const char* languageName)
{
    // The new array is built aside, and the old one is freed only once it is complete.
    auto* entries = new (std::nothrow) PtrArray(growStep_);
    if (!entries)
        return false;
    if (!ParseEntriesInto(entries, stream, languageName)) {
        DeleteEntries(entries);
        delete entries;
        return false;
    }
    DeleteEntries(entries_);
    delete entries_;
    entries_ = entries;
    return true;
}

bool StringTable::ParseEntriesInto(PtrArray* entries, Stream* stream, const char* languageName)
{
    const char* data = BufferOf(stream);
    if (!data || !languageName)
        return false;
    CsvScanner scanner(data, stream->GetSize());
    TextBuilder key, text, cleaned;
    int selected = 0, column = 1;
    bool firstRow = true;
    for (;;) {
        CsvScanner::Event event = scanner.Next();
        if (event == CsvScanner::kNoMemory)
            return false;
        if (firstRow) {
            // Each header cell from column 2 on is compared, so the last matching column wins.
            // With no match, selected stays 0, no column equals it, and every text stays empty.
            if (column >= 2 && !strcmp(scanner.Cell(), languageName))
                selected = column;
        } else if (column == 1 || column == selected) {
            if (!CleanCell(scanner.Cell(), cleaned))
                return false;
            TextBuilder& target = column == 1 ? key : text;
            target.Clear();
            if (!target.Append(cleaned.CStr(), cleaned.Length()))
                return false;
        }
        if (event == CsvScanner::kCell) {
            ++column;
            continue;
        }
        if (event == CsvScanner::kEnd) {
            // The last row needs no LF; after a final LF this adds an empty entry no lookup finds.
            if (!firstRow && !AddEntry(entries, key.CStr(), text.CStr()))
                return false;
            break;
        }
        // A row whose key trims to empty, such as a blank line, adds no entry.
        if (!firstRow && key.Length() > 0 && !AddEntry(entries, key.CStr(), text.CStr()))
            return false;
        // Both are cleared at every row end, so a row shorter than the selected column gets an
        // empty text.
        key.Clear();
        text.Clear();
        firstRow = false;
        column = 1;
    }
    // Hashes are set after all rows are read. Empty keys keep hash 0, which FindRow never searches
    // for.
    for (int i = 0; i < entries->Count(); ++i) {
        auto* entry = static_cast<StringEntry*>(entries->At(i));
        if (!entry->key.IsEmpty())
            entry->hash = HashName(entry->key.CStr());
    }
    return true;
}

String& StringTable::GetLanguageName(String& out, int index) const
{
    const auto* name = static_cast<const String*>(languages_.Get(index));
    return out = name ? *name : String();
}

String& StringTable::GetLanguageLabel(String& out, int index) const
{
    const auto* label = static_cast<const String*>(labels_.Get(index));
    return out = label ? *label : String();
}

// Later rows win, so duplicate keys resolve to the row nearest the end of the file.
int StringTable::FindRow(const char* key) const
{
    if (!key || !entries_)
        return -1;
    uint32_t hash = HashName(key);
    // A key whose hash is 0 is treated as absent.
    if (hash == 0)
        return -1;
    for (int i = entries_->Count() - 1; i >= 0; --i) {
        const StringEntry* entry = EntryAt(i);
        if (entry->hash == hash && entry->key.Equals(key))
            return i;
    }
    // A second pass matches on the key text alone, ignoring the stored hash.
    for (int i = entries_->Count() - 1; i >= 0; --i) {
        if (EntryAt(i)->key.Equals(key))
            return i;
    }
    return -1;
}

LoadResult StringTable::Require(String& out, const char* key) const
{
    int row = FindRow(key);
    // out is always assigned, and is empty when the key is missing.
    out = row >= 0 ? EntryAt(row)->text : String();
    if (row >= 0)
        return LoadResult();
    char reason[120];
    // snprintf cuts the reason to fit 120 bytes, and a null key is shown as empty quotes.
    snprintf(reason, sizeof reason, "damaged: it holds no text \"%s\"", key ? key : "");
    return Refused(reason);
}

String& StringTable::Lookup(String& out, const char* key) const
{
    int row = FindRow(key);
    // This works whether or not a language is selected; before one is, the entry array is empty
    // and out is empty.
    return out = row >= 0 ? EntryAt(row)->text : String();
}

const char* StringTable::Find(const char* key) const
{
    int row = current_ >= 0 ? FindRow(key) : -1;
    const char* text = row >= 0 ? EntryAt(row)->text.CStr() : nullptr;
    // An empty text counts as absent. The pointer stays valid only until the next successful
    // SelectLanguage replaces the entries.
    return text && *text ? text : nullptr;
}

String& StringTable::LookupOffset(String& out, const char* key, int offset) const
{
    int row = FindRow(key);
    // Only targets inside the array pass. For row 5 of 10 entries, offsets -5 through 4 are
    // accepted. A missing key also gives -1 before entries_ is used.
    if (row < 0 || offset < -row || offset >= entries_->Count() - row)
        return out = String();
    return out = EntryAt(row + offset)->text;
}
