#pragma once

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// How many processors this process may run on: those of its affinity mask,
// which taskset, numactl or a container's cpuset narrow, else those of the
// machine; at least 1. What "one job per processor" means.
inline unsigned ProcessorsAvailable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&set));
    }
    return std::max(1U, std::thread::hardware_concurrency());
}

// Runs work(i) for i from 0 to count-1 on up to jobs threads and hands each
// result to deliver(i, result) on the calling thread, in the order of i, as
// soon as it and every one before it are done. At most a few results wait
// for delivery at once, so memory stays bounded by the jobs, not the count.
// Each work call owns everything it makes: the calls share nothing. With
// one job everything runs on the calling thread. startThread runs first on
// every worker thread (and once on the calling thread for one job), and
// returns what the thread holds while it works.
template <typename Result, typename Hold>
void RunInOrder(std::size_t count, unsigned jobs, const std::function<Hold()>& startThread,
                const std::function<Result(std::size_t)>& work,
                const std::function<void(std::size_t, Result&)>& deliver) {
    if (jobs <= 1 || count <= 1) {
        [[maybe_unused]] const Hold hold = startThread();
        for (std::size_t index = 0; index < count; ++index) {
            Result result = work(index);
            deliver(index, result);
        }
        return;
    }
    const std::size_t window = std::size_t{jobs} * 4;
    std::vector<std::optional<Result>> slots(window);
    std::mutex mutex;
    // Two waits, each woken only when it can go on: a worker when the window
    // has room for one more index, the caller when the result it waits for
    // (the one after those delivered) is there. Waking everyone on every
    // result costs more than the work of a small file.
    std::condition_variable room;
    std::condition_variable ready;
    std::size_t next = 0;       // the next index a worker takes
    std::size_t delivered = 0;  // how many results the caller has had
    bool stop = false;
    auto worker = [&] {
        [[maybe_unused]] const Hold hold = startThread();
        for (;;) {
            std::size_t index = 0;
            {
                std::unique_lock lock(mutex);
                room.wait(lock, [&] { return stop || next >= count || next < delivered + window; });
                if (stop || next >= count) {
                    return;
                }
                index = next++;
            }
            std::optional<Result> result;
            try {
                result.emplace(work(index));
            } catch (...) {
                // A result that could not be made ends the run for everyone.
                std::lock_guard lock(mutex);
                stop = true;
                room.notify_all();
                ready.notify_all();
                return;
            }
            std::lock_guard lock(mutex);
            slots[index % window] = std::move(result);
            if (index == delivered) {
                ready.notify_one();
            }
        }
    };
    std::vector<std::thread> threads;
    const unsigned threadCount = static_cast<unsigned>(std::min<std::size_t>(jobs, count));
    threads.reserve(threadCount);
    for (unsigned thread = 0; thread < threadCount; ++thread) {
        threads.emplace_back(worker);
    }
    bool failed = false;
    for (std::size_t index = 0; index < count; ++index) {
        std::optional<Result> result;
        {
            std::unique_lock lock(mutex);
            ready.wait(lock, [&] { return stop || slots[index % window].has_value(); });
            if (!slots[index % window].has_value()) {
                failed = true;
                break;
            }
            result = std::move(slots[index % window]);
            slots[index % window].reset();
        }
        try {
            deliver(index, *result);
        } catch (...) {
            {
                std::lock_guard lock(mutex);
                stop = true;
            }
            room.notify_all();
            for (std::thread& thread : threads) {
                thread.join();
            }
            throw;
        }
        std::lock_guard lock(mutex);
        ++delivered;
        room.notify_one();
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (failed) {
        throw std::bad_alloc();  // the only failure a work call lets escape
    }
}
