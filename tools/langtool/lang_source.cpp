/*
 * Reads the language source line by line into a LangSource, turning every label and text from
 * UTF-8 into Windows-1252, then checks the whole table. ReadLangSource keeps a pointer to the row
 * opened by the last [KEY] line. Each text line fills one slot of that row, chosen by where its
 * language code stands among the language lines. CheckRows runs once every line is read: keys must
 * be unique, every language needs a text, printf arguments must match the first language's, and
 * numbered families must run unbroken. WriteCsv then writes the checked table out.
 */
#include "tools/langtool/lang_source.h"

#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "tools/common/cp1252.h"
#include "tools/common/source_error.h"
#include "tools/common/text_file.h"

namespace langtool {

namespace {

// Converts one text into out. On failure the message names the character the converter reports in
// bad, or says malformed UTF-8 when bad stays zero, and the result of SourceError is returned so
// callers can pass it straight back.
bool ToCp1252(const std::string& path, int line, const std::string& utf8, std::string& out)
{
    unsigned bad = 0;
    if (cp1252::FromUtf8(utf8, out, bad))
        return true;
    char message[96];
    if (bad)
        std::snprintf(message, sizeof message, "character U+%04X is not in Windows-1252", bad);
    else
        std::snprintf(message, sizeof message, "malformed UTF-8");
    return SourceError(path, line, message);
}

// "STR_TIPS_12" -> prefix "STR_TIPS_", number 12; false for a key that ends in no number.
bool SplitNumbered(const std::string& key, std::string& prefix, int& number)
{
    size_t end = key.size();
    size_t start = end;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(key[start - 1])))
        --start;
    // Rejects a key with no trailing digits, a key of digits only, digits not preceded by '_', or
    // more than six digits, which keeps std::stoi within int range; "STR_TIPS_007" passes with
    // number 7.
    if (start == end || start == 0 || key[start - 1] != '_' || end - start > 6)
        return false;
    prefix = key.substr(0, start);
    number = std::stoi(key.substr(start));
    return true;
}

bool CheckRows(const std::string& path, const LangSource& source)
{
    std::map<std::string, int> seen;
    std::map<std::string, int> families;  // prefix -> last number
    // A numbered key with no first member anywhere is read by its own key, not by offset.
    std::set<std::string> firsts;
    // First pass: collect every prefix that has a member numbered 1, because only those families
    // are checked for order below; a lone "STR_X_2" with no "STR_X_1" is skipped.
    for (const TextRow& row : source.rows) {
        std::string prefix;
        int number = 0;
        if (SplitNumbered(row.key, prefix, number) && number == 1)
            firsts.insert(prefix);
    }
    for (size_t r = 0; r < source.rows.size(); ++r) {
        const TextRow& row = source.rows[r];
        // emplace fails on a repeated key, and seen still holds the first occurrence's line for
        // the message.
        if (!seen.emplace(row.key, row.line).second)
            return SourceError(path, row.line, row.key + " repeats the key of line " + std::to_string(seen[row.key]));
        for (size_t l = 0; l < source.languages.size(); ++l) {
            // texts was sized to the language count at the key line, and empty text lines are
            // rejected while reading, so an empty slot here means that language's line was never
            // given.
            if (row.texts[l].empty())
                return SourceError(path, row.line, row.key + " has no " + source.languages[l].code + " text");
            // texts[0] is always enUS, because ReadLangSource requires enUS as the first language.
            if (l > 0 && ArgumentConversions(row.texts[l]) != ArgumentConversions(row.texts[0]))
                return SourceError(path, row.line,
                                   row.key + ": the " + source.languages[l].code + " text's %-conversions differ from enUS's");
        }
        // A numbered family is read by offset from its first member: 1, 2, 3... in adjacent rows.
        std::string prefix;
        int number = 0;
        if (!SplitNumbered(row.key, prefix, number) || !firsts.count(prefix))
            continue;
        std::string previous;
        int previousNumber = 0;
        // STR_TIPS_3 at row r passes only if row r - 1 is STR_TIPS_2; a gap, another key between
        // them, or a different prefix fails.
        bool follows = r > 0 && SplitNumbered(source.rows[r - 1].key, previous, previousNumber) && previous == prefix &&
                       previousNumber == number - 1;
        if (number == 1) {
            // families is only tested for presence here, so a second member numbered 1 of one
            // prefix is caught even if it is far from the first.
            if (families.count(prefix))
                return SourceError(path, row.line, row.key + " starts its family a second time");
        } else if (!follows) {
            return SourceError(path, row.line,
                               row.key + " must follow " + prefix + std::to_string(number - 1) + " directly");
        }
        families[prefix] = number;
    }
    return true;
}

}  // namespace

