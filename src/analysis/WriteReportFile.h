#pragma once

#include <string>

// Writes text as its exact bytes to the file at path, replacing any file of
// that name only once the whole text is written: it goes to a new file beside
// path first, which is then renamed into place, so a failed or interrupted
// write leaves the older file as it was. Returns false when the text could
// not be written in full or the new file could not take the old one's place.
bool WriteReportFile(const std::string& path, const std::string& text);
