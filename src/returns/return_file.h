#pragma once
// Opening a returned planner file the user chose. Only a regular file of
// reasonable size is read: a folder, a named pipe or a device (/dev/zero)
// would otherwise fail with a stream error, wait forever for a writer or
// fill the memory. The whole file is held in memory and stored in the
// return record, hence the cap.
#include <cstddef>
#include <string>

namespace returns {

// 64 MB: a day's routes with their polylines stay far below it, and the
// file is held twice (the bytes read and the copy kept in ARQUIVO).
inline constexpr std::size_t kMaxReturnFileBytes = 64u * 1024u * 1024u;

// The file's bytes. Throws std::runtime_error with a Portuguese message
// naming the file when it cannot be opened or read, is not a regular file
// or is larger than kMaxReturnFileBytes. Never blocks on a named pipe.
std::string readReturnFile(const std::string& path);

} // namespace returns
