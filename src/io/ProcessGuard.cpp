#include "io/ProcessGuard.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

// More than the writers a run has open at once: one per worker, and the
// command line takes up to 1024 workers.
constexpr int kRemovalSlots = 2048;

static_assert(std::atomic<const char*>::is_always_lock_free, "the signal handler reads the slots");

std::atomic<const char*> g_removals[kRemovalSlots];
// Set by the handler before it removes anything. Another thread may create
// and register a file while the handler runs (blocking the signal in one
// thread does not keep it from another): a file registered after the flag
// removes itself.
std::atomic<bool> g_ending{false};
// How many threads are between creating a temporary file and registering it
// (inside an InterruptHold). The handler waits for them before it removes
// anything: a thread ended by the signal in between would leave its file.
std::atomic<int> g_creating{0};
// How long the handler waits for them, at most.
constexpr int kCreationWaitSteps = 1000;  // of a millisecond each

// Only async-signal-safe calls: unlink of paths prepared beforehand, then the
// signal again with its default action (restored by SA_RESETHAND), which is
// delivered once the handler returns.
extern "C" void RemoveTemporariesAndEnd(int signal) {
    const int savedErrno = errno;
    g_ending.store(true, std::memory_order_seq_cst);
    for (int step = 0; step < kCreationWaitSteps && g_creating.load(std::memory_order_seq_cst) > 0; ++step) {
        const timespec millisecond{0, 1000000};
        ::nanosleep(&millisecond, nullptr);
    }
    for (std::atomic<const char*>& slot : g_removals) {
        const char* path = slot.load(std::memory_order_seq_cst);
        if (path != nullptr) {
            ::unlink(path);
        }
    }
    ::raise(signal);
    errno = savedErrno;
}

void OpenClosedStandardDescriptors() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // The lower descriptors are open, so this one is the lowest free.
        const int opened = ::open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
        if (opened != descriptor) {
            // Without /dev/null a file opened later could take the place
            // of a standard descriptor: better not to run at all.
            ::_exit(2);
        }
    }
}

sigset_t InterruptSet() {
    sigset_t set;
    ::sigemptyset(&set);
    for (const int signal : kInterruptSignals) {
        ::sigaddset(&set, signal);
    }
    return set;
}

}  // namespace

void PrepareProcess() {
    OpenClosedStandardDescriptors();
    struct sigaction action {};
    action.sa_handler = RemoveTemporariesAndEnd;
    action.sa_mask = InterruptSet();
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    for (const int signal : kInterruptSignals) {
        struct sigaction previous {};
        // A signal ignored by whoever started the program (nohup, a
        // background job) stays ignored.
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) {
            ::sigaction(signal, &action, nullptr);
        }
    }
    ::signal(SIGXFSZ, SIG_IGN);
}

InterruptRemoval::InterruptRemoval(const char* path) {
    for (int slot = 0; slot < kRemovalSlots; ++slot) {
        const char* expected = nullptr;
        if (g_removals[slot].compare_exchange_strong(expected, path, std::memory_order_seq_cst)) {
            m_slot = slot;
            break;
        }
    }
    // The handler may have passed this slot already: the process is ending.
    if (g_ending.load(std::memory_order_seq_cst)) {
        ::unlink(path);
    }
}

InterruptRemoval::~InterruptRemoval() {
    if (m_slot >= 0) {
        g_removals[m_slot].store(nullptr, std::memory_order_release);
    }
}

InterruptHold::InterruptHold() {
    const sigset_t set = InterruptSet();
    m_held = ::pthread_sigmask(SIG_BLOCK, &set, &m_previous) == 0;
    g_creating.fetch_add(1, std::memory_order_seq_cst);
    // Once the process is ending no file is begun: the thread waits for
    // the end, which the handler brings on another thread.
    if (g_ending.load(std::memory_order_seq_cst)) {
        g_creating.fetch_sub(1, std::memory_order_seq_cst);
        for (;;) {
            ::pause();
        }
    }
}

InterruptHold::~InterruptHold() {
    g_creating.fetch_sub(1, std::memory_order_seq_cst);
    if (m_held) {
        ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
}
