#pragma once

#include <cstdio>
#include <string_view>

// Writes bytes to a stream and flushes it, remembering the error of the
// first write that failed, for the program's status at its end.
void WriteAndFlush(std::FILE* stream, std::string_view bytes);

// The error number of the first failed write or flush of standard output,
// or 0; a final flush is tried first.
int StandardOutputError();
