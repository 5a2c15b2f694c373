#include "parser/ParserOutputNames.h"

#include <sys/stat.h>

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

bool OutputsWouldOverwriteSource(const std::string& path, const std::string& or1Name, const std::string& tr1Name) {
    if (path == or1Name || path == tr1Name) {
        return true;
    }
    // One file under two names: the same device and inode (a FIFO, device
    // or socket is never taken for one).
    struct stat source {};
    if (::stat(path.c_str(), &source) != 0 || !(S_ISREG(source.st_mode) || S_ISDIR(source.st_mode))) {
        return false;
    }
    for (const std::string* name : {&or1Name, &tr1Name}) {
        struct stat output {};
        if (::stat(name->c_str(), &output) == 0 && output.st_dev == source.st_dev && output.st_ino == source.st_ino) {
            return true;
        }
    }
    return false;
}
