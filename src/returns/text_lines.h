#pragma once
// Walks a returned file line by line without copying it: a line ends with a
// line feed, optionally preceded by a carriage return. A final line without
// a line feed still counts; the line feed that ends the file opens no
// further line (as reading a text file line by line behaves). A UTF-8
// byte-order mark at the very start is skipped: an editor that saved the file
// as UTF-8 puts it there, and it would otherwise be read as part of the first
// field (a plate, a header).
#include <cstddef>
#include <string_view>

namespace returns {

class LineCursor {
public:
    explicit LineCursor(std::string_view bytes);
    // The next line without its end, or false at the end of the file.
    bool next(std::string_view& line);
    // 1-based number of the line last returned.
    std::size_t number() const { return number_; }

private:
    std::string_view rest_;
    std::size_t number_ = 0;
};

} // namespace returns
