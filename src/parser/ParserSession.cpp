/*
 * Keeps one parser per thread in a thread-local pointer, from a successful CreateParser to
 * ReleaseParser on the same thread. A successful create leaves one CoInitialize open for
 * ReleaseParser to close; its failure paths close their own, so ReleaseParser must not follow a
 * failed create.
 */
#include "parser/ParserSession.h"

#include "components/ComponentRuntime.h"

namespace {

thread_local IOfxParser* loadedParser = nullptr;

}  // namespace

HRESULT CreateParser() {
    HRESULT result = CoInitialize(nullptr);
    if (FAILED(result)) {
        return result;
    }
    void* unknown = nullptr;
    result = CoCreateInstance(CLSID_OfxParser, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &unknown);
    if (FAILED(result)) {
        CoUninitialize();
        return result;
    }
    void* parser = nullptr;
    result = static_cast<IUnknown*>(unknown)->QueryInterface(IID_IOfxParser, &parser);
    // Dropped whether or not the query succeeded: on success the parser's own reference keeps the
    // object alive.
    static_cast<IUnknown*>(unknown)->Release();
    if (FAILED(result)) {
        CoUninitialize();
        return result;
    }
    loadedParser = static_cast<IOfxParser*>(parser);
    return S_OK;
}

void ReleaseParser() {
    if (loadedParser != nullptr) {
        loadedParser->Release();
        loadedParser = nullptr;
    }
    CoUninitialize();
}

IOfxParser* LoadedParser() { return loadedParser; }

ParserLibraryHold::ParserLibraryHold() : m_held(SUCCEEDED(CoInitialize(nullptr))) {}

ParserLibraryHold::~ParserLibraryHold() {
    if (m_held) {
        CoUninitialize();
    }
}
