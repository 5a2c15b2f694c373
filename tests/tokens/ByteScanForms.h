#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The scans of io/ByteScan.h in both of their forms, in one test program: as
// built here (with SSE2 on x86-64) and plain, as a processor without SSE2
// runs them. Each form is a struct of the same functions, for typed tests;
// ByteScanForms.inc defines them for each.

struct ScanMarkup {
    std::size_t markup;
    std::size_t contentEnd;
};

struct ScanShape {
    std::size_t lineBreak;
    std::size_t firstClosing;
};

struct ScanMasks {
    std::uint64_t openings;
    std::uint64_t breaks;
    std::uint64_t closings;
    std::uint64_t white;
};

struct ScanHead {
    std::uint64_t low;
    std::uint64_t high;
};

#define OFX_DECLARE_SCAN_FORM(Form)                                                                             \
    struct Form {                                                                                               \
        static std::size_t CountOne(std::string_view text, char byte);                                          \
        static std::size_t CountThree(std::string_view text, char first, char second, char third);              \
        static std::size_t SkipWhiteSpace(std::string_view text, std::size_t at);                               \
        static std::size_t SkipOfxName(std::string_view text, std::size_t at);                                  \
        static bool Contains(std::string_view piece, char c);                                                   \
        static const char* EndWithoutWhiteSpace(const char* begin, const char* end, const char* readableBegin); \
        static ScanMarkup FindMarkup(std::string_view text, std::size_t at);                                    \
        static ScanShape ShapeOf(std::string_view piece, const char* readableEnd);                              \
        static ScanMasks MasksOf(const char* block);                                                            \
        static ScanHead LoadHead16(std::string_view text, const char* readableEnd);                             \
    }

OFX_DECLARE_SCAN_FORM(AsBuiltScans);
OFX_DECLARE_SCAN_FORM(PlainScans);

#undef OFX_DECLARE_SCAN_FORM
