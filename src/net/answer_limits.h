#pragma once
// Bounds for readers of outside answers: a service that nests its answer
// thousands of levels deep must get an "unreadable answer", never a stack
// overflow in a parser, a copy or a walk over the tree.
#include <string_view>

namespace net {

// Deeper than any answer of the services we speak to (they nest a few
// levels); far below what a recursive walk can take.
inline constexpr int kMaxAnswerDepth = 64;

// True when the JSON text nests objects and arrays deeper than maxDepth
// (brackets inside strings do not count). Reads the text once, without
// parsing it.
bool jsonTooDeep(std::string_view text, int maxDepth = kMaxAnswerDepth);

} // namespace net
