#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// How a directory's files are chosen.
struct ListingOptions {
    bool recursive = false;  // the files of its folders too, at any depth
    bool follow = false;     // symbolic links are followed (to files and, recursively, folders)
    // Globs a file name must match, any of them; "*.ofx" in any case when empty.
    std::vector<std::string> include;
    // Told each file to analyse as the search finds it, in the folder's own
    // order, before the names are sorted.
    std::function<void(const std::string& name)> found;
};

// An entry of the directory that matched but is not analysed, and why.
struct LeftOutEntry {
    std::string name;  // relative to the directory
    std::string why;   // e.g. "a symbolic link (--follow to follow it)"
};

struct OfxListing {
    bool searched = false;
    std::string reason;                 // why the directory could not be searched, as the system says it
    std::vector<std::string> names;     // relative to the directory ("sub/x.ofx" when recursive), sorted
    std::vector<LeftOutEntry> leftOut;  // in name order
};

// The regular files of a directory whose names match, sorted by name so that
// runs are repeatable. Symbolic links are left out unless followed, and so
// are FIFOs, devices, sockets and folders whose names match, each named with
// why. A directory that fails to read further ends the search with what was
// found.
OfxListing ListOfxFiles(const std::string& directory, const ListingOptions& options = {});

// The names of the regular files of a directory that match "*.ofx", the
// extension compared without regard to case, sorted by name; none when the
// directory cannot be searched (it does not exist, is not a directory, or
// cannot be read).
std::optional<std::vector<std::string>> FindOfxFiles(const std::string& directory);
