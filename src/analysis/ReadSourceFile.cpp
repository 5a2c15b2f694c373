/*
 * Narrows the outcomes of ReadWholeFile to three: failures to open, read or find memory all become
 * CannotOpen, and text without fromTag is emptied.
 */
#include "analysis/ReadSourceFile.h"

SourceRead ReadSourceFile(const std::string& path, std::string& text) {
    FileFacts facts;
    const FileRead read = ReadWholeFile(path, text, facts);
    switch (read) {
    case FileRead::Read:
        break;
    case FileRead::TooLarge:
        return SourceRead::TooLarge;
    case FileRead::CannotOpen:
    case FileRead::OutOfMemory:
    case FileRead::Failed:
        return SourceRead::CannotOpen;
    }
    if (!facts.fromTag) {
        text.clear();
    }
    return SourceRead::Read;
}
