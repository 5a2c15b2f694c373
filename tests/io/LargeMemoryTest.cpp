#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "io/LargeMemory.h"
#include "support/Golden.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A block is writable to its last byte, starts on a huge page when it is
// large (small ones come from the heap) and moves with its owner; one that
// cannot be had is null, not a crash.
TEST(LargeBlock, WholeOrNull) {
    for (const std::size_t size : {std::size_t{1}, kHugePagesFrom - 1, 5 * kHugePageBytes + 3}) {
        LargeBlock block(size);
        ASSERT_NE(block.Data(), nullptr) << size;
        if (size >= kHugePagesFrom) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.Data()) % kHugePageBytes, 0U) << size;
        }
        block.Data()[0] = 'a';
        block.Data()[size - 1] = 'z';
        LargeBlock moved(std::move(block));
        EXPECT_EQ(block.Data(), nullptr);
        ASSERT_NE(moved.Data(), nullptr);
        EXPECT_EQ(moved.Size(), size);
        EXPECT_EQ(moved.Data()[0], size == 1 ? 'z' : 'a');
        EXPECT_EQ(moved.Data()[size - 1], 'z');
    }
    const LargeBlock impossible(std::size_t{1} << 60);
    EXPECT_EQ(impossible.Data(), nullptr);
    const LargeBlock overflowing(SIZE_MAX);
    EXPECT_EQ(overflowing.Data(), nullptr);
}

// The limit of a group binds the groups below it: the least along the path
// up to the root counts, in version 2 and in version 1's memory controller;
// "max", a missing file and other controllers say nothing.
TEST(GroupMemoryLimit, IsTheLeastUpToTheRoot) {
    struct Row {
        const char* groups;        // the process's /proc/self/cgroup
        const char* limits[4][2];  // a group's path under the mounts, its limit file's text
        std::uint64_t expected;
    };
    const Row rows[] = {
        {"0::/a/b/c\n", {{"a/b/c", "max\n"}, {"a/b", "300\n"}, {"a", "500\n"}, {"", "max\n"}}, 300},
        {"0::/a/b\n", {{"a/b", "700\n"}, {"a", "max\n"}, {"", "200\n"}, {nullptr, nullptr}}, 200},
        {"0::/a/b\n", {{"a/b", "max\n"}, {"a", "max\n"}, {nullptr, nullptr}, {nullptr, nullptr}}, UINT64_MAX},
        {"0::/\n", {{"", "900\n"}, {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}}, 900},
        {"0::/a/b/\n", {{"a", "800\n"}, {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}}, 800},
        {"5:cpu:/a\n4:memory:/x/y\n",
         {{"memory/x/y", "9223372036854771712\n"}, {"memory/x", "400\n"}, {"a", "100\n"}, {nullptr, nullptr}},
         400},
    };
    for (const Row& row : rows) {
        TempDir temp;
        WriteBytes(temp.Path() / "cgroup", row.groups);
        for (const auto& [group, text] : row.limits) {
            if (group == nullptr) {
                continue;
            }
            const std::string folder(group);
            const bool versionOne = folder.starts_with("memory");
            const fs::path place = temp.Path() / "mounts" / folder;
            fs::create_directories(place);
            WriteBytes(place / (versionOne ? "memory.limit_in_bytes" : "memory.max"), text);
        }
        EXPECT_EQ(GroupMemoryLimit((temp.Path() / "cgroup").string(), (temp.Path() / "mounts").string()), row.expected)
            << row.groups;
    }
}

// The process's address space now, in bytes.
rlim_t AddressSpace() {
    const std::string status = ReadBytes("/proc/self/status");
    const std::size_t at = status.find("VmSize:");
    return at == std::string::npos ? 0 : static_cast<rlim_t>(std::stoull(status.substr(at + 7))) * 1024;
}

// The address space and data limits count, read once: a limit set later in
// the run changes nothing. The limit is little above what the process has,
// well below what a machine has available.
TEST(MemoryAvailable, CountsTheProcessLimitsReadOnce) {
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        const pid_t child = ::fork();
        if (child == 0) {
            const rlim_t kLimit = AddressSpace() + (rlim_t{64} << 20);
            struct rlimit limit {};
            ::getrlimit(resource, &limit);
            limit.rlim_cur = kLimit;
            if (::setrlimit(resource, &limit) != 0) {
                ::_exit(3);
            }
            if (MemoryAvailable() > kLimit) {
                ::_exit(1);
            }
            const std::uint64_t first = MemoryAvailable();
            limit.rlim_cur = kLimit / 2;
            ::setrlimit(resource, &limit);
            ::_exit(MemoryAvailable() == first ? 0 : 2);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << (resource == RLIMIT_AS ? "RLIMIT_AS" : "RLIMIT_DATA");
    }
}

}  // namespace
