#pragma once

#include <signal.h>

// Sets the process up before it opens anything, as the first call of main():
// - descriptors 0, 1 and 2, when closed, are opened to /dev/null, so that no
//   file the program opens later takes the place of standard output;
// - SIGINT, SIGTERM and SIGHUP (unless inherited as ignored) first remove
//   every temporary file registered below, then end the process by the same
//   signal, so the caller sees the usual status of 128 + the signal;
// - SIGXFSZ is ignored, so a write past the file size limit fails with
//   EFBIG and is reported as any failed write is.
void PrepareProcess();

// Registers a temporary file's path for removal should the process be ended
// by one of those signals, for as long as this object lives. The path must
// stay unchanged in memory meanwhile. A fixed table of slots holds the
// paths, each an atomic pointer, so that several writers on several threads
// register at once without a lock the signal handler would have to take.
// When every slot is taken the path simply is not registered.
class InterruptRemoval {
public:
    explicit InterruptRemoval(const char* path);
    InterruptRemoval(const InterruptRemoval&) = delete;
    InterruptRemoval& operator=(const InterruptRemoval&) = delete;
    ~InterruptRemoval();

private:
    int m_slot = -1;
};

// Blocks the interrupting signals in the calling thread while it lives, so
// that a file created meanwhile is registered before a signal can end the
// process.
class InterruptHold {
public:
    InterruptHold();
    InterruptHold(const InterruptHold&) = delete;
    InterruptHold& operator=(const InterruptHold&) = delete;
    ~InterruptHold();

private:
    bool m_held = false;
    sigset_t m_previous{};  // the thread's signal mask before
};
