#include "components/ComponentRuntime.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A library loaded for a thread, and the class it was loaded for.
struct LoadedLibrary {
    GUID clsid;
    void* library;
    ComponentFactory factory;
};

// The component state of one thread: how often it called CoInitialize and
// the libraries loaded for it since. A directory run creates a parser for
// every file: the library loaded for the first serves the others, with no
// search of the program's folders and no loader call of their own.
struct ThreadComponents {
    int initializations = 0;
    std::vector<LoadedLibrary> libraries;
};

thread_local ThreadComponents threadComponents;

fs::path ProgramFolder() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : program.parent_path();
}

// The folder of the library this layer is built into, where the
// components are installed beside it: what a program that is not one of
// ours (an interpreter loading the analyzer's library) finds them by.
fs::path LayerFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&CoInitialize), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    std::error_code error;
    const fs::path library = fs::canonical(info.dli_fname, error);
    return error ? fs::path() : library.parent_path();
}

// The folders searched for a component library, in order: beside the
// running program, the program's installed library folder, and beside this
// layer's own library.
std::vector<fs::path> ComponentFolders() {
    std::vector<fs::path> folders;
    const fs::path programFolder = ProgramFolder();
    if (!programFolder.empty()) {
        folders.push_back(programFolder);
        folders.push_back((programFolder / OFX_COMPONENT_DIR_FROM_PROGRAM).lexically_normal());
    }
    const fs::path layerFolder = LayerFolder();
    if (!layerFolder.empty() && std::find(folders.begin(), folders.end(), layerFolder) == folders.end()) {
        folders.push_back(layerFolder);
    }
    return folders;
}

void* LoadComponentLibrary(const GUID& clsid) {
    const std::string fileName = InprocServerFileName(clsid);
    for (const fs::path& folder : ComponentFolders()) {
        const fs::path candidate = folder / fileName;
        std::error_code error;
        if (!fs::is_regular_file(candidate, error)) {
            continue;
        }
        if (void* library = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            return library;
        }
    }
    return nullptr;
}

}  // namespace

std::string InprocServerFileName(const GUID& clsid) { return "inproc-" + GuidText(clsid) + ".so"; }

HRESULT CoInitialize(void* reserved) {
    if (reserved != nullptr) {
        return E_FAIL;
    }
    ++threadComponents.initializations;
    return S_OK;
}

void CoUninitialize() {
    if (threadComponents.initializations == 0) {
        return;
    }
    if (--threadComponents.initializations > 0) {
        return;
    }
    for (auto loaded = threadComponents.libraries.rbegin(); loaded != threadComponents.libraries.rend(); ++loaded) {
        ::dlclose(loaded->library);
    }
    threadComponents.libraries.clear();
}

HRESULT CoCreateInstance(const GUID& clsid, IUnknown* outer, std::uint32_t context, const GUID& iid, void** object) {
    if (object == nullptr) {
        return E_FAIL;
    }
    *object = nullptr;
    if (outer != nullptr) {
        return E_FAIL;
    }
    if ((context & CLSCTX_INPROC_SERVER) == 0) {
        return REGDB_E_CLASSNOTREG;
    }
    if (threadComponents.initializations == 0) {
        return CO_E_NOTINITIALIZED;
    }
    for (const LoadedLibrary& loaded : threadComponents.libraries) {
        if (loaded.clsid == clsid) {
            return loaded.factory(clsid, iid, object);
        }
    }
    try {
        threadComponents.libraries.reserve(threadComponents.libraries.size() + 1);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    void* library = nullptr;
    try {
        library = LoadComponentLibrary(clsid);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (library == nullptr) {
        return REGDB_E_CLASSNOTREG;
    }
    const auto factory = reinterpret_cast<ComponentFactory>(::dlsym(library, kComponentFactoryName));
    if (factory == nullptr) {
        ::dlclose(library);
        return REGDB_E_CLASSNOTREG;
    }
    threadComponents.libraries.push_back({clsid, library, factory});
    return factory(clsid, iid, object);
}
