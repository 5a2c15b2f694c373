#pragma once

#include <filesystem>
#include <string>

// What the parser stage gave in this process.
struct StageResult {
    bool passed;
    std::string report;  // what the stage appended
};

// Runs the stage after an earlier report line, checks that it only appended
// and that it left no task-allocator block behind.
StageResult RunStage(const std::filesystem::path& file);
