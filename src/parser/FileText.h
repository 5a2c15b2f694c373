#pragma once

#include "components/Result.h"
#include "io/WholeFile.h"

// What a file as its run read it (ReadSourceFile) is to the parser: S_OK
// with its text from the first byte up to the first zero byte; E_FAIL when
// the file could not be opened or read or is empty, E_FILE_TOO_LARGE when it
// is larger than kLargestFileBytes (2 GiB or more), E_OUTOFMEMORY when
// memory could not be had for it.
HRESULT ParserTextResult(const SourceFile& source);
