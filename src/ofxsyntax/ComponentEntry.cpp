// The library's one entry point, through which CoCreateInstance creates the
// OFX syntax parser.

#include <new>
#include <type_traits>

#include "components/ComponentRuntime.h"
#include "ofxsyntax/OfxSyntaxParser.h"

extern "C" __attribute__((visibility("default"))) HRESULT CreateComponentInstance(const GUID& clsid, const GUID& iid,
                                                                                  void** object) {
    if (object == nullptr) {
        return E_FAIL;
    }
    *object = nullptr;
    // The caller's pointer is already null here, so each failure from here on leaves no stale
    // pointer behind.
    if (!(clsid == CLSID_OfxParser)) {
        return REGDB_E_CLASSNOTREG;
    }
    auto* parser = new (std::nothrow) OfxSyntaxParser();
    if (parser == nullptr) {
        return E_OUTOFMEMORY;
    }
    // The object is created with one reference and QueryInterface adds the caller's. Releasing the
    // first leaves the caller as sole owner, or deletes the object when the interface is unknown.
    const HRESULT result = parser->QueryInterface(iid, object);
    parser->Release();
    return result;
}

// Stops the build when the signature drifts from the type declared for component factories.
static_assert(std::is_same_v<decltype(&CreateComponentInstance), ComponentFactory>);
