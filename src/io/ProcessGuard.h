#pragma once

// Sets the process up before it opens anything or starts a thread, as the
// first call of main():
// - descriptors 0, 1 and 2, when closed, are opened to /dev/null, so that no
//   file the program opens later takes the place of standard output;
// - SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE (each unless inherited as
//   ignored, as nohup leaves SIGHUP) are blocked, and one thread made here
//   waits for them: it removes every temporary file registered below, then
//   ends the process by the same signal, so the caller sees the usual status
//   of 128 + the signal. Every later thread inherits the blocked mask, so no
//   signal interrupts a thread midway, and a second signal waits for the
//   cleanup the first began. Where that thread cannot be made, the signals
//   keep their default actions;
// - SIGXFSZ is ignored, so a write past the file size limit fails with
//   EFBIG and is reported as any failed write is;
// - under an address space limit the heap keeps one arena, so that the
//   address space a run takes does not depend on how its threads meet.
void PrepareProcess();

// With SIGPIPE blocked, a write to a closed pipe fails with EPIPE instead of
// ending the process. A writer of standard output or error calls this on
// EPIPE: it ends the process as SIGPIPE would have, after the same cleanup,
// and returns only when SIGPIPE was inherited as ignored (the write then
// fails as any other).
void EndByBrokenPipe();

// The signal mask the process started with, for a child process to take
// before it runs another program (called between fork and exec, so only
// async-signal-safe calls).
void RestoreStartingSignalMask();

// Registers a temporary file's path for removal should the process be ended
// by one of those signals, for as long as this object lives. The path must
// stay unchanged in memory meanwhile. The registrations form a list under a
// lock that the cleanup takes and never gives back.
class InterruptRemoval {
public:
    explicit InterruptRemoval(const char* path);
    InterruptRemoval(const InterruptRemoval&) = delete;
    InterruptRemoval& operator=(const InterruptRemoval&) = delete;
    ~InterruptRemoval();

private:
    friend struct Temporaries;
    const char* m_path;
    InterruptRemoval* m_previous = nullptr;
    InterruptRemoval* m_next = nullptr;
};

// Held while a temporary file is created under its name and registered: the
// cleanup waits for every hold to end, so a file made meanwhile is removed
// too. A hold begun once the cleanup has started waits for the process's end.
class InterruptHold {
public:
    InterruptHold();
    InterruptHold(const InterruptHold&) = delete;
    InterruptHold& operator=(const InterruptHold&) = delete;
    ~InterruptHold();
};
