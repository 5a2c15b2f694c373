#include "analysis/ReadSourceFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool ReadSourceFile(const std::string& path, std::string& text) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return false;
    }
    std::string bytes;
    if (std::fseek(file.get(), 0, SEEK_END) == 0) {
        const long size = std::ftell(file.get());
        if (size > 0) {
            bytes.resize(static_cast<std::size_t>(size));
        }
        std::rewind(file.get());
    }
    // Whatever can be read is the text; a file that shrank meanwhile gives less.
    const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file.get());
    bytes.resize(read);
    file.reset();

    // The text ends at its first NUL byte, as a zero-terminated block does,
    // and begins at its first "<".
    const std::size_t end = std::min(bytes.size(), std::strlen(bytes.c_str()));
    const std::size_t begin = bytes.find('<');
    if (begin >= end) {
        text.clear();
    } else {
        bytes.resize(end);
        bytes.erase(0, begin);
        text = std::move(bytes);
    }
    return true;
}
