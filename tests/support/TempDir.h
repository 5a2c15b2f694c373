#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A fresh directory under the system's temporary folder, removed with its
// contents when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The names of the entries of a folder, in order.
std::vector<std::string> FilesIn(const std::filesystem::path& folder);

// Whether the folder's file system makes unnamed files (O_TMPFILE) that can
// be linked in through /proc, as the program's outputs are written there.
bool MakesUnnamedFiles(const std::filesystem::path& folder);
