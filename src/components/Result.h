#pragma once

#include <cstdint>

// Result codes of the component layer: negative means failure.
using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
// The call was stopped at its caller's request before it ended.
inline constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
// A file too large for the 32-bit sizes of the parser's interface (2 GB or
// more).
inline constexpr HRESULT E_FILE_TOO_LARGE = static_cast<HRESULT>(0x800700DFu);
// No library for the class identifier, or the library is not an in-process
// server (it lacks the factory function).
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
// CoCreateInstance on a thread that has not called CoInitialize.
inline constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);

constexpr bool SUCCEEDED(HRESULT result) { return result >= 0; }
constexpr bool FAILED(HRESULT result) { return result < 0; }
