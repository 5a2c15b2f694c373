// Parse and regenerate throughput of the OFX parser component on a large
// generated investment statement, in both dialects. Target: 200 MB/s or more.

#include <benchmark/benchmark.h>

#include <string>

#include "components/TaskMemory.h"
#include "parser/ErrorTrace.h"
#include "parser/ParserSession.h"
#include "parser/TokenChain.h"

namespace {

constexpr int kTransactions = 100000;  // about 50 MB of statement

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

std::string Statement(bool xml) {
    std::string text = xml ? "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"211\"?>\n"
                           : "";
    text += "<OFX>\n<INVSTMTMSGSRSV1>\n<INVSTMTTRNRS>\n<INVSTMTRS>\n<INVTRANLIST>\n";
    for (int i = 0; i < kTransactions; ++i) {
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

void BM_ParseAndRegenerateSgml(benchmark::State& state) { ParseAndRegenerate(state, false); }
void BM_ParseAndRegenerateXml(benchmark::State& state) { ParseAndRegenerate(state, true); }

}  // namespace

BENCHMARK(BM_ParseAndRegenerateSgml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndRegenerateXml)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
