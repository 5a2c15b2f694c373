/*
 * Creates and removes the temporary directories of the tests, lists folders, and probes a file
 * system for unnamed files.
 */
#include "support/TempDir.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ofx-test-XXXXXX").string();
    // mkdtemp replaces the X characters in pattern itself, so the path is taken from it
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Gives the owner back full rights, in case a test took them from the folder, since its
    // entries could not be removed otherwise. Errors are ignored because a destructor must not
    // throw.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool MakesUnnamedFiles(const std::filesystem::path& folder) {
    // The probe file never gets a name, so closing it leaves nothing behind.
    const int descriptor = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return false;
    }
    ::close(descriptor);
    return ::access("/proc/self/fd", X_OK) == 0;
}
