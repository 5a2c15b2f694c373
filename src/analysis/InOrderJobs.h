#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include "io/Executor.h"

// Runs work(i) for i from 0 to count-1, up to jobs at once as tasks of the
// executor, and hands each result to deliver(i, result) on the calling
// thread, in the order of i, as soon as it and every one before it are done.
// At most a few results wait for delivery at once, so memory stays bounded
// by the jobs, not the count. Each work call owns everything it makes: the
// calls share nothing. With one job, or no executor, everything runs on the
// calling thread; while the caller waits for a result it runs work not yet
// begun itself. A call that ends hands out the next ones itself, so that a
// worker never waits for the caller (busy delivering, or with a call of its
// own) to be given more.
template <typename Result>
void RunInOrder(Executor* executor, std::size_t count, unsigned jobs, const std::function<Result(std::size_t)>& work,
                const std::function<void(std::size_t, Result&)>& deliver) {
    if (executor == nullptr || jobs <= 1 || count <= 1) {
        for (std::size_t index = 0; index < count; ++index) {
            Result result = work(index);
            deliver(index, result);
        }
        return;
    }
    const std::size_t window = std::size_t{jobs} * 4;
    std::vector<std::optional<Result>> slots(window);
    std::mutex mutex;
    std::size_t next = 0;       // the next index handed out
    std::size_t delivered = 0;  // how many results the caller has had
    std::size_t running = 0;    // handed out and not yet in their slot
    bool stop = false;
    TaskGroup group(executor);
    // Under mutex: whether one more index may be handed out.
    const auto roomForMore = [&] { return !stop && next < count && running < jobs && next < delivered + window; };
    // Hands out what the jobs and the window let it.
    std::function<void()> handOut;
    handOut = [&] {
        while (true) {
            std::size_t index = 0;
            {
                const std::lock_guard lock(mutex);
                if (!roomForMore()) {
                    return;
                }
                index = next++;
                ++running;
            }
            group.Run([&, index] {
                std::optional<Result> result;
                try {
                    result.emplace(work(index));
                } catch (...) {
                    // A result that could not be made ends the run for everyone.
                    const std::lock_guard lock(mutex);
                    stop = true;
                    --running;
                    return;
                }
                {
                    const std::lock_guard lock(mutex);
                    slots[index % window] = std::move(result);
                    --running;
                }
                // Only with workers: without any, a task handed over runs
                // where it is, and calls would nest one in the other.
                if (executor->StartedThreads() > 0) {
                    handOut();
                }
            });
        }
    };
    bool failed = false;
    for (std::size_t index = 0; index < count; ++index) {
        std::optional<Result> result;
        while (!result) {
            handOut();
            bool more = false;
            group.WaitUntil([&] {
                const std::lock_guard lock(mutex);
                more = roomForMore();
                return stop || more || slots[index % window].has_value();
            });
            const std::lock_guard lock(mutex);
            if (slots[index % window].has_value()) {
                result = std::move(slots[index % window]);
                slots[index % window].reset();
            } else if (stop) {
                failed = true;
                break;
            }
        }
        if (failed) {
            break;
        }
        try {
            deliver(index, *result);
        } catch (...) {
            {
                const std::lock_guard lock(mutex);
                stop = true;
            }
            group.Wait();
            throw;
        }
        const std::lock_guard lock(mutex);
        ++delivered;
    }
    group.Wait();
    if (failed) {
        throw std::bad_alloc();  // the only failure a work call lets escape
    }
}
