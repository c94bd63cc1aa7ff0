#pragma once
// The returned planner file that an import keeps in its return record
// (ARQUIVO), written out to the temporary folder and handed to the desktop
// to open with its associated program.
#include <filesystem>
#include <string>
#include <string_view>

namespace routed {

// Opens a file with the program the desktop associates with it. The window
// uses the desktop's launcher; tests record the call.
class FileOpener {
public:
    virtual ~FileOpener() = default;
    // False when the desktop could not open it.
    virtual bool open(const std::filesystem::path& file) = 0;
};

// Without a desktop (the command line, a console without its window) there
// is nothing to open a file with.
class NoFileOpener : public FileOpener {
public:
    bool open(const std::filesystem::path&) override { return false; }
};

// The last component of a stored file name, whichever separator it was
// written with ('/' or '\'); empty when nothing usable is left ("", ".",
// "..", a name ending in a separator, control characters only).
std::string safeBaseName(std::string_view storedName);

// Writes the bytes to <folder>/<safe base name>, replacing a file of that
// name (a link of that name is replaced, never followed). A name with no
// usable base name is written as fallbackName. Returns the path written;
// throws std::runtime_error (with the path and the reason) when it cannot.
std::filesystem::path writeStoredFile(const std::filesystem::path& folder, std::string_view storedName,
                                      std::string_view bytes, const std::string& fallbackName);

} // namespace routed
