// Reading an XML font description of 256 glyphs as the font loader does:
// its bytes are read to tell the format, then the entries come either from
// those bytes or (the earlier way) from reading and parsing the file again.
// Run with --benchmark_enable_random_interleaving=true to take the two in
// turns.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/FileSystem.h"
#include "platform/FontFormat.h"
#include "platform/XmlFontDescription.h"
#include "tests/support/TempDir.h"

namespace {

std::string PutXmlFont(const TempDir& folder)
{
    std::string text = "<?xml version=\"1.0\"?>\n<font>\n  <info face=\"Bench\" size=\"32\"/>\n"
                       "  <common lineHeight=\"32\" base=\"26\" scaleW=\"512\" scaleH=\"512\" pages=\"1\"/>\n"
                       "  <pages>\n    <page id=\"0\" file=\"bench_0.png\"/>\n  </pages>\n  <chars count=\"256\">\n";
    for (int c = 0; c < 256; ++c)
        text += "    <char id=\"" + std::to_string(c) + "\" x=\"" + std::to_string(c % 16 * 32) + "\" y=\"" +
                std::to_string(c / 16 * 32) +
                "\" width=\"30\" height=\"32\" xoffset=\"1\" yoffset=\"0\" xadvance=\"31\" page=\"0\" chnl=\"15\"/>\n";
    text += "  </chars>\n</font>\n";
    return folder.Put("bench.fnt", text);
}

void XmlFontEntries(benchmark::State& state, bool fromBytesRead)
{
    TempDir folder;
    const std::string path = PutXmlFont(folder);
    for (auto _ : state) {
        std::string file;
        std::vector<XmlFontEntry> entries;
        if (!host::ReadFile(path, file) || DetectFontFormat(file) != FontFormat::BMFontXml ||
            !(fromBytesRead ? ParseXmlFontDescription(file, entries) : ReadXmlFontDescription(path, entries)) ||
            entries.size() != 257) {
            state.SkipWithError("the description did not read");
            return;
        }
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK_CAPTURE(XmlFontEntries, ReadAgainFromDisk, false)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(XmlFontEntries, FromTheBytesRead, true)->Repetitions(9)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
