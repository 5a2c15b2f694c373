#include "io/Executor.h"

#include <sched.h>

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

struct Executor::Group {
    std::mutex mutex;
    std::condition_variable changed;  // a task ended or was handed over
    std::deque<std::function<void()>> queued;
    std::size_t running = 0;
    std::exception_ptr failure;
    bool elsewhere = false;  // the waiter runs none of the tasks (RunElsewhere)

    // Runs the first task not begun, with the lock held on entry and exit;
    // false when there is none.
    bool RunOne(std::unique_lock<std::mutex>& lock) {
        if (queued.empty()) {
            return false;
        }
        std::function<void()> task = std::move(queued.front());
        queued.pop_front();
        ++running;
        lock.unlock();
        std::exception_ptr thrown;
        try {
            task();
        } catch (...) {
            thrown = std::current_exception();
        }
        task = nullptr;  // what it holds goes before the group hears it ended
        lock.lock();
        --running;
        if (thrown && !failure) {
            failure = thrown;
        }
        changed.notify_all();
        return true;
    }
};

unsigned ProcessorsAvailable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&set));
    }
    return std::max(1U, std::thread::hardware_concurrency());
}

Executor::Executor(unsigned threads, AroundWorker around)
    : m_size(threads), m_most(threads), m_around(std::move(around)) {}

Executor::~Executor() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_work.notify_all();
    for (std::thread& thread : m_threads) {
        thread.join();
    }
}

std::size_t Executor::StartedThreads() const {
    const std::lock_guard lock(m_mutex);
    return m_threads.size();
}

void Executor::StartThreads(unsigned count) {
    const std::lock_guard lock(m_mutex);
    m_ahead = std::max(m_ahead, count);
    // Each worker makes the next (Work), so that the caller goes on at once.
    if (!m_stop && m_threads.size() < std::min(m_ahead, m_most)) {
        StartOne();
    }
}

// The only place the program's workers are made.
bool Executor::StartOne() {
    try {
        m_threads.reserve(m_threads.size() + 1);
        m_threads.emplace_back([this] { Work(); });
        return true;
    } catch (const std::system_error&) {
        m_most = static_cast<unsigned>(m_threads.size());  // the system gives no more
    } catch (const std::bad_alloc&) {
        m_most = static_cast<unsigned>(m_threads.size());
    }
    return false;
}

bool Executor::Post(const std::shared_ptr<Group>& group) {
    const std::lock_guard lock(m_mutex);
    try {
        m_turns.push_back(group);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A worker more while the turns waiting outnumber the idle ones.
    if (m_turns.size() > m_idle && m_threads.size() < m_most) {
        StartOne();
    }
    if (m_threads.empty()) {
        m_turns.pop_back();
        return false;
    }
    m_work.notify_one();
    return true;
}

void Executor::Work() {
    const auto loop = [this] {
        std::unique_lock lock(m_mutex);
        if (!m_stop && m_threads.size() < std::min(m_ahead, m_most)) {
            StartOne();  // the next of those StartThreads asked for
        }
        while (true) {
            ++m_idle;
            m_work.wait(lock, [this] { return m_stop || !m_turns.empty(); });
            --m_idle;
            if (m_turns.empty()) {
                return;  // stopping, with nothing left
            }
            const std::shared_ptr<Group> group = std::move(m_turns.front());
            m_turns.pop_front();
            lock.unlock();
            {
                // A turn whose task the waiting thread ran already finds none.
                std::unique_lock groupLock(group->mutex);
                group->RunOne(groupLock);
            }
            lock.lock();
        }
    };
    if (m_around) {
        m_around(loop);
    } else {
        loop();
    }
}

TaskGroup::TaskGroup(Executor* executor) : m_executor(executor), m_group(std::make_shared<Executor::Group>()) {}

TaskGroup::~TaskGroup() {
    try {
        Wait();
    } catch (...) {
        // The owner went without asking; what failed has no one to hear it.
    }
}

void TaskGroup::Run(std::function<void()> task) {
    std::unique_lock lock(m_group->mutex);
    m_group->queued.push_back(std::move(task));
    m_group->changed.notify_all();
    lock.unlock();
    if (m_executor == nullptr || !m_executor->Post(m_group)) {
        lock.lock();
        m_group->RunOne(lock);
    }
}

bool TaskGroup::RunElsewhere(std::function<void()> task) {
    std::unique_lock lock(m_group->mutex);
    m_group->queued.push_back(std::move(task));
    m_group->changed.notify_all();
    lock.unlock();
    if (m_executor != nullptr && m_executor->Post(m_group)) {
        lock.lock();
        m_group->elsewhere = true;
        return true;
    }
    lock.lock();
    m_group->queued.pop_back();
    return false;
}

void TaskGroup::Wait() {
    Executor::Group& group = *m_group;
    WaitUntil([&group] { return group.queued.empty() && group.running == 0; });
    std::exception_ptr failure;
    {
        const std::lock_guard lock(group.mutex);
        failure = std::exchange(group.failure, nullptr);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void TaskGroup::WaitUntil(const std::function<bool()>& done) {
    Executor::Group& group = *m_group;
    std::unique_lock lock(group.mutex);
    while (!done()) {
        if (group.elsewhere || !group.RunOne(lock)) {
            group.changed.wait(lock);
        }
    }
}
