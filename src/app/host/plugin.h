#pragma once
// Where erp-host finds the plug-in, and which version a plug-in file is.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The places erp-host looks, in order: beside its own executable (the build
// folder), then where an installation puts the plug-in relative to the
// programs' folder (bin/../lib/<triplet>/roteirizacao/).
std::vector<std::filesystem::path> pluginCandidates(const std::filesystem::path& ownFolder);

// The first candidate that exists.
std::optional<std::filesystem::path> findPlugin(const std::filesystem::path& ownFolder);

// The version stored in the plug-in's ELF note (include/roteirizacao.h), read
// from the file without loading it; none when the file is no ELF file of this
// machine's word size or carries no such note.
std::optional<std::string> pluginVersion(const std::filesystem::path& file);

} // namespace host
