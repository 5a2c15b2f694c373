#pragma once

#include "io/Executor.h"

// The pool of threads a test's runs take, as the program's main makes one:
// four workers, enough for the analysis ahead, its checks and the writer
// behind the parser stage to run at once.
inline Executor& TestPool() {
    static Executor pool(4);
    return pool;
}
