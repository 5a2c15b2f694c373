#pragma once

#include <filesystem>
#include <functional>
#include <string>

// What the parser stage gave in a child process.
struct ChildStageResult {
    bool prepared = false;   // prepare succeeded in the child
    bool completed = false;  // the child ran the stage and exited normally
    bool passed = false;
    std::string report;
};

// Runs ParseAndReport on a file in a forked child, after prepare has run
// there (to lower a limit of the child or drop its privileges, which the
// test process keeps); the report comes back through a pipe. A prepare that
// returns false ends the child before the stage runs.
ChildStageResult RunStageInChild(const std::filesystem::path& file, const std::function<bool()>& prepare);
