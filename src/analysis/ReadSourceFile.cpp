#include "analysis/ReadSourceFile.h"

SourceRead ReadSourceFile(const std::string& path, std::string& text, FileIdentity* identity) {
    FileFacts facts;
    const FileRead read = ReadWholeFile(path, text, facts);
    if (identity != nullptr) {
        *identity = facts.identity;
    }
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
