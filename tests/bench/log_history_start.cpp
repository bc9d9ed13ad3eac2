// The log's share of a start: the CPU time of opening the log on the page
// an earlier run left, for a page of a few runs (a normal start) and for
// pages past the bound of the person's files, which move aside while the
// new page keeps the last runs of their tail:
//   - a closed page of the bound and one byte, and one of 200 MB;
//   - a page of 17 MB whose last row a kill cut while it was written.
// Every page is made of many short runs, so the tail holds many run starts.
// "runs_kept" counts the earlier runs the new page carries (the runs kept
// when there are enough).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Log/LogPage.h"
#include "host/FileSystem.h"
#include "host/UserFile.h"
#include "tests/support/TempDir.h"

namespace {

// One start of the game: its run block and the rows a start-up writes.
std::string BenchRun(int run)
{
    const SLogSystemInfo info{"HOST", "Linux 6.1", "English", "GenuineIntel, Family 6, ~2400 Mhz",
                              "Adapter, OpenGL 4.6", "physical 15884.0 mb (available 9012.3 mb)"};
    std::string text = LogRunBlock("14.12.2026, 10:" + std::to_string(10 + run % 50), info);
    for (int row = 0; row < 3; ++row)
        text += LogRow("10:11:12", std::string(row % 2 ? LOG_LEVEL_INFO : LOG_LEVEL_WARNING) + "run " +
                                       std::to_string(run) + ": texture data/levels/level" +
                                       std::to_string(row) + "/background.png loaded in 3 ms");
    return text;
}

enum class Ending { Closed, CutInItsLastRow };

// A page of `bytes` on disk (CR LF line ends), its last row whole and the
// page closed, or about that size with that row cut by a kill halfway.
std::string BenchPage(std::size_t bytes, Ending ending)
{
    const std::string lastRow =
        host::ToCrLf(LogRow("10:11:13", std::string(LOG_LEVEL_INFO) + "the last row of the page"));
    const std::string footer = LOG_PAGE_FOOTER;
    std::string page = host::ToCrLf(LogPageHead());
    page.reserve(bytes);
    for (int run = 1;; ++run) {
        const std::string text = host::ToCrLf(BenchRun(run));
        if (page.size() + text.size() + lastRow.size() + footer.size() > bytes)
            break;
        page += text;
    }
    if (ending == Ending::CutInItsLastRow)
        return page + lastRow.substr(0, lastRow.size() / 2);
    // Padding in the last row's message brings the page to the size.
    const std::string::size_type message = lastRow.find("the last row");
    const std::size_t padding = bytes - page.size() - lastRow.size() - footer.size();
    return page + lastRow.substr(0, message) + std::string(padding, 'x') + lastRow.substr(message) + footer;
}

// Written through to the disk, as a page an earlier run left is by the
// time the game starts again: flushing it is no part of the start.
void WriteBenchPage(const std::string& path, const std::string& page)
{
    host::WriteUserFile(path, page);
}

int CountText(const std::string& text, const std::string& what)
{
    int count = 0;
    for (std::string::size_type at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

void OpenLogOn(benchmark::State& state, const std::string& page)
{
    TempDir folder;
    const std::string path = folder.Path() + "/Log.html";
    const std::string old = folder.Path() + "/Log.old.html";
    const bool pastBound = page.size() > host::kUserFileBound;
    WriteBenchPage(path, page);
    CLog& log = CLog::Instance();
    for (auto _ : state) {
        log.Open(path);
        state.PauseTiming();
        // The page as it was, for the next start.
        if (pastBound)
            std::filesystem::rename(old, path);
        else
            WriteBenchPage(path, page);
        state.ResumeTiming();
    }
    log.Open(path);
    std::string written;
    host::ReadUserFile(path, written);
    state.counters["runs_kept"] = CountText(written, "Computername: ") - 1;
    state.counters["page_MB"] = static_cast<double>(page.size()) / (1 << 20);
}

void NormalPage(benchmark::State& state)
{
    OpenLogOn(state, BenchPage(120 << 10, Ending::Closed));
}

void ClosedPageOneBytePastTheBound(benchmark::State& state)
{
    OpenLogOn(state, BenchPage(host::kUserFileBound + 1, Ending::Closed));
}

void ClosedPageOf200MB(benchmark::State& state)
{
    OpenLogOn(state, BenchPage(200u << 20, Ending::Closed));
}

void CutPageOf17MB(benchmark::State& state)
{
    OpenLogOn(state, BenchPage(17u << 20, Ending::CutInItsLastRow));
}

}  // namespace

BENCHMARK(NormalPage)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ClosedPageOneBytePastTheBound)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ClosedPageOf200MB)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CutPageOf17MB)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
