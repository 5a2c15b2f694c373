// The in-order runner behind -j: results in the order of their indexes
// whatever order the workers finish in, and a failure on either side ends
// the run instead of leaving threads waiting.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "analysis/InOrderJobs.h"

namespace {

struct NoHold {};

const std::function<NoHold()> kNoHold = [] { return NoHold{}; };

// Later indexes finish first: each waits less than the one before.
std::string SlowFirst(std::size_t index, std::size_t count) {
    std::this_thread::sleep_for(std::chrono::microseconds(50 * (count - index)));
    return std::to_string(index);
}

TEST(RunInOrder, DeliversInTheOrderOfTheIndexesForEveryJobCount) {
    constexpr std::size_t kCount = 200;
    for (const unsigned jobs : {1U, 2U, 4U, 16U, 300U}) {
        std::vector<std::string> delivered;
        RunInOrder<std::string, NoHold>(
            kCount, jobs, kNoHold, [](std::size_t index) { return SlowFirst(index, kCount); },
            [&](std::size_t index, std::string& result) {
                EXPECT_EQ(index, delivered.size()) << jobs;
                delivered.push_back(std::move(result));
            });
        ASSERT_EQ(delivered.size(), kCount) << jobs;
        for (std::size_t index = 0; index < kCount; ++index) {
            EXPECT_EQ(delivered[index], std::to_string(index)) << jobs;
        }
    }
}

// A delivery that throws (standard output gone, say) ends the run with that
// exception once every worker has stopped.
TEST(RunInOrder, AFailedDeliveryEndsTheRunWithItsException) {
    for (const unsigned jobs : {1U, 4U}) {
        std::size_t delivered = 0;
        EXPECT_THROW((RunInOrder<std::string, NoHold>(
                         1000, jobs, kNoHold, [](std::size_t index) { return std::to_string(index); },
                         [&](std::size_t index, std::string&) {
                             if (index == 10) {
                                 throw std::runtime_error("cannot deliver");
                             }
                             ++delivered;
                         })),
                     std::runtime_error)
            << jobs;
        EXPECT_EQ(delivered, 10U) << jobs;
    }
}

// Work that runs out of memory ends the run with std::bad_alloc, after the
// results before it were delivered.
TEST(RunInOrder, WorkOutOfMemoryEndsTheRunAfterTheResultsBeforeIt) {
    std::vector<std::size_t> delivered;
    EXPECT_THROW((RunInOrder<std::size_t, NoHold>(
                     100, 4, kNoHold,
                     [](std::size_t index) {
                         if (index == 50) {
                             throw std::bad_alloc();
                         }
                         return index;
                     },
                     [&](std::size_t index, std::size_t&) { delivered.push_back(index); })),
                 std::bad_alloc);
    ASSERT_LE(delivered.size(), 50U);
    for (std::size_t index = 0; index < delivered.size(); ++index) {
        EXPECT_EQ(delivered[index], index);
    }
}

// One job per processor counts the processors the process may run on: a
// process narrowed to one (taskset -c 0) gets one job.
TEST(ProcessorsAvailable, CountsTheProcessorsOfTheAffinityMask) {
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(::sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(ProcessorsAvailable(), static_cast<unsigned>(CPU_COUNT(&set)));
    int first = 0;
    while (!CPU_ISSET(first, &set)) {
        ++first;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        ::_exit(::sched_setaffinity(0, sizeof one, &one) == 0 && ProcessorsAvailable() == 1 ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
