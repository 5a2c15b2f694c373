/*
 * Exercises component creation from a class id through to unloading the library that serves it. A
 * class id gives a library file name, and the tests look for that file beside the running program
 * or in its library folder. Creation needs a prior CoInitialize, and each test pairs its calls
 * with CoUninitialize, because the initialization count is shared by the whole process. The last
 * test checks the count of task memory blocks.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include "components/ComponentRuntime.h"
#include "components/TaskMemory.h"
#include "parser/IOfxParser.h"

namespace {

constexpr GUID kUnknownClass = {0x12345678, 0x1234, 0x4234, {0x82, 0x34, 0, 0, 0, 0, 0, 1}};
// The library for this id exists but exports no factory, so creation must fail after the file is
// found.
constexpr GUID kClassWithoutFactory = {0x0BADFAC7, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
constexpr GUID kClassInProgramLibraryFolder = {0x0BADFAC7, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 2}};

// Resolves the running executable, so the result does not depend on the working directory.
std::filesystem::path ProgramFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

HRESULT Create(const GUID& clsid, const GUID& iid, void** object) {
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, object);
}

TEST(ComponentRuntime, GuidTextNamesTheLibrary) {
    EXPECT_EQ(GuidText(CLSID_OfxParser), "4f2a9c61-7b3e-4d58-a1c4-93e0b6d27f15");
    EXPECT_EQ(InprocServerFileName(CLSID_OfxParser), "inproc-4f2a9c61-7b3e-4d58-a1c4-93e0b6d27f15.so");
    EXPECT_TRUE(std::filesystem::exists(ProgramFolder() / InprocServerFileName(CLSID_OfxParser)));
}

TEST(ComponentRuntime, CreationFailsWithoutALoadableServer) {
    // Starts non-null, so the later null check proves that the failed call cleared it.
    void* object = &object;
    EXPECT_EQ(Create(CLSID_OfxParser, IID_IUnknown, &object), CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(Create(kUnknownClass, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
    EXPECT_TRUE(std::filesystem::exists(ProgramFolder() / InprocServerFileName(kClassWithoutFactory)));
    EXPECT_EQ(Create(kClassWithoutFactory, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
    // A context of 0 does not ask for an in-process server, so even a class whose library exists
    // is refused.
    EXPECT_EQ(CoCreateInstance(CLSID_OfxParser, nullptr, 0, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    CoUninitialize();
}

// An installation keeps its components in the program's library folder,
// ../lib/ofx-analyzer from bin/.
TEST(ComponentRuntime, FindsAServerInTheProgramLibraryFolder) {
    const std::string fileName = InprocServerFileName(kClassInProgramLibraryFolder);
    EXPECT_FALSE(std::filesystem::exists(ProgramFolder() / fileName));
    EXPECT_TRUE(std::filesystem::exists(ProgramFolder() / OFX_PROGRAM_LIBDIR_FROM_BINDIR / fileName));
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    void* object = &object;
    EXPECT_EQ(Create(kClassInProgramLibraryFolder, IID_IUnknown, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    CoUninitialize();
}

TEST(ComponentRuntime, ParserAnswersItsInterfacesOnly) {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    void* unknown = nullptr;
    ASSERT_EQ(Create(CLSID_OfxParser, IID_IUnknown, &unknown), S_OK);
    auto* object = static_cast<IUnknown*>(unknown);
    void* parser = nullptr;
    EXPECT_EQ(object->QueryInterface(IID_IOfxParser, &parser), S_OK);
    EXPECT_NE(parser, nullptr);
    void* other = &other;
    EXPECT_EQ(object->QueryInterface(kUnknownClass, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    // Creation holds one reference and the successful query a second; the refused query adds none,
    // so the releases return 1, then 0.
    EXPECT_EQ(static_cast<IOfxParser*>(parser)->Release(), 1u);
    EXPECT_EQ(object->Release(), 0u);
    CoUninitialize();
}

// The last CoUninitialize unloads the component library again.
TEST(ComponentRuntime, LastUninitializeUnloadsTheLibrary) {
    const std::string library = (ProgramFolder() / InprocServerFileName(CLSID_OfxParser)).string();
    const auto loaded = [&] {
        // RTLD_NOLOAD finds the library only if it is already loaded, but still takes a reference;
        // without the dlclose this probe would itself keep it loaded.
        void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle != nullptr) {
            ::dlclose(handle);
        }
        return handle != nullptr;
    };
    // Two initializations need two uninitializations: the first leaves the count at 1 and the
    // library loaded, although no object remains.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    void* unknown = nullptr;
    ASSERT_EQ(Create(CLSID_OfxParser, IID_IUnknown, &unknown), S_OK);
    static_cast<IUnknown*>(unknown)->Release();
    EXPECT_TRUE(loaded());
    CoUninitialize();
    EXPECT_TRUE(loaded());
    CoUninitialize();
    EXPECT_FALSE(loaded());
}

TEST(TaskMemory, CountsBlocksInUse) {
    const std::size_t before = CoTaskMemBlocksInUse();
    void* first = CoTaskMemAlloc(16);
    // A zero-byte request still yields a block that counts and must be freed, whereas freeing null
    // leaves the count alone.
    void* empty = CoTaskMemAlloc(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(CoTaskMemBlocksInUse(), before + 2);
    CoTaskMemFree(first);
    CoTaskMemFree(empty);
    CoTaskMemFree(nullptr);
    EXPECT_EQ(CoTaskMemBlocksInUse(), before);
}

}  // namespace
