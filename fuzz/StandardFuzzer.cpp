// The checks against the OFX standard over any bytes: they end, and walking
// the file in parts (2, 5 and 13 of them, as small as a byte) gives exactly
// what one walk gives.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "standard/ValidateStandard.h"

namespace {

// Flattens the findings to one text, an entry for each in the vector's order, so that a plain
// string comparison also catches a changed order, a repeated finding or a different offset. A
// field left out here would go uncompared.
std::string Listing(const std::vector<StandardFinding>& findings) {
    std::string text;
    for (const StandardFinding& finding : findings) {
        text.append(finding.check)
            .append(" ")
            .append(std::to_string(static_cast<int>(finding.severity)))
            .append(" ")
            .append(std::to_string(finding.offset))
            .append(" ")
            .append(finding.element)
            .append("=")
            .append(finding.value)
            .append(": ")
            .append(finding.message)
            .append(" | ")
            .append(finding.hint)
            .append("\n");
    }
    return text;
}

// Prints both listings, then aborts, which is how libFuzzer learns that this input failed and
// keeps it.
[[noreturn]] void Fail(const char* how, const std::string& whole, const std::string& other) {
    std::fprintf(stderr, "standard_fuzzer: %s differs from one walk\none walk:\n%s\nthat way:\n%s\n", how,
                 whole.c_str(), other.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const std::string whole = Listing(ValidateStandard(file));
    for (const std::size_t parts : {std::size_t{2}, std::size_t{5}, std::size_t{13}}) {
        StandardValidation validation(file, parts, 1);
        // Runs the parts from last to first (with 5 parts: 4, 3, 2, 1, 0), so a part that relied
        // on an earlier one having run would show up as a difference. Finish comes only after the
        // last of them.
        for (std::size_t part = validation.Parts(); part-- > 0;) {
            validation.RunPart(part);
        }
        const std::string split = Listing(validation.Finish());
        if (split != whole) {
            Fail("in parts", whole, split);
        }
    }
    return 0;
}
