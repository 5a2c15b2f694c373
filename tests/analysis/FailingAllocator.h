#pragma once

#include <cstddef>

// From now on every allocation by operator new of more than bytes fails with
// std::bad_alloc, as it does when memory is exhausted; 0 lets all succeed.
// Linked into a test program, it replaces that program's operator new.
void FailAllocationsOver(std::size_t bytes);
