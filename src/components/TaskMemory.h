#pragma once

#include <cstddef>

// The task allocator: memory that a component hands to its caller, who frees
// it with CoTaskMemFree. Returns null when memory cannot be obtained.
void* CoTaskMemAlloc(std::size_t size);
// Frees a block of CoTaskMemAlloc; null is ignored.
void CoTaskMemFree(void* block);

// How many task-allocator blocks are allocated and not yet freed, over the
// whole process: what a leak check compares before and after.
std::size_t CoTaskMemBlocksInUse();
