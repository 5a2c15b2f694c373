#pragma once

#include <string>

#include "parser/FileText.h"

// Passes a file through the loaded parser (CreateParser): parses its text
// from the first "<" on, regenerates it and writes it to or1Name. When the
// parser reports errors, they go to tr1Name and, read back from there, into
// errorText (null otherwise). Returns the first failure, or S_OK.
HRESULT RunParser(const std::string& path, const std::string& or1Name, const std::string& tr1Name,
                  OwnedText& errorText);
