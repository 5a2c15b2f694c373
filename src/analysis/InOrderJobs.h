#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>

#include "io/Executor.h"

// Runs work(i) for i from 0 to count-1, up to jobs at once as tasks of the
// executor, and hands each result to deliver(i, result) on the calling
// thread, in the order of i, as soon as it and every one before it are done;
// idle, when given, is called on that thread before it waits for a result.
// At most a few dozen results a job wait for delivery at once, so memory
// stays bounded by the jobs, not the count. Each work call owns everything it makes: the
// calls share nothing. With one job, or no executor, everything runs on the
// calling thread.
//
// Each task is a worker that claims one index after the other with an atomic
// counter and puts each result in its slot, until none is left or the slots
// are full; the caller then starts workers anew as it frees slots. A file
// costs no lock, no task and no wake-up of its own: the caller is woken only
// when the result it waits for arrives, and a worker never waits.
template <typename Result>
void RunInOrder(Executor* executor, std::size_t count, unsigned jobs, const std::function<Result(std::size_t)>& work,
                const std::function<void(std::size_t, Result&)>& deliver, const std::function<void()>& idle = {}) {
    if (executor == nullptr || jobs <= 1 || count <= 1) {
        for (std::size_t index = 0; index < count; ++index) {
            // Each work is a wait for its result.
            if (idle && index > 0) {
                idle();
            }
            Result result = work(index);
            deliver(index, result);
        }
        return;
    }
    const unsigned workers = static_cast<unsigned>(std::min<std::size_t>(jobs, count));
    // Room for a few dozen results a job: a worker that the system stops
    // for a while (other programs want the processors too) holds back the
    // delivery of its file, and the others go on while the slots last.
    const std::size_t window = std::min(std::size_t{jobs} * 32, count);
    constexpr std::size_t kNobody = static_cast<std::size_t>(-1);
    struct Slot {
        std::atomic<bool> ready{false};
        std::optional<Result> result;
    };
    const std::unique_ptr<Slot[]> slots(new Slot[window]);
    std::atomic<std::size_t> next{0};              // the next index to claim
    std::atomic<std::size_t> delivered{0};         // how many results the caller has had
    std::atomic<unsigned> active{0};               // workers started and not yet ended
    std::atomic<bool> stop{false};                 // a work or a delivery failed
    std::atomic<std::size_t> waitingFor{kNobody};  // the index the caller sleeps for
    std::mutex mutex;                              // only for the caller's sleep
    std::condition_variable woken;
    // Wakes the caller, whose wait then looks again at what it waits for.
    const auto wake = [&] {
        const std::lock_guard lock(mutex);
        woken.notify_one();
    };
    // The next index, when the slots have room for it.
    const auto claim = [&](std::size_t& index) {
        std::size_t candidate = next.load();
        while (!stop.load() && candidate < count && candidate < delivered.load() + window) {
            if (next.compare_exchange_weak(candidate, candidate + 1)) {
                index = candidate;
                return true;
            }
        }
        return false;
    };
    const auto worker = [&] {
        std::size_t index = 0;
        while (claim(index)) {
            Slot& slot = slots[index % window];
            try {
                // Replaces, and so frees, the result delivered from the slot before.
                slot.result.emplace(work(index));
            } catch (...) {
                // A result that could not be made ends the run for everyone.
                stop.store(true);
                break;
            }
            slot.ready.store(true);
            if (waitingFor.load() == index) {
                wake();
            }
        }
        // The caller starts another worker or wakes to see the run ended.
        active.fetch_sub(1);
        if (waitingFor.load() != kNobody) {
            wake();
        }
    };
    TaskGroup group(executor);
    // Starts workers up to the jobs while there is work to claim.
    const auto startWorkers = [&] {
        while (active.load() < workers && !stop.load() && next.load() < count &&
               next.load() < delivered.load() + window) {
            active.fetch_add(1);
            group.Run(worker);  // without any thread, it runs here until the slots are full
        }
    };
    const auto endRun = [&] {
        stop.store(true);
        group.Wait();
    };
    bool failed = false;
    for (std::size_t index = 0; index < count && !failed; ++index) {
        Slot& slot = slots[index % window];
        // A worker ends when the slots are full: while few slots are free,
        // more workers would only end again at once.
        if (next.load() < index + window / 2) {
            startWorkers();
        }
        while (!slot.ready.load()) {
            if (stop.load()) {
                failed = true;
                break;
            }
            startWorkers();
            if (idle) {
                try {
                    idle();
                } catch (...) {
                    endRun();
                    throw;
                }
            }
            std::unique_lock lock(mutex);
            waitingFor.store(index);
            // Ready, failed, or a worker ended and the index may be no one's.
            woken.wait(lock, [&] {
                return slot.ready.load() || stop.load() || (active.load() < workers && next.load() <= index);
            });
            waitingFor.store(kNobody);
        }
        if (failed) {
            break;
        }
        try {
            deliver(index, *slot.result);
        } catch (...) {
            endRun();
            throw;
        }
        // What the result still holds goes with the worker that next fills
        // the slot, not on this thread, through which every result passes.
        slot.ready.store(false);
        delivered.store(index + 1);
    }
    endRun();
    if (failed) {
        throw std::bad_alloc();  // the only failure a work call lets escape
    }
}
