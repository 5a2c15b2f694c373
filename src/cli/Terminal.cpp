/*
 * Decides on colour, groups digits and keeps one progress line on standard error. Progress draws
 * that line and marks it shown; Say and the destructor erase it through ClearProgress.
 */
#include "cli/Terminal.h"

#include <unistd.h>

#include <cstdlib>

#include "cli/StandardOutput.h"

bool UseColor(ColorChoice choice, int descriptor) {
    const char* noColor = std::getenv("NO_COLOR");
    // An empty NO_COLOR counts as unset; a non-empty one overrides even Always.
    if (noColor != nullptr && noColor[0] != '\0') {
        return false;
    }
    switch (choice) {
    case ColorChoice::Always: return true;
    case ColorChoice::Never: return false;
    case ColorChoice::Auto: break;
    }
    const char* term = std::getenv("TERM");
    return ::isatty(descriptor) == 1 && (term == nullptr || std::string_view(term) != "dumb");
}

std::string Grouped(std::size_t number) {
    const std::string digits = std::to_string(number);
    std::string grouped;
    for (std::size_t at = 0; at < digits.size(); ++at) {
        // A comma goes in where the digits left are a multiple of three: for 1204, at index 1,
        // three remain.
        if (at != 0 && (digits.size() - at) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[at];
    }
    return grouped;
}

Messages::Messages(bool progress) : m_progress(progress && ::isatty(STDERR_FILENO) == 1) {}

Messages::~Messages() { ClearProgress(); }

void Messages::Say(const std::string& line) {
    ClearProgress();
    WriteAndFlush(stderr, "ofx-analyzer: " + line + "\n");
}

void Messages::Progress(std::size_t done, std::size_t total) {
    if (!m_progress) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // done equal to total skips the time check, so the final count is drawn.
    if (done < total && now - m_drawn < std::chrono::milliseconds(50)) {
        return;
    }
    m_shown = true;
    m_drawn = now;
    WriteAndFlush(stderr, "\rfile " + Grouped(done) + " of " + Grouped(total) + "\033[K");
}

void Messages::ClearProgress() {
    // Set only by Progress on a terminal, so redirected output gets no escape codes.
    if (m_shown) {
        m_shown = false;
        WriteAndFlush(stderr, "\r\033[K");
    }
}
