/*
 * Builds one shell command line, runs it with std::system and reads the program's output back from
 * files in a temporary directory.
 */
#include "support/ProgramRun.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/Golden.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

ProgramResult RunProgramIn(const std::string& program, const fs::path& folder,
                           const std::vector<std::string>& arguments, const std::string& redirection) {
    TempDir temp;
    // The program starts after the cd, so a relative path to it counts from folder; "&&" keeps it
    // from running when the cd fails.
    std::string command = folder.empty() ? std::string() : "cd '" + folder.string() + "' && ";
    command += "'" + program + "'";
    for (const std::string& argument : arguments) {
        command += " '" + argument + "'";
    }
    const fs::path output = temp.Path() / "out";
    const fs::path messages = temp.Path() / "err";
    command += redirection.empty() ? " >'" + output.string() + "'" : " " + redirection;
    command += " 2>'" + messages.string() + "'";
    const int raw = std::system(command.c_str());
    ProgramResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // With a redirection nothing is sent to this file, so output stays empty.
    result.output = fs::exists(output) ? ReadBytes(output) : std::string();
    result.messages = ReadBytes(messages);
    return result;
}
