/*
 * Turns the command line into an Options value in two passes. ParseArguments walks argv once,
 * looks options up in a table of long names or a switch of short letters, and hands name and value
 * to Apply, which stores them or refuses a malformed value. CheckOptions then judges the finished
 * value for combinations that cannot go together, since options may come in any order and a
 * conflict may show only at the end. Both stop at the first problem and leave a line of text
 * describing it; neither prints anything.
 */
#include "cli/Options.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <sys/stat.h>

#include "ofx-analyzer/Analyze.h"
#include "ofx-analyzer/Run.h"

namespace {

// Every option, exit status, written file and parser error code; the manual
// page (docs/ofx-analyzer.1) says the same at more length.
constexpr const char* kUsage =
    "Usage: ofx-analyzer [OPTION]... FILE...\n"
    "       ofx-analyzer [OPTION]... --dir DIR\n"
    "       ofx-analyzer --help | --version\n"
    "\n"
    "Checks the syntax of an OFX statement file, reads its securities, positions,\n"
    "transactions and payments, and runs the content checks over them. The report\n"
    "goes to standard output with CR LF line ends; messages go to standard error,\n"
    "each naming its file. A FILE \"-\" is standard input; so is a pipe or FIFO.\n"
    "\n"
    "Options:\n"
    "  --dir DIR    analyse every *.ofx file of DIR (the extension in any case), in\n"
    "               the order of their names; standard output lists the files.\n"
    "               Symbolic links, FIFOs, devices and folders are left out, each\n"
    "               named on standard error\n"
    "  -r, --recursive\n"
    "               with --dir, the files of its folders too, at any depth\n"
    "  --include=GLOB\n"
    "               with --dir, the files whose name matches GLOB (e.g. '*.qfx')\n"
    "               instead of *.ofx; may be given more than once\n"
    "  -L, --follow with --dir, follow symbolic links\n"
    "  --format=FORMAT\n"
    "               text (the default): the report; json: one JSON object per\n"
    "               file, a line each (JSON Lines), with every parser error and\n"
    "               finding and its line and column; gnu: one line per parser\n"
    "               error and finding, FILE:LINE:COLUMN: error: MESSAGE [CHECK],\n"
    "               with note: lines after it; sarif: one SARIF 2.1.0 log\n"
    "  --validate   also check each file against the OFX standard\n"
    "  --select=ID,...\n"
    "               make only the checks named, by id or family (value, element)\n"
    "  --ignore=ID,...\n"
    "               leave out the checks named, by id or family\n"
    "  -j N, --jobs=N\n"
    "               analyse N files at once (0: one per processor; default 1);\n"
    "               the output is the same as with one\n"
    "  -q, --quiet  only findings and failures: no progress lines, no messages\n"
    "               of completed runs, no summary\n"
    "  --color=WHEN colour severities and file names: auto (on a terminal, the\n"
    "               default), always or never; NO_COLOR set means never\n"
    "  --parser-output=DIR\n"
    "               write the .OR1 and .TR1 files into DIR instead of beside\n"
    "               each analysed file; DIR must exist and be writable\n"
    "  --keep-paths with --parser-output, under DIR the file's own relative folder\n"
    "  --no-parser-output\n"
    "               write no .OR1 or .TR1 file\n"
    "  --no-reports with --dir, write no .OUT file\n"
    "  --stdin-filename=NAME\n"
    "               the name standard input goes by; its outputs are named after\n"
    "               it (without it, standard input writes no .OR1 or .TR1)\n"
    "  -h, --help   show this text\n"
    "  --version    show the program's name and version\n"
    "  --           end of the options: every argument after it is a file\n"
    "With several FILEs each is analysed in turn; in text each report follows a\n"
    "line \"==> FILE <==\", and the exit status is the worst of them. Unless -q,\n"
    "a summary line goes to standard error at the end.\n"
    "\n"
    "Files written beside each analysed file (NAME: its file name up to the first\n"
    "\".\" after its first character, or the whole name without one; a .OR1 or\n"
    ".TR1 file cannot itself be analysed):\n"
    "  NAME.OR1     the text as the parser component regenerated it, one tag a line\n"
    "  NAME.TR1     the parser component's errors, when it found any\n"
    "  NAME.OUT     with --dir, the report of a file with findings (NAME here: the\n"
    "               file name without its extension), replacing an older one; a\n"
    "               clean file gets none and an older one is left as it was\n"
    "Within a run the first file keeps an output name; a later file whose .OR1 or\n"
    ".TR1 would have the same name is analysed but its outputs are not written.\n"
    "\n"
    "Exit status, the same for FILEs and --dir:\n"
    "  0   no findings\n"
    "  1   findings\n"
    "  2   a file failed the parser stage, could not be read or was too large,\n"
    "      memory ran out, an output could not be written or was already another\n"
    "      file's, the directory could not be searched or held no file to\n"
    "      analyse, or standard output could not be written\n"
    "  64  usage error\n"
    "\n"
    "Parser component errors in the report (severity E: the parse went on, F: it\n"
    "stopped; type M markup, S structure, D document, C character data,\n"
    "G generation; Error Location: the file's line and byte column, header\n"
    "included, lines ending at LF or CR LF, or at CR in a file without LF):\n"
    "  101 M  \"<\" does not begin a well-formed tag\n"
    "  102 M  tag name is not an OFX name\n"
    "  103 S  end tag does not close the innermost open aggregate\n"
    "  104 S  end tag closes no open aggregate\n"
    "  105 S  aggregates still open at the end of the text\n"
    "  106 D  text outside the root aggregate\n"
    "  107 D  no root aggregate\n"
    "  108 D  a second root aggregate\n"
    "  109 S  XML element without its end tag\n"
    "  110 C  XML \"&\" that begins no predefined or numeric entity\n"
    "  111 D  XML without the OFX processing instruction before the root\n"
    "  112 D  XML declaration not at the start of the text\n"
    "  113 D  text inside an aggregate that is no element's value\n"
    "  114 S  nesting deeper than 128 aggregates (severity F)\n"
    "  115 M  tag name longer than 1024 bytes (severity F)\n"
    "  116 C  element value longer than 1048576 bytes (severity F)\n"
    "  117 S  SGML element without a value, ended by an outer end tag\n"
    "  118 S  XML elements left open after the first, counted in one entry\n"
    "  201 G  regeneration given a token list that is not the parser's last\n"
    "  202 G  regeneration given a mode other than 0\n"
    "The parser component is looked for in the program's folder, then in\n"
    "../lib/ofx-analyzer/ from there; without it the report says \"ERROR -- Parser\n"
    "Unable To Load\".\n";

// The long options; takesValue: "--name=VALUE" or "--name VALUE".
struct LongOption {
    // Written without the leading dashes, because the lookup compares it with the text between
    // them and any equals sign.
    std::string_view name;
    bool takesValue;
};

// A name listed here needs a branch in Apply as well: Apply returns true for a name it does not
// match, so an option missing there would be accepted and have no effect. Only whole names match,
// so "--rec" is not taken for "--recursive".
constexpr LongOption kLongOptions[] = {
    {"help", false},         {"version", false},       {"quiet", false},
    {"dir", true},           {"format", true},         {"jobs", true},
    {"parser-output", true}, {"keep-paths", false},    {"no-parser-output", false},
    {"no-reports", false},   {"stdin-filename", true}, {"recursive", false},
    {"follow", false},       {"include", true},        {"color", true},
    {"colour", true},        {"validate", false},      {"select", true},
    {"ignore", true},
};

// Accepts a decimal count from 0 to 1024. A later --jobs overwrites an earlier one, and on failure
// options.jobs keeps the value it had.
bool ParseJobs(const std::string& value, Options& options, std::string& problem) {
    char* end = nullptr;
    // strtoul reports overflow through errno and does not clear it on success, so an older error
    // has to be removed for the test below to mean anything.
    errno = 0;
    const unsigned long jobs = std::strtoul(value.c_str(), &end, 10);
    // An empty value would otherwise convert to 0 and ask for one job per processor. For "4x" end
    // stops at the x, so trailing text is refused, and "2000" fails the upper limit. The sign is
    // tested separately because strtoul reads "+4" as 4 and negates "-1" into a huge unsigned
    // number.
    if (value.empty() || *end != '\0' || errno != 0 || jobs > 1024 || value[0] == '-' || value[0] == '+') {
        problem = "invalid number of jobs '" + value + "' (0, one per processor, to 1024)";
        return false;
    }
    options.jobs = jobs == 0 ? ofxanalyzer::ProcessorsAvailable() : static_cast<unsigned>(jobs);
    return true;
}

// Serves both --select and --ignore, with into being the list that belongs to the option given. An
// empty answer from CheckIdsIn counts as success; any other answer is quoted in the problem as the
// unknown check.
bool ParseCheckIds(const std::string& value, std::vector<std::string>& into, Options& options, std::string& problem) {
    const std::string unknown = ofxanalyzer::CheckIdsIn(value, into);
    if (!unknown.empty()) {
        problem = "unknown check '" + unknown + "'";
        return false;
    }
    options.filtered = true;
    return true;
}

// One option with its value (empty for one that takes none).
bool Apply(std::string_view name, const std::string& value, Options& options, std::string& problem) {
    // Long names and single letters share this chain: "quiet" comes from the table and "q" from a
    // cluster. ParseArguments has already rejected unknown names, so reaching the end without a
    // match is not reported. A repeated setting such as --format overwrites the earlier one, so
    // "--format=json --format=gnu" leaves Gnu, while --include collects its values and --dir
    // refuses a second one.
    if (name == "help" || name == "h") {
        options.help = true;
    } else if (name == "version") {
        options.version = true;
    } else if (name == "quiet" || name == "q") {
        options.quiet = true;
    } else if (name == "dir") {
        // Tests whether a directory was given, not whether its name has any text, so "--dir=
        // --dir=x" is refused too. A single empty name passes here and is turned down by
        // CheckOptions.
        if (options.directory) {
            problem = "--dir takes one directory";
            return false;
        }
        options.directory = value;
    } else if (name == "format") {
        if (value == "text") {
            options.format = Format::Text;
        } else if (value == "json") {
            options.format = Format::Json;
        } else if (value == "gnu") {
            options.format = Format::Gnu;
        } else if (value == "sarif") {
            options.format = Format::Sarif;
        } else {
            problem = "invalid format '" + value + "' (text, json, gnu or sarif)";
            return false;
        }
    } else if (name == "jobs" || name == "j") {
        return ParseJobs(value, options, problem);
    } else if (name == "parser-output") {
        // CheckOptions reads an empty parserOutput as the option not being given, so an empty
        // value must be refused here or it would go unnoticed.
        if (value.empty()) {
            problem = "--parser-output takes a directory";
            return false;
        }
        options.parserOutput = value;
    } else if (name == "keep-paths") {
        options.keepPaths = true;
    } else if (name == "no-parser-output") {
        options.noParserOutput = true;
    } else if (name == "no-reports") {
        options.noReports = true;
    } else if (name == "stdin-filename") {
        if (value.empty()) {
            problem = "--stdin-filename takes a name";
            return false;
        }
        options.stdinFilename = value;
    } else if (name == "recursive" || name == "r") {
        options.recursive = true;
    } else if (name == "follow" || name == "L") {
        options.follow = true;
    } else if (name == "include") {
        if (value.empty()) {
            problem = "--include takes a pattern";
            return false;
        }
        options.include.push_back(value);
    } else if (name == "color" || name == "colour") {
        if (value == "auto") {
            options.color = ColorChoice::Auto;
        } else if (value == "always") {
            options.color = ColorChoice::Always;
        } else if (value == "never") {
            options.color = ColorChoice::Never;
        } else {
            problem = "invalid argument '" + value + "' for '--color' (auto, always or never)";
            return false;
        }
    } else if (name == "validate") {
        options.validate = true;
    } else if (name == "select") {
        return ParseCheckIds(value, options.select, options, problem);
    } else if (name == "ignore") {
        return ParseCheckIds(value, options.ignore, options, problem);
    }
    return true;
}

// The short options and whether each takes a value.
bool ShortTakesValue(char letter, bool& known) {
    // Both a flag and an unknown letter return false, and known is what tells them apart. A letter
    // added to the switch needs its branch in Apply too.
    known = true;
    switch (letter) {
    case 'h':
    case 'q':
    case 'r':
    case 'L': return false;
    case 'j': return true;
    default: known = false; return false;
    }
}

// Tests whether entries can be created in the directory without creating one; reason is set only
// when the answer is false. stat follows symbolic links, so a link to a directory counts as a
// directory.
bool Writable(const std::string& directory, std::string& reason) {
    struct stat status {};
    if (::stat(directory.c_str(), &status) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    // stat has succeeded at this point, so errno describes no failure and the reason is made from
    // ENOTDIR directly.
    if (!S_ISDIR(status.st_mode)) {
        reason = std::strerror(ENOTDIR);
        return false;
    }
    // Creating an entry in a directory takes search permission as well as write permission.
    if (::access(directory.c_str(), W_OK | X_OK) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

const char* UsageText() { return kUsage; }

// Fills options as it goes, so after a false return they still hold what came before the faulty
// argument. For "-qj4 a.ofx" it sets quiet, sets jobs to 4 and appends a.ofx to files.
bool ParseArguments(int argc, char** argv, Options& options, std::string& problem) {
    bool optionsEnd = false;
    for (int at = 1; at < argc; ++at) {
        const std::string_view argument = argv[at];
        // A lone "-" is shorter than two characters and so lands among the files, where it stands
        // for standard input. After "--" even "-q" is a file name.
        if (optionsEnd || argument.size() < 2 || argument[0] != '-') {
            options.files.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            // Only the first "--" gets here; a second one is caught by the test above and becomes
            // a file name.
            optionsEnd = true;
            continue;
        }
        if (argument.starts_with("--")) {
            const std::string_view body = argument.substr(2);
            // The first equals sign splits the argument, so "--include=a=b" has the value "a=b".
            // Without one, find gives npos and substr then takes the whole body as the name.
            const std::size_t equals = body.find('=');
            const std::string_view name = body.substr(0, equals);
            const LongOption* option = nullptr;
            for (const LongOption& each : kLongOptions) {
                option = each.name == name ? &each : option;
            }
            if (option == nullptr) {
                problem = "unrecognized option '" + std::string(argument) + "'";
                return false;
            }
            std::string value;
            if (option->takesValue) {
                // The test is for the sign, not for text after it: "--dir=" gives an empty value
                // and leaves the next argument alone.
                if (equals != std::string_view::npos) {
                    value = body.substr(equals + 1);
                } else if (at + 1 < argc) {
                    // Advancing at consumes the next argument, so the outer loop does not read it
                    // again. It is taken as it stands, even with a leading dash: "--dir --quiet"
                    // names a directory called "--quiet".
                    value = argv[++at];
                } else {
                    problem = "option '--" + std::string(name) + "' requires an argument";
                    return false;
                }
            } else if (equals != std::string_view::npos) {
                // A flag refuses even an empty value, so "--quiet=" ends here.
                problem = "option '--" + std::string(name) + "' doesn't allow an argument";
                return false;
            }
            if (!Apply(name, value, options, problem)) {
                return false;
            }
            continue;
        }
        // A cluster of short options; one that takes a value takes the rest
        // of the cluster, or the next argument.
        for (std::size_t letterAt = 1; letterAt < argument.size(); ++letterAt) {
            const char letter = argument[letterAt];
            bool known = false;
            const bool takesValue = ShortTakesValue(letter, known);
            if (!known) {
                problem = "invalid option -- '" + std::string(1, letter) + "'";
                return false;
            }
            std::string value;
            if (takesValue) {
                // In "-qj4" the j finds "4" behind it; in "-qj 4" it is last in its cluster and
                // takes the next argument. An equals sign has no special meaning here, so "-j=4"
                // yields "=4", which ParseJobs refuses.
                if (letterAt + 1 < argument.size()) {
                    value = argument.substr(letterAt + 1);
                } else if (at + 1 < argc) {
                    value = argv[++at];
                } else {
                    problem = "option requires an argument -- '" + std::string(1, letter) + "'";
                    return false;
                }
            }
            if (!Apply(std::string_view(&argument[letterAt], 1), value, options, problem)) {
                return false;
            }
            if (takesValue) {
                // The value has used up the rest of the cluster, and reading on would take its
                // characters for options.
                break;
            }
        }
    }
    return true;
}

// Expects options that ParseArguments has filled, and reports the first problem in the order of
// the tests. It does not look at help or version, so "--help" alone ends in "no file named" unless
// the caller deals with those two first.
bool CheckOptions(const Options& options, std::string& problem) {
    if (options.directory) {
        if (!options.files.empty()) {
            problem = "--dir takes no file besides its directory";
            return false;
        }
        if (options.directory->empty()) {
            problem = "--dir takes a directory name; an empty one names none";
            return false;
        }
    } else if (options.files.empty()) {
        problem = "no file named";
        return false;
    }
    if (!options.directory && (options.recursive || options.follow || !options.include.empty() || options.noReports)) {
        problem = "--recursive, --follow, --include and --no-reports go with --dir";
        return false;
    }
    if (options.keepPaths && options.parserOutput.empty()) {
        problem = "--keep-paths goes with --parser-output";
        return false;
    }
    if (options.noParserOutput && !options.parserOutput.empty()) {
        problem = "--no-parser-output and --parser-output name opposite things";
        return false;
    }
    // Counts the names that are exactly "-". With --dir the list of files is empty by now, so the
    // count stays 0.
    std::size_t standardInputs = 0;
    for (const std::string& file : options.files) {
        standardInputs += file == "-" ? 1 : 0;
    }
    if (standardInputs > 1) {
        problem = "standard input (\"-\") can be read only once";
        return false;
    }
    // This is the one test that asks the file system. It runs after the combinations have passed,
    // so conflicting options are reported ahead of a missing directory.
    if (!options.parserOutput.empty() && !options.noParserOutput) {
        std::string reason;
        if (!Writable(options.parserOutput, reason)) {
            problem = "cannot write parser output to '" + options.parserOutput + "': " + reason;
            return false;
        }
    }
    return true;
}
