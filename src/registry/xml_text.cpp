/*
 * Finds tag values by plain text search and cleans the text found, without parsing XML structure.
 * A tag matches only when written exactly as "<name>", so one with attributes is not found, and
 * the first opening and first closing tag in the text form the pair. GetValueTag searches per
 * call, while TagIndex records the positions of the wanted names in one pass and falls back to the
 * same search for other names. Values come back undecoded; callers pass them through decodeHtml
 * where references may occur.
 */
#include "registry/xml_text.h"

#include <cstdint>
#include <utility>

#include "common/text.h"
#include "common/utf8.h"

namespace registry {

std::string GetValueTag(std::string_view tag, std::string_view text) {
    // Appended piece by piece: literal + string draws a false -Wrestrict
    // from GCC 12 at -O3.
    std::string open = "<";
    open.append(tag).append(">");
    std::string close = "</";
    close.append(tag).append(">");
    auto start = text.find(open);
    // Searched from the beginning, not from the opening tag: a closing tag that comes first makes
    // the result empty.
    auto end = text.find(close);
    if (start == std::string_view::npos || end == std::string_view::npos) return {};
    start += open.size();
    // Guards the subtraction below, which is unsigned and would wrap to a huge length.
    if (end < start) return {};
    return std::string(text.substr(start, end - start));
}

TagIndex::TagIndex(std::string_view text, std::initializer_list<std::string_view> wanted) : text_(text) {
    for (std::string_view name : wanted) tags_.push_back(Tag{name});
    // Each '<' starts a candidate: the text up to the next '>' is its name
    // ("/name" for a closing tag). Every '<' counts, also one inside another
    // candidate, as a text search for "<name>" would find it there; the next
    // '>' is found once for all the '<' before it, so the pass stays linear.
    std::size_t gt = 0;
    // With gt at 0 the first '<' forces a search for its '>'; later ones search again only after
    // passing the last '>' found.
    for (std::size_t lt = text.find('<'); lt != std::string_view::npos; lt = text.find('<', lt + 1)) {
        if (gt != std::string_view::npos && gt <= lt) gt = text.find('>', lt + 1);
        // With no '>' left, no later '<' can form a tag either.
        if (gt == std::string_view::npos) break;
        std::string_view name = text.substr(lt + 1, gt - lt - 1);
        const bool closing = !name.empty() && name.front() == '/';
        if (closing) name.remove_prefix(1);
        for (Tag& t : tags_) {
            if (t.name != name) continue;
            std::size_t& first = closing ? t.close : t.open;
            // Later occurrences are ignored, which keeps value() in step with GetValueTag.
            if (first == std::string_view::npos) first = lt;
            break;
        }
    }
}

// Null means the name was not among the wanted ones; a wanted name absent from the text is
// returned with its positions at npos.
const TagIndex::Tag* TagIndex::find(std::string_view name) const {
    for (const Tag& t : tags_)
        if (t.name == name) return &t;
    return nullptr;
}

std::string TagIndex::value(std::string_view tag) const {
    const Tag* t = find(tag);
    if (!t) return GetValueTag(tag, text_);
    if (t->open == std::string_view::npos || t->close == std::string_view::npos) return {};
    // The 2 stands for '<' and '>': with "<cStat>" at 10, the value starts at 10 + 5 + 2 = 17.
    const std::size_t start = t->open + tag.size() + 2;
    if (t->close < start) return {};
    return std::string(text_.substr(start, t->close - start));
}

bool TagIndex::has(std::string_view tag) const {
    const Tag* t = find(tag);
    if (!t) return FindString(std::string("<").append(tag).append(">"), text_);
    // The opening tag alone is enough, so has() can be true where value() is empty.
    return t->open != std::string_view::npos;
}

bool FindString(std::string_view searched, std::string_view text) {
    return text.find(searched) != std::string_view::npos;
}

namespace {

void appendUtf8(std::string& out, std::uint32_t cp) { common::appendUtf8(out, static_cast<char32_t>(cp)); }

// Named references of HTML 4 that occur in Brazilian names and addresses.
constexpr std::pair<std::string_view, std::uint32_t> kNamed[] = {
    {"amp", '&'},       {"lt", '<'},         {"gt", '>'},         {"quot", '"'},      {"apos", '\''},
    {"nbsp", 0xA0},     {"ordf", 0xAA},      {"ordm", 0xBA},      {"deg", 0xB0},      {"sup1", 0xB9},
    {"sup2", 0xB2},     {"sup3", 0xB3},      {"Agrave", 0xC0},    {"Aacute", 0xC1},   {"Acirc", 0xC2},
    {"Atilde", 0xC3},   {"Auml", 0xC4},      {"Ccedil", 0xC7},    {"Egrave", 0xC8},   {"Eacute", 0xC9},
    {"Ecirc", 0xCA},    {"Euml", 0xCB},      {"Igrave", 0xCC},    {"Iacute", 0xCD},   {"Icirc", 0xCE},
    {"Iuml", 0xCF},     {"Ntilde", 0xD1},    {"Ograve", 0xD2},    {"Oacute", 0xD3},   {"Ocirc", 0xD4},
    {"Otilde", 0xD5},   {"Ouml", 0xD6},      {"Ugrave", 0xD9},    {"Uacute", 0xDA},   {"Ucirc", 0xDB},
    {"Uuml", 0xDC},     {"agrave", 0xE0},    {"aacute", 0xE1},    {"acirc", 0xE2},    {"atilde", 0xE3},
    {"auml", 0xE4},     {"ccedil", 0xE7},    {"egrave", 0xE8},    {"eacute", 0xE9},   {"ecirc", 0xEA},
    {"euml", 0xEB},     {"igrave", 0xEC},    {"iacute", 0xED},    {"icirc", 0xEE},    {"iuml", 0xEF},
    {"ntilde", 0xF1},   {"ograve", 0xF2},    {"oacute", 0xF3},    {"ocirc", 0xF4},    {"otilde", 0xF5},
    {"ouml", 0xF6},     {"ugrave", 0xF9},    {"uacute", 0xFA},    {"ucirc", 0xFB},    {"uuml", 0xFC},
    {"middot", 0xB7},   {"sect", 0xA7},      {"copy", 0xA9},
};

// Sets cp only on success. For "xE7" the base becomes 16 and v goes from 14 to 14 * 16 + 7 = 231,
// the code of ç.
bool parseNumeric(std::string_view body, std::uint32_t& cp) {
    // body is what follows "&#" up to ";"
    int base = 10;
    if (!body.empty() && (body[0] == 'x' || body[0] == 'X')) {
        base = 16;
        body.remove_prefix(1);
    }
    // Eight digits keep v within 32 bits: the largest hexadecimal input, FFFFFFFF, just fits, so
    // the loop cannot overflow.
    if (body.empty() || body.size() > 8) return false;
    std::uint32_t v = 0;
    for (char c : body) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        v = v * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
    }
    // No NUL, no surrogates, nothing beyond Unicode.
    if (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
    cp = v;
    return true;
}

} // namespace

// Works in a single pass and never rescans its own output: "&amp;lt;" becomes "&lt;", not "<".
std::string decodeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c != '&') {
            out += c;
            ++i;
            continue;
        }
        auto semi = text.find(';', i + 1);
        // References are short; a far-away ";" belongs to other text.
        if (semi == std::string_view::npos || semi - i > 12) {
            out += c;
            ++i;
            continue;
        }
        std::string_view body = text.substr(i + 1, semi - i - 1);
        std::uint32_t cp = 0;
        bool known = false;
        if (!body.empty() && body[0] == '#') {
            known = parseNumeric(body.substr(1), cp);
        } else {
            // The comparison is case-sensitive, as it must be to tell "Aacute" from "aacute".
            for (const auto& [name, value] : kNamed) {
                if (name == body) {
                    cp = value;
                    known = true;
                    break;
                }
            }
        }
        // For an unknown reference only the '&' is copied and scanning resumes right after it, so
        // the text survives unchanged and a valid reference inside it is still decoded.
        if (!known) {
            out += c;
            ++i;
            continue;
        }
        appendUtf8(out, cp);
        i = semi + 1;
    }
    return out;
}

std::string removeIgnoringCase(std::string_view text, std::string_view word) {
    // An empty word would match everywhere without advancing i, and the loop would never end.
    if (word.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (i + word.size() <= text.size() && common::equalsIgnoringCase(text.substr(i, word.size()), word)) {
            // Text that closes up around a removed word is not examined again: taking "ab" out of
            // "aabb" leaves "ab".
            i += word.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}


// Turns "01310100" into "01310-100" and leaves five characters or fewer alone. It does not look
// for an existing hyphen, so it must be applied once per value.
std::string formatPostcode(std::string_view postcode) {
    std::string s(postcode);
    // A char: inserting "-" draws a false -Wrestrict from GCC 12 at -O3.
    if (s.size() > 5) s.insert(5, 1, '-');
    return s;
}

} // namespace registry
