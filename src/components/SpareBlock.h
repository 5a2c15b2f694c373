#pragma once

#include "components/LargeBlock.h"

// One large block that has served its purpose, kept with its pages in memory
// for the next large user in the process: the parser stage's copy of a file
// becomes the memory of that file's records. Fresh pages cost the system a
// clearing, and on a virtual machine often a round trip to its host, which
// for a file of a gigabyte takes longer than the records' building itself.
// For use on one thread.

// Keeps the block as the spare, freeing the one kept before. A block under
// 8 MB is freed at once: it holds few pages worth keeping.
void KeepSpareBlock(LargeBlock block);

// Hands over the spare; an empty block when none is kept.
LargeBlock TakeSpareBlock();

// Frees the spare, if one is kept, once nothing in the run can use it.
void ReleaseSpareBlock();
