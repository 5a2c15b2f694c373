/*
 * Lists the files of a directory that a run is to analyse, and names with a reason those that
 * matched but are left out. A Lister walks one folder at a time: it tests each entry's name, finds
 * its type, then records it as found, as left out or as a folder to enter later. Every level of
 * the walk writes to the same OfxListing, which is sorted once the walk is over. Only a failure to
 * open the top directory makes the search fail.
 */
#include "analysis/FindOfxFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

namespace {

namespace fs = std::filesystem;

bool HasOfxExtension(std::string_view name) {
    constexpr std::string_view kExtension = ".ofx";
    // Keeps the subtraction below from wrapping. A name of just ".ofx" passes and matches.
    if (name.size() < kExtension.size()) {
        return false;
    }
    const std::string_view tail = name.substr(name.size() - kExtension.size());
    return std::equal(tail.begin(), tail.end(), kExtension.begin(), [](char found, char wanted) {
        // Folds only ASCII capitals, so the locale plays no part: "A.OFX" has the tail ".OFX",
        // which compares equal to ".ofx".
        return (found >= 'A' && found <= 'Z' ? static_cast<char>(found - 'A' + 'a') : found) == wanted;
    });
}

bool Matches(const char* name, const ListingOptions& options) {
    if (options.include.empty()) {
        return HasOfxExtension(name);
    }
    // Unlike the default extension test, globs compare case as written. FNM_PERIOD makes a leading
    // dot match only an explicit one, so "*.ofx" does not take ".x.ofx".
    return std::any_of(options.include.begin(), options.include.end(),
                       [&](const std::string& glob) { return ::fnmatch(glob.c_str(), name, FNM_PERIOD) == 0; });
}

// Why an entry that is no regular file is left out.
std::string KindOf(fs::file_type type) {
    switch (type) {
    case fs::file_type::directory: return "a folder";
    case fs::file_type::fifo: return "a FIFO";
    case fs::file_type::block:
    case fs::file_type::character: return "a device";
    case fs::file_type::socket: return "a socket";
    default: return "not a regular file";
    }
}

fs::file_type TypeOfMode(mode_t mode) {
    switch (mode & S_IFMT) {
    case S_IFREG: return fs::file_type::regular;
    case S_IFDIR: return fs::file_type::directory;
    case S_IFLNK: return fs::file_type::symlink;
    case S_IFIFO: return fs::file_type::fifo;
    case S_IFBLK: return fs::file_type::block;
    case S_IFCHR: return fs::file_type::character;
    case S_IFSOCK: return fs::file_type::socket;
    default: return fs::file_type::unknown;
    }
}

// The entry's own type as the folder's listing gives it, so that a folder of
// many files costs no system call for each; asked of the file system only
// where the listing does not say.
fs::file_type OwnType(int folder, const dirent& entry) {
    switch (entry.d_type) {
    case DT_REG: return fs::file_type::regular;
    case DT_DIR: return fs::file_type::directory;
    case DT_LNK: return fs::file_type::symlink;
    case DT_FIFO: return fs::file_type::fifo;
    case DT_BLK: return fs::file_type::block;
    case DT_CHR: return fs::file_type::character;
    case DT_SOCK: return fs::file_type::socket;
    default: break;
    }
    // Reached for DT_UNKNOWN, which some file systems give for every entry. AT_SYMLINK_NOFOLLOW
    // keeps a link a link, as d_type would. An entry that has vanished since it was listed becomes
    // not_found.
    struct stat status {};
    if (::fstatat(folder, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return fs::file_type::not_found;
    }
    return TypeOfMode(status.st_mode);
}

// What a symbolic link leads to; not_found when it dangles or loops.
fs::file_type TargetType(int folder, const char* name) {
    struct stat status {};
    if (::fstatat(folder, name, &status, 0) != 0) {
        return fs::file_type::not_found;
    }
    return TypeOfMode(status.st_mode);
}

// Closes the folder on every path out.
class Folder {
public:
    explicit Folder(const fs::path& path) : m_stream(::opendir(path.c_str())) {}
    // A copy would close the same stream twice.
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder() {
        if (m_stream != nullptr) {
            ::closedir(m_stream);
        }
    }
    // Null when the folder could not be opened; the caller tests this before reading.
    DIR* Stream() const { return m_stream; }

private:
    DIR* m_stream;
};

class Lister {
public:
    Lister(const std::string& directory, const ListingOptions& options, OfxListing& listing)
        : m_root(directory), m_options(options), m_listing(listing) {}

    // The folder at relative (empty: the directory itself).
    bool Walk(const std::string& relative) {
        std::error_code error;
        const fs::path folder = relative.empty() ? m_root : m_root / relative;
        if (m_options.follow) {
            // A loop of links is walked once.
            const fs::path real = fs::canonical(folder, error);
            // With a link "a/loop" that leads back to "a", the resolved path is already in the set
            // and the walk turns back. A folder reached by two paths is likewise listed only under
            // the first. When the path cannot be resolved, the walk goes on and opening the folder
            // settles the matter.
            if (!error && !m_visited.insert(real.string()).second) {
                return true;
            }
        }
        const Folder entries(folder);
        if (entries.Stream() == nullptr) {
            // Read at once, before another library call can change the errno that opendir left.
            const std::string reason = std::generic_category().message(errno);
            if (relative.empty()) {
                m_listing.reason = reason;
                return false;
            }
            m_listing.leftOut.push_back({relative, "a folder that cannot be searched: " + reason});
            return true;
        }
        // Entry types are asked relative to this descriptor, so bare names are enough. It belongs
        // to the stream and is closed with it.
        const int descriptor = ::dirfd(entries.Stream());
        std::vector<std::string> folders;
        // A read that fails ends the folder with what was found.
        while (const dirent* entry = ::readdir(entries.Stream())) {
            const std::string_view name(entry->d_name);
            if (name == "." || name == "..") {
                continue;
            }
            const bool matches = Matches(entry->d_name, m_options);
            // A recursive walk must keep names that do not match until their type is known, since
            // they may be folders to enter.
            if (!matches && !m_options.recursive) {
                continue;
            }
            std::string path = relative;
            if (!path.empty()) {
                path.append("/");
            }
            path.append(name);
            const fs::file_type own = OwnType(descriptor, *entry);
            const bool link = own == fs::file_type::symlink;
            // From here on the target decides what the entry is; for anything but a link it is the
            // entry's own type.
            const fs::file_type target = link ? TargetType(descriptor, entry->d_name) : own;
            if (link && !m_options.follow) {
                // A link that does not match is still reported in a recursive walk if it leads to
                // a folder, because the files below it are missed.
                if (matches || (m_options.recursive && target == fs::file_type::directory)) {
                    m_listing.leftOut.push_back({path, "a symbolic link (--follow to follow it)"});
                }
                continue;
            }
            if (link && target == fs::file_type::not_found) {
                if (matches) {
                    m_listing.leftOut.push_back({path, "a dangling or looping symbolic link"});
                }
                continue;
            }
            // A folder named "old.ofx" is entered in a recursive walk; otherwise it falls through
            // and is left out as "a folder".
            if (target == fs::file_type::directory && m_options.recursive) {
                folders.push_back(path);
                continue;
            }
            if (!matches) {
                continue;
            }
            if (target == fs::file_type::regular) {
                // Must come before the move below, which takes the path's text away.
                if (m_options.found) {
                    m_options.found(path);
                }
                m_listing.names.push_back(std::move(path));
            } else {
                m_listing.leftOut.push_back({path, KindOf(target)});
            }
        }
        // Folders are entered only after this one is read to its end, in name order, so the order
        // of the walk among them does not depend on the file system.
        std::sort(folders.begin(), folders.end());
        for (const std::string& each : folders) {
            // The result can be ignored: false comes only for the empty relative path, and these
            // are never empty.
            Walk(each);
        }
        return true;
    }

private:
    fs::path m_root;
    const ListingOptions& m_options;
    OfxListing& m_listing;
    std::set<std::string> m_visited;
};

}  // namespace

OfxListing ListOfxFiles(const std::string& directory, const ListingOptions& options) {
    OfxListing listing;
    // The Lister fills listing through a reference while it walks; its return value then tells
    // whether the directory could be opened.
    listing.searched = Lister(directory, options, listing).Walk({});
    std::sort(listing.names.begin(), listing.names.end());
    std::sort(listing.leftOut.begin(), listing.leftOut.end(),
              [](const LeftOutEntry& left, const LeftOutEntry& right) { return left.name < right.name; });
    return listing;
}

std::optional<std::vector<std::string>> FindOfxFiles(const std::string& directory) {
    OfxListing listing = ListOfxFiles(directory);
    if (!listing.searched) {
        return std::nullopt;
    }
    // A member of a local is not moved by a plain return, so the move is spelled out to spare a
    // copy of the list.
    return std::move(listing.names);
}
