#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <sys/types.h>

class InterruptRemoval;

// A file that replaces its target only once it is wholly written. The bytes
// go to an unnamed file in the target's folder (O_TMPFILE), which Commit
// links in: as the target itself when there is none yet, else under a
// temporary name that it then renames over the target. Where the file system
// has no unnamed files, the bytes go to the temporary name from the start.
// That name is ".NAME.partial-PID-XXXXXX" beside the target NAME (NAME cut,
// with a hash of it, where the name would not fit), PID the writing
// process's id; the file is locked (flock) while it is open. Opening a
// target removes its leftovers: temporary files whose process is gone and
// whose lock no process holds, as a SIGKILL or a power loss leaves them; a
// live run's file is never removed. A file not committed is removed, also
// when the process is ended by SIGINT, SIGTERM, SIGHUP, SIGQUIT or SIGPIPE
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

class ReplacingFile {
public:
    // Named: the named temporary file from the start, as where the file
    // system has no unnamed files.
    enum class TemporaryKind { Unnamed, Named };

    // sourceMode: the source's mode (SourceMode), or kNoSourceMode.
    explicit ReplacingFile(std::string target, mode_t sourceMode = kNoSourceMode,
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
    // The mode a file is created with, before the umask.
    mode_t CreationMode() const { return m_sourceMode & 0666; }

    std::string m_target;
    mode_t m_sourceMode;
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
