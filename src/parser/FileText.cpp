#include "parser/FileText.h"

#include "io/WholeFile.h"

HRESULT LoadSourceText(const std::string& path, SourceText& source) {
    source = {};
    std::size_t length = 0;
    FileFacts facts;
    switch (ReadWholeFile(path, source.block, length, facts, TextStart::FirstByte)) {
    case FileRead::Read:
        break;
    case FileRead::TooLarge:
        return E_FILE_TOO_LARGE;
    case FileRead::OutOfMemory:
        return E_OUTOFMEMORY;
    case FileRead::CannotOpen:
    case FileRead::Failed:
        return E_FAIL;
    }
    if (facts.fileBytes == 0) {
        source = {};
        return E_FAIL;
    }
    source.text = std::string_view(source.block.Data(), length);
    return S_OK;
}
