// Writes a generated statement to a file:
//   ofx-generate-statement [--xml] [--layout lines|dense|oneline] [--faults SHARE] [--seed N] SIZE FILE
// SIZE in bytes, or with a suffix K, M or G (powers of 1000). The layout: one
// element a line (the default), a transaction a line, or all on one line.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "StatementGenerator.h"

namespace {

// Digits, then at most one of the suffixes; false for anything else (such
// as "100MB", "1.5G" or "-1"), or a size too large to count.
bool ParseSize(std::string_view text, std::uint64_t& size) {
    std::uint64_t factor = 1;
    if (!text.empty()) {
        switch (text.back()) {
        case 'K': factor = 1'000; break;
        case 'M': factor = 1'000'000; break;
        case 'G': factor = 1'000'000'000; break;
        default: break;
        }
    }
    const std::string_view digits = factor == 1 ? text : text.substr(0, text.size() - 1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    std::uint64_t count = 0;
    for (const char digit : digits) {
        const auto value = static_cast<std::uint64_t>(digit - '0');
        if (count > (UINT64_MAX - value) / 10) {
            return false;
        }
        count = count * 10 + value;
    }
    if (count > UINT64_MAX / factor) {
        return false;
    }
    size = count * factor;
    return true;
}

int Usage() {
    std::fputs(
        "usage: ofx-generate-statement [--xml] [--layout lines|dense|oneline] [--faults SHARE] [--seed N] "
        "SIZE FILE\n",
        stderr);
    return 64;
}

}  // namespace

int main(int argc, char** argv) {
    StatementOptions options;
    int at = 1;
    for (; at < argc && std::string_view(argv[at]).starts_with("--"); ++at) {
        const std::string_view option = argv[at];
        if (option == "--xml") {
            options.xml = true;
        } else if (option == "--layout" && at + 1 < argc) {
            if (!ParseLayout(argv[++at], options.layout)) {
                std::fprintf(stderr, "ofx-generate-statement: not a layout: %s\n", argv[at]);
                return Usage();
            }
        } else if (option == "--faults" && at + 1 < argc) {
            options.faultShare = std::strtod(argv[++at], nullptr);
        } else if (option == "--seed" && at + 1 < argc) {
            options.seed = std::strtoull(argv[++at], nullptr, 10);
        } else {
            return Usage();
        }
    }
    if (argc - at != 2) {
        return Usage();
    }
    if (!ParseSize(argv[at], options.targetBytes)) {
        std::fprintf(stderr, "ofx-generate-statement: not a size: %s\n", argv[at]);
        return Usage();
    }
    std::FILE* out = std::fopen(argv[at + 1], "wb");
    if (out == nullptr) {
        std::perror(argv[at + 1]);
        return 2;
    }
    try {
        const StatementSummary summary = WriteStatement(options, out);
        if (std::fclose(out) != 0) {
            std::perror(argv[at + 1]);
            return 2;
        }
        std::printf(
            "%llu bytes: %llu investment transactions, %llu bank transactions, %llu payments, "
            "%llu faults\n",
            static_cast<unsigned long long>(summary.bytes),
            static_cast<unsigned long long>(summary.investmentTransactions),
            static_cast<unsigned long long>(summary.bankTransactions),
            static_cast<unsigned long long>(summary.payments), static_cast<unsigned long long>(summary.faults));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[at + 1], error.what());
        std::fclose(out);
        return 2;
    }
    return 0;
}
