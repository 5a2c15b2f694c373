#include "FailingAllocator.h"

#include <cstdlib>
#include <new>

namespace {

std::size_t failAbove = 0;

void* Allocate(std::size_t bytes) noexcept {
    if (failAbove != 0 && bytes > failAbove) {
        return nullptr;
    }
    return std::malloc(bytes == 0 ? 1 : bytes);
}

}  // namespace

void FailAllocationsOver(std::size_t bytes) { failAbove = bytes; }

// Every replaceable form that allocates single objects, and the forms that
// free them, so that allocation and release always match.
void* operator new(std::size_t bytes) {
    void* memory = Allocate(bytes);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return Allocate(bytes); }

void operator delete(void* memory) noexcept { std::free(memory); }

void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
