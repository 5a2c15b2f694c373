// A component that lies only in the program's installed library folder. Its
// factory answers E_NOINTERFACE, which creation itself never returns, so a
// test can tell that the library was found and loaded there.

#include "components/ComponentRuntime.h"

extern "C" __attribute__((visibility("default"))) HRESULT CreateComponentInstance(const GUID&, const GUID&,
                                                                                  void** object) {
    *object = nullptr;
    return E_NOINTERFACE;
}
