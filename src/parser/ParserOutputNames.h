#pragma once

#include <string>

// The base of the parser's output names: the path up to the first "." of its
// file name (its last component), so "/srv/bank.exports/stmt.ofx" gives
// "/srv/bank.exports/stmt". Empty when the file name has no "." or begins
// with one.
std::string ParserOutputBase(const std::string& path);

// True when an output name would be the source file itself, as for
// "stmt.OR1" analysed again.
bool OutputWouldOverwriteSource(const std::string& path, const std::string& outputName);
