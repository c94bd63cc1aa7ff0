#pragma once
#include "console/routed/stored_file.h"

namespace routed::qt {

// Opens a file with the desktop's associated program.
class DesktopFileOpener : public FileOpener {
public:
    bool open(const std::filesystem::path& file) override;
};

} // namespace routed::qt
