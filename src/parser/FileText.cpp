#include "parser/FileText.h"

HRESULT ParserTextResult(const SourceFile& source) {
    switch (source.status) {
    case FileRead::Read: break;
    case FileRead::TooLarge: return E_FILE_TOO_LARGE;
    case FileRead::OutOfMemory: return E_OUTOFMEMORY;
    case FileRead::CannotOpen:
    case FileRead::Failed: return E_FAIL;
    }
    return source.fileBytes == 0 ? E_FAIL : S_OK;
}
