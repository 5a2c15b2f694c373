#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "checks/Finding.h"

// The report's text of findings: each finding's block, as the checks'
// findings have always read, appended to text in the order given. Sign
// findings that join the one before them share its block.
void AppendFindingsText(std::string& text, std::span<const Finding> findings);

// The findings of the block that begins at first: first and those after it
// that join it.
std::size_t BlockLength(std::span<const Finding> findings, std::size_t first);

// One line saying what a finding is about, for the forms of output that
// give a finding a line of its own.
std::string FindingMessage(const Finding& finding);

// The text a total finding gives of the calculated total; empty for others.
std::string CalculatedText(const Finding& finding);
