#pragma once

#include <string>

// The base of the parser's output names: the path up to the first "." of its
// file name (its last component) after the name's first character, so
// "/srv/bank.exports/stmt.ofx" gives "/srv/bank.exports/stmt", and the whole
// path for a name without one. Empty for a path without a file name.
std::string ParserOutputBase(const std::string& path);

// True when either output name (the .OR1's, the .TR1's) would be the source
// file itself, as for "stmt.OR1" analysed again. The source is looked at
// once.
bool OutputsWouldOverwriteSource(const std::string& path, const std::string& or1Name, const std::string& tr1Name);