std::vector<std::string> Conversions(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        size_t j = i + 1;
        // "%%" is a literal percent sign: skip both characters so the second '%' does not start a
        // conversion.
        if (j < text.size() && text[j] == '%') {
            i = j;
            continue;
        }
        // Consumes flags, width, precision, length letters and '$'. The next character, if there
        // is one, is taken as the conversion letter.
        while (j < text.size() && std::strchr("-+ #0123456789.lhz$", text[j]))
            ++j;
        // "%5.2f" yields "%5.2f"; a "%5" at the very end of the text has no letter left and yields
        // "%5".
        out.push_back(text.substr(i, j < text.size() ? j - i + 1 : j - i));
        i = j;
    }
    return out;
}

std::vector<std::string> ArgumentConversions(const std::string& text)
{
    std::vector<std::string> out;
    size_t next = 0;
    for (std::string conversion : Conversions(text)) {
        // "%2$s" is the second argument's "%s".
        size_t index = next;
        size_t dollar = conversion.find('$');
        if (dollar != std::string::npos && dollar >= 2) {
            // For "%2$s", '$' sits at 2, atoi from index 1 gives 2, so the slot is 1, and erase(1,
            // 2) strips "2$" to leave "%s". Positional conversions do not advance next.
            index = static_cast<size_t>(std::atoi(conversion.c_str() + 1)) - 1;
            conversion.erase(1, dollar);
        } else {
            ++next;
        }
        // Caps the slot at 63 so a large or wrapped position never grows the vector past 64
        // entries.
        if (index >= 64)
            index = 63;
        // Slots that are skipped stay empty, so "%2$s" alone gives {"", "%s"} and differs from
        // plain "%s", which gives {"%s"}.
        if (out.size() <= index)
            out.resize(index + 1);
        // An argument used twice keeps one conversion; a text using it differently differs.
        if (out[index].empty() || out[index] == conversion)
            out[index] = conversion;
        else
            out[index] += "|" + conversion;
    }
    return out;
}

