#pragma once

#include <cstdint>

// How a stage of a run ended (the read, the parser stage, the load) and how
// the run itself did. The stages share one set, so that each can hand on
// what the one before it found, the system's reason too.
enum class Ending {
    Done,          // read, passed, loaded, completed
    CannotOpen,    // missing, unreadable, or no regular file
    TooLarge,      // larger than the stages take (2 GiB or more)
    OutOfMemory,   // no room for what the stage needed
    ReadFailed,    // a read failed midway
    ParserFaulty,  // the parser found errors in the file
    ParserFailed,  // no parser, an empty file, or a parse that failed without errors
    Stopped,       // a stop or a cancel was asked for
};

// A stage's ending, where in the file it applies and the system's error
// number, so that a message can say why.
struct Outcome {
    Ending status = Ending::Done;
    std::uint64_t offset = 0;  // where a read failed: the file's byte it began at
    int error = 0;             // errno of the call that failed; 0 when none did

    bool Done() const { return status == Ending::Done; }
};
