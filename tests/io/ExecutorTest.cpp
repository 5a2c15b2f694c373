// The program's pool: every task runs, nested groups finish on a pool of one,
// a pool short of threads runs with those it has, and no group waits for a
// thread that waits too.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <dirent.h>
#include <stdexcept>
#include <thread>
#include <vector>

#include "io/Executor.h"

namespace {

// The threads of this process now.
std::size_t ThreadsAlive() {
    std::size_t count = 0;
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr) {
        return 0;
    }
    while (const dirent* entry = ::readdir(tasks)) {
        count += entry->d_name[0] != '.' ? 1 : 0;
    }
    ::closedir(tasks);
    return count;
}

// Groups three deep, each task waiting for the group it makes: with any
// number of workers every task runs once, and the pool never grows past
// its size however deep the waits go.
TEST(Executor, NestedGroupsFinishOnAnyPoolAndAddNoThreads) {
    // A thread made and ended first, so that what a runtime starts beside
    // the first thread (a sanitizer's) is counted before.
    std::thread([] {}).join();
    for (const unsigned threads : {0U, 1U, 2U, 8U}) {
        const std::size_t before = ThreadsAlive();
        std::atomic<std::size_t> most{0};
        std::atomic<int> ran{0};
        {
            Executor executor(threads);
            const auto leaf = [&] {
                const std::size_t now = ThreadsAlive();
                for (std::size_t seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
                }
                ++ran;
            };
            TaskGroup outer(&executor);
            for (int i = 0; i < 6; ++i) {
                outer.Run([&] {
                    TaskGroup middle(&executor);
                    for (int j = 0; j < 6; ++j) {
                        middle.Run([&] {
                            TaskGroup inner(&executor);
                            for (int k = 0; k < 6; ++k) {
                                inner.Run(leaf);
                            }
                            inner.Wait();
                        });
                    }
                    middle.Wait();
                });
            }
            outer.Wait();
            EXPECT_LE(executor.StartedThreads(), threads);
        }
        EXPECT_EQ(ran.load(), 6 * 6 * 6) << threads;
        EXPECT_LE(most.load(), before + threads) << threads;
    }
}

// The first exception a task throws comes out of Wait, once every task of
// the group has ended; the group can be used again after.
TEST(Executor, AnExceptionComesOutOfWaitAfterTheOtherTasks) {
    Executor executor(4);
    TaskGroup group(&executor);
    std::atomic<int> ran{0};
    for (int i = 0; i < 40; ++i) {
        group.Run([&ran, i] {
            ++ran;
            if (i == 7) {
                throw std::runtime_error("task 7");
            }
        });
    }
    EXPECT_THROW(group.Wait(), std::runtime_error);
    EXPECT_EQ(ran.load(), 40);
    group.Run([&ran] { ++ran; });
    EXPECT_NO_THROW(group.Wait());
    EXPECT_EQ(ran.load(), 41);
}

// WaitUntil returns once what it waits for holds, running the group's
// tasks meanwhile: on a pool of none, the caller makes it true itself.
TEST(Executor, WaitUntilRunsTheTasksItWaitsFor) {
    for (const unsigned threads : {0U, 3U}) {
        Executor executor(threads);
        TaskGroup group(&executor);
        std::atomic<int> done{0};
        for (int i = 0; i < 10; ++i) {
            group.Run([&done] { ++done; });
        }
        group.WaitUntil([&done] { return done.load() == 10; });
        EXPECT_EQ(done.load(), 10) << threads;
    }
}

// A task handed elsewhere runs on a worker, never on the caller; with no
// worker to be had it is refused and not run.
TEST(Executor, RunElsewhereNeverRunsOnTheCaller) {
    const std::thread::id caller = std::this_thread::get_id();
    {
        Executor executor(1);
        TaskGroup group(&executor);
        std::thread::id ranOn;
        ASSERT_TRUE(group.RunElsewhere([&ranOn] { ranOn = std::this_thread::get_id(); }));
        group.Wait();
        EXPECT_NE(ranOn, caller);
    }
    Executor none(0);
    TaskGroup group(&none);
    bool ran = false;
    EXPECT_FALSE(group.RunElsewhere([&ran] { ran = true; }));
    group.Wait();
    EXPECT_FALSE(ran);
}

// Under a process limit that allows no more thread, the pool runs with the
// threads it has, none here: every task runs on the caller, nothing ends the
// process. Needs a user a limit applies to, so only when running as root.
// Workers started ahead of the work are there, never past the pool's most,
// and take the work when it comes without the pool making more.
TEST(Executor, ThreadsStartedAheadTakeTheWorkThatComes) {
    // They come one after the other, each made by the one before.
    const auto waitFor = [](const Executor& executor, std::size_t threads) {
        for (int wait = 0; wait < 10000 && executor.StartedThreads() < threads; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return executor.StartedThreads();
    };
    Executor executor(4);
    executor.StartThreads(3);
    EXPECT_EQ(waitFor(executor, 3), 3U);
    executor.StartThreads(9);
    EXPECT_EQ(waitFor(executor, 4), 4U);
    std::atomic<int> ran{0};
    TaskGroup group(&executor);
    for (int i = 0; i < 50; ++i) {
        group.Run([&ran] { ++ran; });
    }
    group.Wait();
    EXPECT_EQ(ran.load(), 50);
    EXPECT_EQ(executor.StartedThreads(), 4U);
}

TEST(Executor, APoolThatCannotMakeThreadsRunsWithThoseItHas) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to become a user the limit applies to";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit one{1, 1};
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0 ||
            ::setrlimit(RLIMIT_NPROC, &one) != 0) {
            ::_exit(3);
        }
        std::atomic<int> ran{0};
        std::size_t started = 0;
        {
            Executor executor(8);
            TaskGroup group(&executor);
            for (int i = 0; i < 100; ++i) {
                group.Run([&ran] { ++ran; });
            }
            group.Wait();
            started = executor.StartedThreads();
        }
        ::_exit(ran.load() == 100 && started == 0 ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The pool's size by default: the processors of the affinity mask, so a
// process narrowed to one (taskset -c 0) gets one worker.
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
