#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ProgramResult {
    int status = -1;  // the exit status, or -1 when a signal ended the program
    std::string output;
    std::string messages;
};

// Runs program through the shell in folder (the current folder when empty),
// each argument quoted; standard output and standard error are kept, unless
// redirection (shell words such as ">/dev/full" or "| ...") takes standard
// output instead.
ProgramResult RunProgramIn(const std::string& program, const std::filesystem::path& folder,
                           const std::vector<std::string>& arguments, const std::string& redirection = {});
