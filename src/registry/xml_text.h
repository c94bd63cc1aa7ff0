#pragma once
// Plain-text reading of the registry relay's XML answer. The answer is read
// as text on purpose: the relay may wrap or truncate the registry document,
// and a tag found by text still gives a usable value where a strict XML
// parser would reject the whole answer.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace registry {

// Text between the first "<tag>" and the first "</tag>" of the text
// (case-sensitive, no attributes in the opening tag); empty when either is
// missing or the closing tag comes first.
std::string GetValueTag(std::string_view tag, std::string_view text);

// The "<tag>" and "</tag>" of the tags a reader wants, found in one pass
// over the text: GetValueTag searches the whole text again for each field.
// value() and has() give exactly what GetValueTag and FindString("<tag>")
// give on the same text (a tag not named when the index was built is
// searched then). The text must outlive the index.
class TagIndex {
public:
    TagIndex(std::string_view text, std::initializer_list<std::string_view> wanted);
    std::string value(std::string_view tag) const;
    bool has(std::string_view tag) const; // an opening "<tag>" occurs

private:
    struct Tag {
        std::string_view name;
        std::size_t open = std::string_view::npos;
        std::size_t close = std::string_view::npos;
    };
    const Tag* find(std::string_view name) const;
    std::string_view text_;
    std::vector<Tag> tags_;
};

// True when searched occurs in text (case-sensitive).
bool FindString(std::string_view searched, std::string_view text);

// Decodes HTML character references: the named ones the registry uses
// (&amp; &lt; &gt; &quot; &apos; and the Latin-1 letters such as &Ccedil;)
// and numeric ones (&#199; &#xC7;), written out as UTF-8. Unknown or
// malformed references stay as written.
std::string decodeHtml(std::string_view text);

// Removes every occurrence of word, ignoring ASCII case.
std::string removeIgnoringCase(std::string_view text, std::string_view word);

// "12345678" -> "12345-678": "-" before the sixth character when there is one.
std::string formatPostcode(std::string_view postcode);

} // namespace registry
