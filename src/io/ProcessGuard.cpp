#include "io/ProcessGuard.h"

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <shared_mutex>

// The registered temporary files and what guards them. Made once and never
// destroyed: the signal thread may read it while the process exits.
struct Temporaries {
    // Shared while a file is created and registered; taken whole by the
    // cleanup, which never gives it back.
    std::shared_mutex creating;
    // Set before the cleanup takes creating: a hold begun after it waits
    // for the end instead of creating anything.
    std::atomic<bool> ending{false};
    // Guards the list; also never given back by the cleanup.
    std::mutex lock;
    InterruptRemoval* first = nullptr;
    sigset_t waited{};    // the signals the signal thread takes
    sigset_t starting{};  // the process's mask before PrepareProcess

    void Add(InterruptRemoval& removal) {
        const std::lock_guard<std::mutex> held(lock);
        removal.m_next = first;
        if (first != nullptr) {
            first->m_previous = &removal;
        }
        first = &removal;
    }

    void Remove(InterruptRemoval& removal) {
        const std::lock_guard<std::mutex> held(lock);
        (removal.m_previous != nullptr ? removal.m_previous->m_next : first) = removal.m_next;
        if (removal.m_next != nullptr) {
            removal.m_next->m_previous = removal.m_previous;
        }
    }

    // Removes every registered file, then ends the process by signal with
    // its default action. A second caller (another signal, a broken pipe on
    // another thread) waits on the locks until the first has ended the
    // process.
    [[noreturn]] void RemoveAllAndEnd(int signal) {
        ending.store(true, std::memory_order_seq_cst);
        creating.lock();
        lock.lock();
        for (const InterruptRemoval* removal = first; removal != nullptr; removal = removal->m_next) {
            ::unlink(removal->m_path);
        }
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        ::sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
        // Blocked here, the signal waits until the mask lets it through.
        ::raise(signal);
        sigset_t only;
        ::sigemptyset(&only);
        ::sigaddset(&only, signal);
        ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
        ::_exit(128 + signal);
    }
};

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// The cleanup needs little stack: a loop of unlink calls.
constexpr std::size_t kSignalThreadStack = std::size_t{256} << 10;

Temporaries& State() {
    static Temporaries* const temporaries = new Temporaries;
    return *temporaries;
}

extern "C" void* WaitForSignals(void*) {
    Temporaries& temporaries = State();
    for (;;) {
        const int signal = ::sigwaitinfo(&temporaries.waited, nullptr);
        if (signal > 0) {
            temporaries.RemoveAllAndEnd(signal);
        }
    }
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

// Under an address space limit (ulimit -v) each heap arena's reservation
// (64 MiB) counts, and how many arenas the threads make depends on how
// they happen to meet: one arena makes the memory a run takes the same in
// identical runs, so that they end alike.
void OneArenaUnderAnAddressSpaceLimit() {
#ifdef M_ARENA_MAX
    struct rlimit space {};
    if (::getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY) {
        ::mallopt(M_ARENA_MAX, 1);
    }
#endif
}

bool StartSignalThread() {
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) {
        return false;
    }
    ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    ::pthread_attr_setstacksize(&attributes, kSignalThreadStack);
    pthread_t thread;
    const bool started = ::pthread_create(&thread, &attributes, WaitForSignals, nullptr) == 0;
    ::pthread_attr_destroy(&attributes);
    return started;
}

}  // namespace

void PrepareProcess() {
    static std::once_flag prepared;
    std::call_once(prepared, [] {
        OpenClosedStandardDescriptors();
        OneArenaUnderAnAddressSpaceLimit();
        ::signal(SIGXFSZ, SIG_IGN);
        Temporaries& temporaries = State();
        ::pthread_sigmask(SIG_SETMASK, nullptr, &temporaries.starting);
        ::sigemptyset(&temporaries.waited);
        for (const int signal : kEndingSignals) {
            struct sigaction previous {};
            // A signal ignored by whoever started the program (nohup, a
            // background job) stays ignored.
            if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) {
                ::sigaddset(&temporaries.waited, signal);
            }
        }
        ::pthread_sigmask(SIG_BLOCK, &temporaries.waited, nullptr);
        if (!StartSignalThread()) {
            // No thread to take them: the signals end the process as they
            // would have without it (an unnamed temporary file goes with it).
            ::pthread_sigmask(SIG_UNBLOCK, &temporaries.waited, nullptr);
            ::sigemptyset(&temporaries.waited);
        }
    });
}

void EndByBrokenPipe() {
    Temporaries& temporaries = State();
    if (::sigismember(&temporaries.waited, SIGPIPE) == 1) {
        temporaries.RemoveAllAndEnd(SIGPIPE);
    }
}

void RestoreStartingSignalMask() { ::pthread_sigmask(SIG_SETMASK, &State().starting, nullptr); }

InterruptRemoval::InterruptRemoval(const char* path) : m_path(path) { State().Add(*this); }

InterruptRemoval::~InterruptRemoval() { State().Remove(*this); }

InterruptHold::InterruptHold() {
    Temporaries& temporaries = State();
    temporaries.creating.lock_shared();
    if (temporaries.ending.load(std::memory_order_seq_cst)) {
        // The cleanup has begun: nothing more is created, and the process
        // ends on the signal thread. The signals stay blocked here.
        temporaries.creating.unlock_shared();
        for (;;) {
            ::pause();
        }
    }
}

InterruptHold::~InterruptHold() { State().creating.unlock_shared(); }
