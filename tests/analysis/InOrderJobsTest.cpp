// The in-order runner behind -j: results in the order of their indexes
// whatever order the workers finish in, and a failure on either side ends
// the run instead of leaving threads waiting.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "analysis/InOrderJobs.h"

namespace {

// Later indexes finish first: each waits less than the one before.
std::string SlowFirst(std::size_t index, std::size_t count) {
    std::this_thread::sleep_for(std::chrono::microseconds(50 * (count - index)));
    return std::to_string(index);
}

TEST(RunInOrder, DeliversInTheOrderOfTheIndexesForEveryJobCount) {
    constexpr std::size_t kCount = 200;
    for (const unsigned jobs : {1U, 2U, 4U, 16U, 300U}) {
        std::vector<std::string> delivered;
        Executor executor(jobs);
        RunInOrder<std::string>(
            &executor, kCount, jobs, [](std::size_t index) { return SlowFirst(index, kCount); },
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

// Never more work calls at once than jobs, and, with a delivery slower than
// the work, the workers that end on full slots are started again until the
// last index.
TEST(RunInOrder, RunsAtMostTheJobsAtOnceThroughASlowDelivery) {
    constexpr std::size_t kCount = 300;
    for (const unsigned jobs : {2U, 3U, 8U}) {
        std::atomic<unsigned> running{0};
        std::atomic<unsigned> most{0};
        std::vector<std::size_t> delivered;
        Executor executor(jobs + 4);
        RunInOrder<std::size_t>(
            &executor, kCount, jobs,
            [&](std::size_t index) {
                const unsigned now = ++running;
                for (unsigned seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
                }
                std::this_thread::sleep_for(std::chrono::microseconds(index % 7 == 0 ? 300 : 20));
                --running;
                return index;
            },
            [&](std::size_t index, std::size_t& result) {
                if (index % 50 < 5) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                EXPECT_EQ(result, index);
                delivered.push_back(index);
            });
        EXPECT_EQ(delivered.size(), kCount) << jobs;
        EXPECT_LE(most.load(), jobs) << jobs;
        EXPECT_GE(most.load(), 2U) << jobs;
    }
}

// A pool that could make no thread leaves the caller to make every result,
// in order all the same.
TEST(RunInOrder, APoolWithoutThreadsRunsEverythingOnTheCaller) {
    Executor executor(0);
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::size_t> delivered;
    RunInOrder<std::thread::id>(
        &executor, 50, 4, [](std::size_t) { return std::this_thread::get_id(); },
        [&](std::size_t index, std::thread::id& maker) {
            EXPECT_EQ(maker, caller);
            delivered.push_back(index);
        });
    EXPECT_EQ(delivered.size(), 50U);
    EXPECT_EQ(executor.StartedThreads(), 0U);
}

// A delivery that throws (standard output gone, say) ends the run with that
// exception once every worker has stopped.
TEST(RunInOrder, AFailedDeliveryEndsTheRunWithItsException) {
    for (const unsigned jobs : {1U, 4U}) {
        std::size_t delivered = 0;
        Executor executor(jobs);
        EXPECT_THROW((RunInOrder<std::string>(
                         &executor, 1000, jobs, [](std::size_t index) { return std::to_string(index); },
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
    Executor executor(4);
    EXPECT_THROW((RunInOrder<std::size_t>(
                     &executor, 100, 4,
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

}  // namespace
