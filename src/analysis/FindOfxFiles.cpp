#include "analysis/FindOfxFiles.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

bool HasOfxExtension(std::string_view name) {
    constexpr std::string_view kExtension = ".ofx";
    if (name.size() < kExtension.size()) {
        return false;
    }
    const std::string_view tail = name.substr(name.size() - kExtension.size());
    return std::equal(tail.begin(), tail.end(), kExtension.begin(), [](char found, char wanted) {
        return (found >= 'A' && found <= 'Z' ? static_cast<char>(found - 'A' + 'a') : found) == wanted;
    });
}

}  // namespace

std::optional<std::vector<std::string>> FindOfxFiles(const std::string& directory) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator entries(directory, error);
    if (error) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    // Stepped with an error code: a directory that fails to read further ends
    // the search with what was found, instead of throwing out of the run.
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::directory_entry& entry = *entries;
        std::string name = entry.path().filename().string();
        std::error_code typeError;
        if (HasOfxExtension(name) && entry.is_regular_file(typeError)) {
            names.push_back(std::move(name));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}
