// A stand-in parser component whose parse fails without an error list, as a
// component may when it gives up: the parser stage must still write the
// (empty) trace, so that an older .TR1 does not look current.

#include <atomic>
#include <new>

#include "components/ComponentRuntime.h"
#include "parser/IOfxParser.h"

namespace {

// One object with one reference count serves both interfaces. Its parse and generate methods
// return E_FAIL and set their error list to null, so the caller has a failure with nothing to read
// or free.
class FailingParser final : public IOfxParser, public IOfxStreamParser {
public:
    HRESULT QueryInterface(const GUID& iid, void** object) override {
        // Each base has its own address within the object, so the cast must come before the
        // pointer is stored as void. IUnknown gets the IOfxParser address, the same on every
        // request, as COM identity requires.
        if (iid == IID_IUnknown || iid == IID_IOfxParser) {
            *object = static_cast<IOfxParser*>(this);
        } else if (iid == IID_IOfxStreamParser) {
            *object = static_cast<IOfxStreamParser*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override {
        // Kept in a local, since the member is gone once the object is deleted.
        const std::uint32_t left = --m_references;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    HRESULT ParseText(const char*, std::uint32_t, TokenList** tokens, ParseError** errors, std::uint32_t,
                      std::uint32_t) override {
        *tokens = nullptr;
        *errors = nullptr;
        return E_FAIL;
    }
    HRESULT GenerateText(char** output, std::uint32_t* count, TokenList*, ParseError** errors, std::uint32_t) override {
        *output = nullptr;
        *count = 0;
        *errors = nullptr;
        return E_FAIL;
    }
    HRESULT ParseTextToSink(const char*, std::uint32_t, IOfxTextSink*, ParseError** errors, std::uint32_t,
                            const std::atomic<bool>*) override {
        *errors = nullptr;
        return E_FAIL;
    }

private:
    // Starts at one for the creator, which has to release it.
    std::atomic<std::uint32_t> m_references{1};
};

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT CreateComponentInstance(const GUID& clsid, const GUID& iid,
                                                                                  void** object) {
    *object = nullptr;
    if (!(clsid == CLSID_OfxParser)) {
        return REGDB_E_CLASSNOTREG;
    }
    auto* parser = new (std::nothrow) FailingParser();
    if (parser == nullptr) {
        return E_OUTOFMEMORY;
    }
    const HRESULT result = parser->QueryInterface(iid, object);
    // Gives up the creator's reference: after a successful query the count goes from 2 to 1, the
    // caller's; after a failed one it reaches 0 and the object is deleted.
    parser->Release();
    return result;
}
