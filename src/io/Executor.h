#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// How many processors this process may run on: those of its affinity mask,
// which taskset, numactl or a container's cpuset narrow, else those of the
// machine; at least 1. What the pool is sized by unless told otherwise.
unsigned ProcessorsAvailable();

// The program's threads: one pool, made by the program's main and handed to
// every run that does work at once (files, check groups, the parts of a
// check, the writer behind the parser stage, the dialog's run). Its threads
// start as work comes, up to the most it was made with; a thread that cannot
// be created leaves the pool smaller, and with no thread at all every task
// runs on the thread that hands it over. Work is handed over in groups
// (TaskGroup): a thread that waits for its group runs the group's tasks not
// yet begun itself, so a task that waits for others never holds a thread
// they need, and nested groups add no threads.
class Executor {
public:
    // Runs each worker's loop: what it makes before calling loop it keeps
    // for all the worker's tasks (the parser's library stays loaded, say).
    using AroundWorker = std::function<void(const std::function<void()>& loop)>;

    // At most threads workers (0: none, every task runs where it is handed
    // over).
    explicit Executor(unsigned threads, AroundWorker around = {});
    Executor(const Executor&) = delete;
    Executor& operator=(const Executor&) = delete;
    // Ends the workers once they are idle; every group must be done.
    ~Executor();

    // The workers the pool was made with, what work is split for.
    unsigned MostThreads() const { return m_size; }
    // The workers started so far (fewer than the most when work never asked
    // for more, or a thread could not be created).
    std::size_t StartedThreads() const;
    // Starts workers now, up to count in all (and the most), for work about
    // to come: a run that first reads a folder has them waiting when its
    // files are handed out, instead of making each as the first come. Each
    // worker makes the next, so the caller goes on at once.
    void StartThreads(unsigned count);

private:
    friend class TaskGroup;
    struct Group;

    // Queues a turn for the group's next task; false when there is no worker
    // to take it (none could be created), and the caller runs it.
    bool Post(const std::shared_ptr<Group>& group);
    // One worker more, under m_mutex; false when the system gives none.
    bool StartOne();
    void Work();

    const unsigned m_size;
    unsigned m_most;       // less than m_size once the system gave no more
    unsigned m_ahead = 0;  // the workers StartThreads asked for
    AroundWorker m_around;
    mutable std::mutex m_mutex;
    std::condition_variable m_work;
    std::deque<std::shared_ptr<Group>> m_turns;  // one per task handed over, in order
    std::vector<std::thread> m_threads;
    std::size_t m_idle = 0;
    bool m_stop = false;
};

// Tasks handed to the executor that one thread waits for. Tasks of a group
// may run at once, in any order; the first exception one throws comes out of
// Wait. Without an executor every task runs at once where it is handed over.
class TaskGroup {
public:
    explicit TaskGroup(Executor* executor);
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;
    // Waits for the tasks; an exception left in the group is dropped.
    ~TaskGroup();

    void Run(std::function<void()> task);
    // The same, but never on this thread: false, and the task not run, when
    // no worker can be had. For a task that waits for this thread (a run
    // whose boxes the interface thread answers); the group's waits then
    // only wait.
    bool RunElsewhere(std::function<void()> task);
    // Until every task has run: runs those not begun on this thread and
    // waits for those begun on others. Rethrows the first exception a task
    // threw.
    void Wait();
    // Until done() holds, running the group's tasks not begun meanwhile.
    // done is asked under the group's lock, whenever one of its tasks ends
    // or another is handed over.
    void WaitUntil(const std::function<bool()>& done);

private:
    Executor* m_executor;
    std::shared_ptr<Executor::Group> m_group;
};
