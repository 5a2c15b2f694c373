#pragma once

#include <string>

#include "parser/FileText.h"
#include "parser/IOfxParser.h"

// Writes one entry per error of the list to the .TR1 file and reads the file
// back into errorText. E_FAIL, leaving errorText as it was, when the file
// cannot be written; an empty list gives an empty file, which reads back as
// a failure with errorText null.
HRESULT WriteErrorTrace(const ParseError* errors, const std::string& tr1Name, OwnedText& errorText);

// Frees every node of an error list with CoTaskMemFree and sets the head to null.
void FreeErrorList(ParseError** head);
