#pragma once

#include <optional>
#include <string>
#include <vector>

enum class Format { Text, Json, Gnu, Sarif };
enum class ColorChoice { Auto, Always, Never };

// What the command line asked for.
struct Options {
    Format format = Format::Text;
    unsigned jobs = 1;
    bool quiet = false;
    bool help = false;
    bool version = false;
    ColorChoice color = ColorChoice::Auto;
    // Where the parser stage's .OR1 and .TR1 go: beside each file, into
    // parserOutput (with keepPaths: under the file's own relative folder
    // there), or, with noParserOutput, nowhere.
    std::string parserOutput;
    bool keepPaths = false;
    bool noParserOutput = false;
    bool noReports = false;  // --dir writes no .OUT
    // The name standard input's statement goes by, and its outputs are named after.
    std::optional<std::string> stdinFilename;
    std::optional<std::string> directory;
    bool recursive = false;
    bool follow = false;
    std::vector<std::string> include;  // globs a file name of --dir must match; "*.ofx" when empty
    bool validate = false;
    // The checks --select and --ignore name, by id or family.
    std::vector<std::string> select;
    std::vector<std::string> ignore;
    bool filtered = false;  // --select or --ignore given
    std::vector<std::string> files;
};

// Reads the arguments as GNU programs do: options anywhere, short ones
// clustered ("-qj0"), "--" ends them. False with the problem, in one line,
// for a usage error.
bool ParseArguments(int argc, char** argv, Options& options, std::string& problem);

// Checks what the options name before any work: false with the problem for
// a usage error.
bool CheckOptions(const Options& options, std::string& problem);

// The text of --help.
const char* UsageText();
