#pragma once

#include <optional>
#include <string>
#include <vector>

// The names of the regular files of a directory that match "*.ofx", the
// extension compared without regard to case, sorted by name so that runs are
// repeatable. Empty when the directory cannot be searched (it does not exist,
// is not a directory, or cannot be read).
std::optional<std::vector<std::string>> FindOfxFiles(const std::string& directory);
