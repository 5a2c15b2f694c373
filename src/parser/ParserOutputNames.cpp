#include "parser/ParserOutputNames.h"

#include <filesystem>
#include <system_error>

std::string ParserOutputBase(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (nameStart == path.size()) {
        return {};
    }
    // A leading "." (a hidden file) is part of the name.
    const std::size_t dot = path.find('.', nameStart + 1);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

bool OutputWouldOverwriteSource(const std::string& path, const std::string& outputName) {
    if (path == outputName) {
        return true;
    }
    std::error_code error;
    return std::filesystem::equivalent(path, outputName, error) && !error;
}
