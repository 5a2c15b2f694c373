#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <sys/types.h>

class InterruptRemoval;

// A file that replaces its target only once it is wholly written. The bytes
// go to an unnamed file in the target's folder (O_TMPFILE), which Commit
// links in: as the target itself when there is none yet, else under a
// temporary name that it then renames over the target. Where the file system
// has no unnamed files, the bytes go to the temporary name from the start.
// That name is ".NAME.partial-PID-XXXXXX" beside the target NAME (NAME cut,
// with a hash of it, where the name would not fit), PID the writing
// process's id; the file is locked (flock) while it is open under that
// name. Opening a target removes its leftovers: temporary files whose
// process is gone and whose lock no process holds, as a SIGKILL or a power
// loss leaves them; a live run's file is never removed. A folder is looked
// at for leftovers once in each run (OutputRun), at the run's first write
// there. A file not committed is removed, also when the process is ended by SIGINT, SIGTERM, SIGHUP, SIGQUIT or SIGPIPE
// (see PrepareProcess); an unnamed one goes with the process however it
// ends. So a failed or interrupted write never leaves a truncated file where
// a good one was, nor a partial one beside it. Each folder change locks the
// folder against every other writer in it; a new target takes one change,
// not two, which is what lets parallel jobs writing into one folder scale.
// An output never grants more than its source (the statement it was made
// from): a new file takes the source's read and write bits, less the umask;
// a replaced regular file keeps its own permission bits, less setuid, setgid
// and sticky and less every read bit the source lacks. The target is looked
// at with lstat: a link there is replaced as a new file, and its target's
// mode never carries over.
// The mode an output with no source file is written as if its source had.
inline constexpr mode_t kNoSourceMode = 0666;

// The mode of the file whose bytes are read at path (a link followed), for
// the outputs made from it; 0600 when it cannot be looked at.
mode_t SourceMode(const std::string& path);

// What the writer keeps for one run (a command-line invocation, a dialog's
// run, a library call), shared by the run's threads and dropped with it: the
// process's id and umask, each read once; the source of temporary names;
// whether unnamed files could be linked in; and for each folder the run
// writes into, its leftovers, listed at the run's first write there. A later
// run lists the folder again, and so sees leftovers made since. (A umask
// changed during the run can only leave a replaced file narrower than its
// mode, never wider.) A run does not outlive a fork: the child makes its own.
class OutputRun {
public:
    OutputRun();
    OutputRun(const OutputRun&) = delete;
    OutputRun& operator=(const OutputRun&) = delete;

private:
    friend class ReplacingFile;
    using Leftovers = std::unordered_map<std::string, std::vector<std::pair<std::string, pid_t>>>;

    static Leftovers ListLeftovers(const std::string& folder, pid_t self);
    // Removes the leftovers of target whose writer is gone.
    void RemoveLeftovers(const std::string& target);
    // Six letters or digits for a temporary name.
    std::string RandomLetters();
    // The umask, read once (from /proc/self/status); kUnknownUmask where it
    // cannot be read.
    mode_t Umask();

    static constexpr mode_t kUnknownUmask = 0777;

    pid_t m_pid;
    std::uint64_t m_seed;
    std::atomic<std::uint64_t> m_names{0};  // temporary names made
    std::atomic<bool> m_unnamedLinkWorks{true};
    std::once_flag m_umaskRead;
    mode_t m_umask = kUnknownUmask;
    std::mutex m_lock;  // over m_folders
    std::unordered_map<std::string, Leftovers> m_folders;
};

class ReplacingFile {
public:
    // Named: the named temporary file from the start, as where the file
    // system has no unnamed files.
    enum class TemporaryKind { Unnamed, Named };

    // sourceMode: the source's mode (SourceMode), or kNoSourceMode. A file
    // written in a run of its own (the first form) lists its folder for
    // itself.
    explicit ReplacingFile(std::string target, mode_t sourceMode = kNoSourceMode,
                           TemporaryKind temporaryKind = TemporaryKind::Unnamed);
    ReplacingFile(OutputRun& run, std::string target, mode_t sourceMode = kNoSourceMode,
                  TemporaryKind temporaryKind = TemporaryKind::Unnamed);
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile();

    // Creates the temporary file; false when the folder cannot be written.
    bool Open();
    // False when the bytes could not all be written (a full disk, the file
    // size limit).
    bool Write(const char* bytes, std::size_t count);
    // Links or renames the temporary file to the target; false, with
    // the temporary file removed, when the close reports an error (as a file
    // system may for bytes it could not store) or the target cannot be
    // replaced (a folder of that name, say).
    bool Commit();
    // Removes the temporary file, if any.
    void Discard();

    const std::string& Target() const { return m_target; }

private:
    bool OpenUnnamed();
    bool OpenNamed();
    // Gives the unnamed file its name: the target's when there is no older
    // file, else a temporary one.
    bool NameUnnamed();
    // Where an unnamed file cannot be linked in, copies what was written into
    // a named temporary file, which then takes its place.
    bool CopyUnnamedToNamed();
    // Makes the temporary file's name with make(name), which creates or
    // links a file there and is tried again under another name while the
    // name is taken (EEXIST); the name is registered for removal on an
    // interrupt.
    template <typename Make>
    bool TakeTemporaryName(Make make);
    void StartWriteBack();

    std::unique_ptr<OutputRun> m_ownRun;  // the first constructor's run
    OutputRun& m_run;
    std::string m_target;
    mode_t m_sourceMode;
    mode_t m_mode = 0;  // the file's mode, given at its creation (less the umask)
    TemporaryKind m_temporaryKind;
    bool m_replaces = false;        // an older regular file is at the target
    bool m_unnamed = false;         // the open file has no name yet
    bool m_linkedAsTarget = false;  // ... and has now been linked in as the target
    std::string m_temporary;        // empty when there is none
    std::unique_ptr<InterruptRemoval> m_removal;
    int m_descriptor = -1;
    std::size_t m_written = 0;      // bytes written to the temporary file
    std::size_t m_writtenBack = 0;  // of which the system was asked to store
};

// Replaces the file at path with exactly these bytes, through ReplacingFile.
// False when they could not be written in full or could not take the older
// file's place; the older file is then left as it was.
bool ReplaceFileWith(const std::string& path, std::string_view bytes, mode_t sourceMode = kNoSourceMode);
// The same as one of run's outputs.
bool ReplaceFileWith(OutputRun& run, const std::string& path, std::string_view bytes,
                     mode_t sourceMode = kNoSourceMode);
