#pragma once

#include <cstddef>
#include <functional>

// Runs work(0) to work(count - 1), in any order and perhaps at once, and
// returns once all have run; an exception one throws comes out of the call.
// A check whose work splits into parts takes one from its caller, which
// decides how many threads run them.
using Spread = std::function<void(std::size_t count, const std::function<void(std::size_t)>& work)>;

// The Spread of a sequential run: the parts one after the other.
inline void SpreadInOrder(std::size_t count, const std::function<void(std::size_t)>& work) {
    for (std::size_t part = 0; part < count; ++part) {
        work(part);
    }
}
