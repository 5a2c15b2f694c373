#pragma once

#include "io/Outcome.h"
#include "io/WholeFile.h"

// What a file as its run read it (ReadSourceFile) is to the parser: Done
// with its text from the first byte up to the first zero byte; ParserFailed
// when the file is empty; otherwise as its read ended (CannotOpen,
// ReadFailed, TooLarge for 2 GiB or more, OutOfMemory).
Outcome ParserTextOutcome(const SourceFile& source);
