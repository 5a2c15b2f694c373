#include "analysis/FindOfxFiles.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>

namespace {

namespace fs = std::filesystem;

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

bool Matches(const std::string& name, const ListingOptions& options) {
    if (options.include.empty()) {
        return HasOfxExtension(name);
    }
    return std::any_of(options.include.begin(), options.include.end(),
                       [&](const std::string& glob) { return ::fnmatch(glob.c_str(), name.c_str(), FNM_PERIOD) == 0; });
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
            if (!error && !m_visited.insert(real.string()).second) {
                return true;
            }
        }
        fs::directory_iterator entries(folder, error);
        if (error) {
            if (relative.empty()) {
                m_listing.reason = error.message();
                return false;
            }
            m_listing.leftOut.push_back({relative, "a folder that cannot be searched: " + error.message()});
            return true;
        }
        std::vector<std::string> folders;
        for (; entries != fs::directory_iterator(); entries.increment(error)) {
            const fs::directory_entry& entry = *entries;
            const std::string name = entry.path().filename().string();
            std::string path = relative;
            if (!path.empty()) {
                path.append("/");
            }
            path.append(name);
            std::error_code typeError;
            const fs::file_status own = entry.symlink_status(typeError);
            const bool link = own.type() == fs::file_type::symlink;
            fs::file_status target = own;
            if (link) {
                target = entry.status(typeError);
            }
            const bool matches = Matches(name, m_options);
            if (link && !m_options.follow) {
                if (matches || (m_options.recursive && target.type() == fs::file_type::directory)) {
                    m_listing.leftOut.push_back({path, "a symbolic link (--follow to follow it)"});
                }
                continue;
            }
            if (link && (typeError || target.type() == fs::file_type::not_found)) {
                if (matches) {
                    m_listing.leftOut.push_back({path, "a dangling or looping symbolic link"});
                }
                continue;
            }
            if (target.type() == fs::file_type::directory && m_options.recursive) {
                folders.push_back(path);
                continue;
            }
            if (!matches) {
                continue;
            }
            if (target.type() == fs::file_type::regular) {
                m_listing.names.push_back(path);
            } else {
                m_listing.leftOut.push_back({path, KindOf(target.type())});
            }
        }
        std::sort(folders.begin(), folders.end());
        for (const std::string& each : folders) {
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
    return std::move(listing.names);
}
