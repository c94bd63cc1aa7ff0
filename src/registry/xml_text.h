#pragma once
// Plain-text reading of the registry relay's XML answer. The answer is read
// as text on purpose: the relay may wrap or truncate the registry document,
// and a tag found by text still gives a usable value where a strict XML
// parser would reject the whole answer.
#include <string>
#include <string_view>

namespace registry {

// Text between the first "<tag>" and the first "</tag>" of the text
// (case-sensitive, no attributes in the opening tag); empty when either is
// missing or the closing tag comes first.
std::string GetValueTag(std::string_view tag, std::string_view text);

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