bool ReadLangSource(const std::string& path, LangSource& out)
{
    std::vector<std::string> lines;
    if (!text_file::ReadLines(path, lines))
        return SourceError(path, 0, "cannot read");
    // Reassigned right after each push_back, since growing rows can move its elements.
    TextRow* row = nullptr;
    for (size_t i = 0; i < lines.size(); ++i) {
        int lineNo = static_cast<int>(i) + 1;
        std::string line = text_file::Trim(lines[i]);
        // Only a trimmed line that starts with "//" is a comment; a "//" later in a text stays
        // part of the text.
        if (line.empty() || line.compare(0, 2, "//") == 0)
            continue;
        if (line.compare(0, 9, "language ") == 0) {
            // Language lines must come before every key, because each row's texts vector is sized
            // to the language count at its key line.
            if (!out.rows.empty())
                return SourceError(path, lineNo, "languages come before the texts");
            std::string rest = text_file::Trim(line.substr(9));
            size_t blank = rest.find(' ');
            Language language;
            language.code = rest.substr(0, blank);
            // The label is everything after the first blank, trimmed; "language deDE" alone has an
            // empty label and is rejected.
            std::string label = blank == std::string::npos ? std::string() : text_file::Trim(rest.substr(blank));
            if (language.code.size() != 4 || label.empty())
                return SourceError(path, lineNo, "a language line is: language <code> <label>");
            if (out.languages.empty() && language.code != "enUS")
                return SourceError(path, lineNo, "the first language is enUS, the default");
            for (const Language& other : out.languages)
                if (other.code == language.code)
                    return SourceError(path, lineNo, "language " + language.code + " given twice");
            if (out.languages.size() == kMaxLanguages)
                return SourceError(path, lineNo, "more than seven languages");
            if (!ToCp1252(path, lineNo, label, language.label))
                return false;
            // WriteCsv writes labels without quoting, so a comma or quote would break the header
            // row.
            if (language.label.find_first_of(",\"") != std::string::npos)
                return SourceError(path, lineNo, "a language label holds no comma or quote");
            out.languages.push_back(language);
            continue;
        }
        if (line.front() == '[') {
            // size() < 3 rejects "[]"; a lone "[" fails the ']' test.
            if (line.back() != ']' || line.size() < 3)
                return SourceError(path, lineNo, "a key line is [KEY]");
            if (out.languages.empty())
                return SourceError(path, lineNo, "no language before the first key");
            out.rows.push_back({line.substr(1, line.size() - 2), lineNo, std::vector<std::string>(out.languages.size())});
            row = &out.rows.back();
            // Keys go unquoted into the CSV's first column, hence no blank, comma, quote or tab.
            if (row->key.find_first_of(" ,\"\t") != std::string::npos)
                return SourceError(path, lineNo, "a key holds no blank, comma or quote");
            continue;
        }
        // A text line splits at its first '=', so any later '=' belongs to the text.
        size_t equals = line.find('=');
        if (!row || equals == std::string::npos)
            return SourceError(path, lineNo, "expected [KEY] or <language> = <text>");
        std::string code = text_file::Trim(line.substr(0, equals));
        std::string text = text_file::Trim(line.substr(equals + 1));
        size_t l = 0;
        while (l < out.languages.size() && out.languages[l].code != code)
            ++l;
        if (l == out.languages.size())
            return SourceError(path, lineNo, "unknown language " + code);
        if (!row->texts[l].empty())
            return SourceError(path, lineNo, row->key + " has two " + code + " texts");
        // Empty texts are refused here so that an empty slot in CheckRows can only mean a missing
        // line.
        if (text.empty())
            return SourceError(path, lineNo, "empty text");
        if (!ToCp1252(path, lineNo, text, row->texts[l]))
            return false;
    }
    // A file holding only comments or blanks ends here.
    if (out.languages.empty())
        return SourceError(path, 1, "no languages");
    return CheckRows(path, out);
}

std::string WriteCsv(const LangSource& source)
{
    // Quotes a cell holding a comma or quote and doubles each quote: say "hi", ok becomes "say
    // ""hi"", ok".
    auto cell = [](const std::string& text) {
        if (text.find_first_of(",\"") == std::string::npos)
            return text;
        std::string quoted = "\"";
        for (char c : text) {
            quoted += c;
            if (c == '"')
                quoted += '"';
        }
        return quoted + "\"";
    };
    // Appended piece by piece: gcc's -O3 sees a false overlap in `csv += "," + text`.
    std::string csv;
    // Each header row starts with a comma, leaving the first cell empty above the key column, and
    // has one cell per language; rows end in CRLF.
    for (const Language& language : source.languages)
        csv.append(",").append(language.code);
    csv += "\r\n";
    for (const Language& language : source.languages)
        csv.append(",").append(language.label);
    csv += "\r\n";
    for (const TextRow& row : source.rows) {
        csv += row.key;
        for (const std::string& text : row.texts)
            csv.append(",").append(cell(text));
        csv += "\r\n";
    }
    return csv;
}

}  // namespace langtool
