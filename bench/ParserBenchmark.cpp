// Parse and regenerate throughput of the OFX parser component on a large
// generated investment statement, in both dialects: through the token chain,
// in one pass to a sink, and the whole parser stage on a file (its .OR1
// written beside it). Target: the stage over 100 MB in about 0.2 s or less.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "components/TaskMemory.h"
#include "parser/ErrorTrace.h"
#include "parser/ParseAndReport.h"
#include "parser/ParserSession.h"
#include "parser/TokenChain.h"

namespace {

constexpr int kTransactions = 100000;       // about 50 MB of statement
constexpr int kStageTransactions = 310000;  // about 100 MB

// One element: in SGML without its end tag, in XML with it.
void Element(std::string& text, bool xml, const char* name, const std::string& value) {
    text += '<';
    text += name;
    text += '>';
    text += value;
    if (xml) {
        text += "</";
        text += name;
        text += '>';
    }
    text += '\n';
}

std::string Statement(bool xml, int transactions = kTransactions) {
    std::string text =
        xml ? "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"211\"?>\n" : "";
    text += "<OFX>\n<INVSTMTMSGSRSV1>\n<INVSTMTTRNRS>\n<INVSTMTRS>\n<INVTRANLIST>\n";
    for (int i = 0; i < transactions; ++i) {
        const std::string n = std::to_string(i);
        text += "<BUYSTOCK>\n<INVBUY>\n<INVTRAN>\n";
        Element(text, xml, "FITID", "2024" + n);
        Element(text, xml, "DTTRADE", "20240105120000.000[-5:EST]");
        Element(text, xml, "MEMO", "Bought shares of security " + n);
        text += "</INVTRAN>\n<SECID>\n";
        Element(text, xml, "UNIQUEID", "9" + n);
        Element(text, xml, "UNIQUEIDTYPE", "CUSIP");
        text += "</SECID>\n";
        Element(text, xml, "UNITS", "100.000");
        Element(text, xml, "UNITPRICE", "25.6350");
        Element(text, xml, "COMMISSION", "7.95");
        Element(text, xml, "TOTAL", "-2571.45");
        Element(text, xml, "SUBACCTSEC", "CASH");
        Element(text, xml, "SUBACCTFUND", "CASH");
        text += "</INVBUY>\n";
        Element(text, xml, "BUYTYPE", "BUY");
        text += "</BUYSTOCK>\n";
    }
    text += "</INVTRANLIST>\n</INVSTMTRS>\n</INVSTMTTRNRS>\n</INVSTMTMSGSRSV1>\n</OFX>\n";
    return text;
}

void ParseAndRegenerate(benchmark::State& state, bool xml) {
    const std::string text = Statement(xml);
    if (CreateParser() != S_OK) {
        state.SkipWithError("the parser component cannot be loaded");
        return;
    }
    IOfxParser* parser = LoadedParser();
    for (auto _ : state) {
        TokenList* tokens = nullptr;
        ParseError* errors = nullptr;
        if (parser->ParseText(text.data(), static_cast<std::uint32_t>(text.size()), &tokens, &errors, 1, 1) != S_OK) {
            FreeErrorList(&errors);
            state.SkipWithError("the statement did not parse");
            break;
        }
        char* output = nullptr;
        std::uint32_t count = 0;
        parser->GenerateText(&output, &count, tokens, &errors, 0);
        benchmark::DoNotOptimize(output);
        FreeErrorList(&errors);
        CoTaskMemFree(output);
        FreeTokenChain(tokens->first);
    }
    ReleaseParser();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

// Counts what it is given, as a file would take it.
class CountingSink final : public IOfxTextSink {
public:
    HRESULT Write(const char* bytes, std::uint32_t count) override {
        benchmark::DoNotOptimize(bytes);
        m_bytes += count;
        return S_OK;
    }

private:
    std::size_t m_bytes = 0;
};

void ParseToSink(benchmark::State& state, bool xml) {
    const std::string text = Statement(xml);
    if (CreateParser() != S_OK) {
        state.SkipWithError("the parser component cannot be loaded");
        return;
    }
    void* interface = nullptr;
    if (LoadedParser()->QueryInterface(IID_IOfxStreamParser, &interface) != S_OK) {
        ReleaseParser();
        state.SkipWithError("the parser has no one-pass interface");
        return;
    }
    auto* parser = static_cast<IOfxStreamParser*>(interface);
    for (auto _ : state) {
        CountingSink sink;
        ParseError* errors = nullptr;
        if (parser->ParseTextToSink(text.data(), static_cast<std::uint32_t>(text.size()), &sink, &errors, 1, nullptr) !=
            S_OK) {
            FreeErrorList(&errors);
            state.SkipWithError("the statement did not parse");
            break;
        }
    }
    parser->Release();
    ReleaseParser();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

// The parser stage as a run calls it, on a 100 MB statement file in a
// temporary folder: reading, parsing and writing the .OR1 file. (Its peak
// memory shows best in "/usr/bin/time -v build/bin/ofx-analyzer FILE".)
void BM_ParserStageOnFile(benchmark::State& state) {
    char folder[] = "/tmp/parser_benchmark.XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/stmt.ofx";
    const std::string or1 = std::string(folder) + "/stmt.OR1";
    std::size_t size = 0;
    {
        const std::string text = Statement(false, kStageTransactions);
        size = text.size();
        std::ofstream(path, std::ios::binary) << text;
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(or1.c_str());  // as a first run: no older .OR1 to replace
        state.ResumeTiming();
        std::string report;
        if (!ParseAndReport(path, report)) {
            state.SkipWithError(report.c_str());
            break;
        }
    }
    state.counters["file_mb"] = static_cast<double>(size) / 1e6;
    std::filesystem::remove_all(folder);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

void BM_ParseAndRegenerateSgml(benchmark::State& state) { ParseAndRegenerate(state, false); }
void BM_ParseAndRegenerateXml(benchmark::State& state) { ParseAndRegenerate(state, true); }
void BM_ParseToSinkSgml(benchmark::State& state) { ParseToSink(state, false); }
void BM_ParseToSinkXml(benchmark::State& state) { ParseToSink(state, true); }

}  // namespace

BENCHMARK(BM_ParseAndRegenerateSgml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndRegenerateXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseToSinkSgml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseToSinkXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParserStageOnFile)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
