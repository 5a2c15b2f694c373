// The numeric conversion of element texts and the writer of calculated
// totals. Any text converts; the number it gives, and the input's first
// eight bytes taken as a double (every bit pattern: subnormals, infinities,
// NaNs), is written as the report writes it, and a finite value's text reads
// back as that value to its ten significant digits.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "checks/CalcText.h"
#include "model/NumericText.h"

namespace {

[[noreturn]] void Fail(const char* what, double value, const std::string& text) {
    std::fprintf(stderr, "numeric_fuzzer: %s: %.17g written \"%s\"\n", what, value, text.c_str());
    std::abort();
}

void CheckWritten(double value) {
    const std::string text = FormatCalc(value);
    if (std::isnan(value)) {
        if (text != "nan") {
            Fail("not a number written otherwise", value, text);
        }
        return;
    }
    if (std::isinf(value)) {
        if (text != (value < 0.0 ? "-inf" : "inf")) {
            Fail("infinity written otherwise", value, text);
        }
        return;
    }
    if (text.empty() || text.size() > 17 || text.find_first_not_of("0123456789.e+-") != std::string::npos) {
        Fail("a finite value written out of form", value, text);
    }
    // At the top of the range the rounded text may lie past the largest double.
    const double back = TextToNumber(text);
    if (std::isinf(back) && std::fabs(value) > 1.7976931345e308) {
        return;
    }
    // Ten significant digits are exact to half a unit of the tenth digit, and
    // the text read back to a few units of a double's last bit; below the
    // normal range a double itself is exact only to its smallest step.
    const double tolerance = std::fabs(value) * 5.00001e-10 + std::numeric_limits<double>::denorm_min();
    if (!(std::fabs(back - value) <= tolerance) || std::signbit(back) != std::signbit(value)) {
        Fail("the written text does not read back as its value", value, text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckWritten(TextToNumber(text));
    if (size >= sizeof(double)) {
        double bits = 0.0;
        std::memcpy(&bits, data, sizeof bits);
        CheckWritten(bits);
    }
    return 0;
}
