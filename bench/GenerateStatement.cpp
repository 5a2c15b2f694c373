// Writes a generated statement to a file:
//   ofx-generate-statement [--xml] [--faults SHARE] [--seed N] SIZE FILE
// SIZE in bytes, or with a suffix K, M or G (powers of 1000).

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "StatementGenerator.h"

namespace {

std::uint64_t ParseSize(std::string_view text) {
    std::uint64_t factor = 1;
    if (!text.empty()) {
        switch (text.back()) {
        case 'K': factor = 1'000; break;
        case 'M': factor = 1'000'000; break;
        case 'G': factor = 1'000'000'000; break;
        default: break;
        }
    }
    return std::strtoull(std::string(text).c_str(), nullptr, 10) * factor;
}

int Usage() {
    std::fputs("usage: ofx-generate-statement [--xml] [--faults SHARE] [--seed N] SIZE FILE\n", stderr);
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
    options.targetBytes = ParseSize(argv[at]);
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
        std::printf("%llu bytes: %llu investment transactions, %llu bank transactions, %llu payments, "
                    "%llu faults\n",
                    static_cast<unsigned long long>(summary.bytes),
                    static_cast<unsigned long long>(summary.investmentTransactions),
                    static_cast<unsigned long long>(summary.bankTransactions),
                    static_cast<unsigned long long>(summary.payments),
                    static_cast<unsigned long long>(summary.faults));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[at + 1], error.what());
        std::fclose(out);
        return 2;
    }
    return 0;
}
