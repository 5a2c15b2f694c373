#pragma once

#include <cstdint>
#include <string>

#include "components/Guid.h"
#include "components/Result.h"
#include "components/Unknown.h"

// In-process component creation. A component is a shared library named
// InprocServerFileName(class id), looked for beside the running program (as
// in the build tree) and then in the program's installed library folder
// (../lib/ofx-analyzer from bin/), that exports one factory function,
// kComponentFactoryName, of type ComponentFactory.

inline constexpr std::uint32_t CLSCTX_INPROC_SERVER = 0x1;

using ComponentFactory = HRESULT (*)(const GUID& clsid, const GUID& iid, void** object);
inline constexpr const char* kComponentFactoryName = "CreateComponentInstance";

// "inproc-4f2a9c61-7b3e-4d58-a1c4-93e0b6d27f15.so" for that class id.
std::string InprocServerFileName(const GUID& clsid);

// Starts the use of components on the calling thread; calls nest and each
// is matched by one CoUninitialize. The argument must be null.
HRESULT CoInitialize(void* reserved);
// Ends one CoInitialize; the last one unloads every library that
// CoCreateInstance loaded on this thread, so every object created from them
// must have been released before.
void CoUninitialize();

// Creates an object of the class and asks it for the interface iid. Outer
// objects (aggregation) are not supported: outer must be null. Fails with
// REGDB_E_CLASSNOTREG when no library for the class can be loaded or it
// lacks the factory function.
HRESULT CoCreateInstance(const GUID& clsid, IUnknown* outer, std::uint32_t context, const GUID& iid, void** object);
