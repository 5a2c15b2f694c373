#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "cli/Options.h"

// Whether output to the descriptor is coloured: always, never, or (auto) on
// a terminal when NO_COLOR is not set; NO_COLOR set means never.
bool UseColor(ColorChoice choice, int descriptor);

// A number as people read it: "1,204".
std::string Grouped(std::size_t number);

// Standard error of the run: messages, each naming its file, and on a
// terminal a progress line redrawn in place, cleared before any message.
// The line is redrawn at most every 50 ms, and for the last file: a folder
// of small files would otherwise write it thousands of times a second,
// which a slow terminal (or one over ssh) pays for.
class Messages {
public:
    explicit Messages(bool progress);
    ~Messages();

    // One line, "ofx-analyzer: " before it.
    void Say(const std::string& line);
    // "file DONE of TOTAL" on the progress line.
    void Progress(std::size_t done, std::size_t total);
    void ClearProgress();

private:
    bool m_progress;
    bool m_shown = false;
    std::chrono::steady_clock::time_point m_drawn{};
};
