#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Log/LogHistory.h"
#include "Norvane/Core/Log/LogPage.h"
#include "Norvane/Core/Log/LogRunBlock.h"
#include "host/FileSystem.h"
#include "host/SystemInfo.h"
#include "host/UserFile.h"

#include "support/CountOf.h"
#include "support/FileContents.h"
#include "support/FileInPlace.h"
#include "support/LogText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <regex>
#include <thread>
#include <vector>

namespace {

using testsupport::InPlace;

const std::string HEAD = LogPageHead();
const std::string FOOTER = LOG_PAGE_FOOTER;

std::string ToLf(const std::string& crlf)
{
    return host::FromCrLf(crlf);
}

// The page on disk is well-formed when every line ends with CR LF, it
// starts with the head, ends with the one and only footer, and the tags
// between them nest properly with every '<' and '&' part of mark-up.
::testing::AssertionResult IsWellFormedPage(const std::string& bytes)
{
    for (std::string::size_type at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
        if (at == 0 || bytes[at - 1] != '\r')
            return ::testing::AssertionFailure() << "a line feed without carriage return";
    std::string text = ToLf(bytes);
    if (text.compare(0, HEAD.size(), HEAD) != 0)
        return ::testing::AssertionFailure() << "the page does not start with the head";
    if (text.size() < HEAD.size() + FOOTER.size() || text.compare(text.size() - FOOTER.size(), FOOTER.size(), FOOTER) != 0)
        return ::testing::AssertionFailure() << "the page does not end with the footer";
    if (CountOf(text, FOOTER) != 1)
        return ::testing::AssertionFailure() << "the footer occurs more than once";

    std::string body = text.substr(HEAD.size(), text.size() - HEAD.size() - FOOTER.size());
    std::vector<std::string> open;
    static const std::regex tag("<(/?)([A-Za-z]+)[^<>]*?(/?)>");
    static const std::regex entity("&(amp|lt|gt|quot);");
    for (std::string::size_type at = 0; at < body.size(); ++at) {
        std::smatch match;
        if (body[at] == '&') {
            std::string rest = body.substr(at, 6);
            if (!std::regex_search(rest, match, entity, std::regex_constants::match_continuous))
                return ::testing::AssertionFailure() << "a bare '&' at " << at;
        }
        if (body[at] != '<')
            continue;
        std::string rest = body.substr(at, 200);
        if (!std::regex_search(rest, match, tag, std::regex_constants::match_continuous))
            return ::testing::AssertionFailure() << "a bare '<' at " << at << ": " << rest.substr(0, 40);
        std::string name = match[2];
        std::transform(name.begin(), name.end(), name.begin(), ::toupper);
        if (match[3].length() == 0 && match[1].length() == 0)
            open.push_back(name);
        else if (match[1].length() != 0) {
            if (open.empty() || open.back() != name)
                return ::testing::AssertionFailure() << "</" << name << "> closes nothing open at " << at;
            open.pop_back();
        }
        at += match.length() - 1;
    }
    if (!open.empty())
        return ::testing::AssertionFailure() << "<" << open.back() << "> is left open";
    return ::testing::AssertionSuccess();
}

class LogTest : public ::testing::Test {
protected:
    CLog& log = CLog::Instance();
    TempDir folder;
    const std::string path = folder.Path() + "/Log.html";

    std::string Page() const { return FileContents(path); }
};

TEST(LogPageTest, PageIsByteExact)
{
    SLogSystemInfo info{"HOST", "OSNAME", "LANG", "CPU", "VIDEO", "MEMORY"};
    std::string page = LogPageHead() + LogRunBlock("07.03.2026, 09:05", info) +
                       LogRow("23:59:07", std::string(LOG_LEVEL_ERROR) + "a <b>message</b>") + LOG_PAGE_FOOTER;

    const std::string expected = FileContents(std::string(TEST_SOURCE_DIR) + "/data/log/page.html");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected, std::regex_replace(page, std::regex("\n"), "\r\n"));
    EXPECT_EQ(70u, FOOTER.size());
    EXPECT_EQ(LogRunBlock("07.03.2026, 09:05", info).find("Computername:"),
              LogRunBlockOpening("07.03.2026, 09:05").size());
}

TEST(LogPageTest, EscapesMarkUpCharacters)
{
    EXPECT_EQ("data\\a&amp;b &lt;i&gt; &quot;x&quot;.png", HtmlEscape("data\\a&b <i> \"x\".png"));
    EXPECT_EQ("plain text", HtmlEscape("plain text"));
}

TEST_F(LogTest, FirstRunWritesHeadOneBlockAndFooterThenRowsBeforeTheFooter)
{
    log.Open(path);
    std::string page = ToLf(Page());
    EXPECT_TRUE(IsWellFormedPage(Page()));
    EXPECT_EQ(1, CountOf(page, "Computername: "));
    EXPECT_TRUE(std::regex_search(page, std::regex(R"(<P><STRONG><FONT color="black" size="2">\d\d\.\d\d\.\d{4}, \d\d:\d\d</FONT>)")));
    EXPECT_NE(std::string::npos, page.find("physical "));

    log.Warning("Unable to find suitable folder to save data.");
    std::string withRow = ToLf(Page());
    EXPECT_TRUE(IsWellFormedPage(Page()));
    ASSERT_EQ(page.substr(0, page.size() - FOOTER.size()), withRow.substr(0, page.size() - FOOTER.size()));
    std::string row = withRow.substr(page.size() - FOOTER.size(), withRow.size() - page.size());
    std::smatch time;
    ASSERT_TRUE(std::regex_search(row, time, std::regex("\n(([01]\\d|2[0-3]):[0-5]\\d:[0-5]\\d):  \t\t</FONT>")));
    EXPECT_EQ(LogRow(time[1], std::string(LOG_LEVEL_WARNING) + "Unable to find suitable folder to save data."), row);
}

// The drawing device comes after the log was opened: this run's block then
// names the video adapter, the earlier runs and the rows stay as they were.
TEST_F(LogTest, TheRunBlockIsUpdatedOnceTheVideoAdapterIsKnown)
{
    std::string renderer, version;
    host::GetVideoInfo(renderer, version);
    host::SetVideoInfo("", "");
    log.Open(path);
    log.Info("first run");
    log.Open(path);
    log.Info("second run");
    const std::string before = ToLf(Page());
    EXPECT_EQ(2, CountOf(before, "Video: </FONT>"));

    host::SetVideoInfo("Renderer <7> & Co", "4.6 Mesa");
    UpdateLogRunBlock();
    log.Warning("after");
    host::SetVideoInfo(renderer, version);

    const std::string page = ToLf(Page());
    EXPECT_TRUE(IsWellFormedPage(Page()));
    EXPECT_EQ(1, CountOf(page, "Video: </FONT>")) << "the earlier run keeps its block";
    const auto named = page.find("Video: Renderer &lt;7&gt; &amp; Co, OpenGL 4.6 Mesa</FONT>");
    ASSERT_NE(std::string::npos, named);
    EXPECT_LT(page.find("first run"), named);
    EXPECT_LT(named, page.find("second run"));
    EXPECT_LT(page.find("second run"), page.find("after"));
    EXPECT_EQ(2, CountOf(page, "Computername: "));
}

TEST_F(LogTest, EveryLevelWritesItsOwnCell)
{
    log.Open(path);
    log.Info("i");
    log.Debug("d");
    log.Error("e");
    log.Warning("w");
    std::string page = ToLf(Page());
    std::string::size_type info = page.find(std::string(LOG_LEVEL_INFO) + "i\t</FONT>");
    std::string::size_type debug = page.find(std::string(LOG_LEVEL_DEBUG) + "d\t</FONT>");
    std::string::size_type error = page.find(std::string(LOG_LEVEL_ERROR) + "e\t</FONT>");
    std::string::size_type warning = page.find(std::string(LOG_LEVEL_WARNING) + "w\t</FONT>");
    ASSERT_NE(std::string::npos, info);
    EXPECT_LT(info, debug);
    EXPECT_LT(debug, error);
    EXPECT_LT(error, warning);
    EXPECT_NE(std::string::npos, warning);
}

// Rows from several threads at once (textures load on a worker) all land,
// and the page stays whole.
TEST_F(LogTest, RowsFromManyThreadsAllLand)
{
    log.Open(path);
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([this, w] {
            for (int i = 0; i < 50; ++i)
                log.Info("row " + std::to_string(w) + "." + std::to_string(i) + ";");
        });
    for (std::thread& writer : writers)
        writer.join();
    const std::string page = Page();
    EXPECT_TRUE(IsWellFormedPage(page));
    EXPECT_EQ(200, CountOf(ToLf(page), std::string(LOG_LEVEL_INFO) + "row "));
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(1, CountOf(page, "row " + std::to_string(w) + "." + std::to_string(i) + ";")) << w << "." << i;
}

// The run block may be rewritten (once the video adapter is known) while
// rows come from other threads: every row lands, the page stays whole and
// holds the block last written.
TEST_F(LogTest, RowsFromThreadsLandWhileTheRunBlockIsRewritten)
{
    std::string renderer, version;
    host::GetVideoInfo(renderer, version);
    log.Open(path);
    std::vector<std::thread> threads;
    for (int w = 0; w < 3; ++w)
        threads.emplace_back([this, w] {
            for (int i = 0; i < 40; ++i)
                log.Info("row " + std::to_string(w) + "." + std::to_string(i) + ";");
        });
    threads.emplace_back([] {
        for (int i = 0; i < 40; ++i) {
            host::SetVideoInfo("Adapter " + std::to_string(i), "4.6");
            UpdateLogRunBlock();
        }
    });
    for (std::thread& thread : threads)
        thread.join();
    host::SetVideoInfo(renderer, version);

    const std::string page = ToLf(Page());
    EXPECT_TRUE(IsWellFormedPage(Page()));
    EXPECT_EQ(120, CountOf(page, std::string(LOG_LEVEL_INFO) + "row "));
    EXPECT_EQ(1, CountOf(page, "Video: Adapter 39, OpenGL 4.6</FONT>"));
    EXPECT_EQ(1, CountOf(page, "Computername: "));
}

// Runs the log twice more often than it keeps runs; every run writes rows
// at all levels, some with outside text, and the page is checked after
// each row. At the end only the last kept runs and this run remain.
TEST_F(LogTest, ManyRunsStayWellFormedAndKeepOnlyTheLastRuns)
{
    const int runs = LOG_RUNS_KEPT + 2;
    for (int run = 1; run <= runs; ++run) {
        log.Open(path);
        ASSERT_TRUE(IsWellFormedPage(Page())) << "run " << run;
        std::string tag = "run " + std::to_string(run) + " ";
        log.Info(tag + "started");
        ASSERT_TRUE(IsWellFormedPage(Page())) << tag;
        log.Error(tag + "Lua error: <strong>" + HtmlEscape("bad <name> & \"more\"") + "</strong><br />");
        ASSERT_TRUE(IsWellFormedPage(Page())) << tag;
        log.Warning(tag + HtmlEscape("cannot load data\\<tex>.png"));
        ASSERT_TRUE(IsWellFormedPage(Page())) << tag;
        log.Debug(tag + "ended");
        ASSERT_TRUE(IsWellFormedPage(Page())) << tag;
    }

    std::string page = ToLf(Page());
    EXPECT_EQ(LOG_RUNS_KEPT + 1, CountOf(page, "Computername: "));
    EXPECT_EQ(0, CountOf(page, "run 1 "));
    std::string::size_type last = 0;
    for (int run = 2; run <= runs; ++run) {
        std::string tag = "run " + std::to_string(run) + " ";
        EXPECT_EQ(4, CountOf(page, tag)) << tag;
        std::string::size_type at = page.find(tag + "started");
        EXPECT_LT(last, at) << tag;
        last = at;
    }
}

// A file that is not one of our pages, or one of ours whose head was
// edited, must not stop the start-up: the run starts a fresh page.
TEST_F(LogTest, ForeignOrDamagedFileStartsAFreshPage)
{
    log.Open(path);
    log.Info("an old row");
    const std::string ours = Page();
    const std::string crlfHead = std::regex_replace(HEAD, std::regex("\n"), "\r\n");
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"foreign page", "<html><body>Computername: somebody else's</body></html>" + FOOTER},
        {"word without a block before it", crlfHead + "Computername: x" + FOOTER},
        {"word at the very start", "Computername: " + std::string(2000, 'x') + FOOTER},
        {"footer before the block", crlfHead + FOOTER + ours.substr(crlfHead.size())},
        {"edited head", "<html>" + ours.substr(6 + 2)},
        {"binary", std::string("\0\xff\r\n\x01Computername:\n\n", 20)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        folder.Put("Log.html", c.bytes);
        log.Open(path);
        std::string page = Page();
        EXPECT_TRUE(IsWellFormedPage(page)) << c.name;
        EXPECT_EQ(1, CountOf(page, "Computername: ")) << c.name;
        EXPECT_EQ(0, CountOf(page, "an old row")) << c.name;
    }
}

// Rows may say anything, even quote a whole run block: only the blocks the
// logger wrote count as runs.
TEST_F(LogTest, RowsThatMentionTheComputerNameAreNotRuns)
{
    SLogSystemInfo info{"HOST", "OSNAME", "LANG", "CPU", "VIDEO", "MEMORY"};
    const std::string quotedBlock = LogRunBlock("01.01.2020, 00:00", info);
    const int runs = LOG_RUNS_KEPT + 2;
    for (int run = 1; run <= runs; ++run) {
        log.Open(path);
        const std::string tag = "run " + std::to_string(run) + " ";
        log.Info(tag + "started");
        for (int i = 0; i < 5; ++i)
            log.Error(tag + "Lua error: Computername: is not a function");
        log.Error(tag + "quotes " + quotedBlock);
        log.Info(tag + "ended");
        ASSERT_TRUE(IsWellFormedPage(Page())) << tag;

        // Every earlier run is kept, up to the last LOG_RUNS_KEPT of them.
        const std::string page = ToLf(Page());
        for (int earlier = 1; earlier <= run; ++earlier) {
            const bool kept = earlier > run - (LOG_RUNS_KEPT + 1);
            EXPECT_EQ(kept ? 1 : 0, CountOf(page, "run " + std::to_string(earlier) + " ended")) << tag << earlier;
        }
    }
}

// A run killed while it wrote a row leaves the page without its closing
// tags: a partial row, followed by what is left of the old closing tags
// when the write got no further than them. The next run keeps every whole
// row and closes the page after them.
TEST_F(LogTest, APageCutWhileARowWasWrittenKeepsItsWholeRows)
{
    log.Open(path);
    log.Info("an old row");
    const std::string before = Page();
    log.Info("the cut row");
    const std::string after = Page();
    ASSERT_EQ(before.substr(0, before.size() - FOOTER.size()), after.substr(0, before.size() - FOOTER.size()));
    const std::string::size_type rowAt = before.size() - FOOTER.size();
    const std::string written = after.substr(rowAt);  // the row, then the closing tags
    const std::string::size_type rowSize = written.size() - FOOTER.size();

    for (std::string::size_type done = 0; done < written.size(); done += (done < 80 || done > rowSize - 10) ? 1 : 17) {
        std::string cut = before.substr(0, rowAt) + written.substr(0, done);
        if (done < FOOTER.size())
            cut += before.substr(rowAt + done);
        folder.Put("Log.html", cut);
        log.Open(path);
        const std::string page = Page();
        ASSERT_TRUE(IsWellFormedPage(page)) << done;
        EXPECT_EQ(2, CountOf(page, "Computername: ")) << done;
        EXPECT_EQ(1, CountOf(page, "an old row")) << done;
        EXPECT_EQ(done >= rowSize ? 1 : 0, CountOf(page, "the cut row")) << done;
    }
}

// A page whose end was changed by hand gets the row after its last byte:
// nothing of the file is overwritten.
TEST_F(LogTest, RowAfterAHandEditedEndKeepsTheEdit)
{
    log.Open(path);
    std::string edited = Page() + "\r\nnotes of a player";
    folder.Put("Log.html", edited);
    log.Info("after the edit");
    std::string page = Page();
    EXPECT_EQ(edited, page.substr(0, edited.size()));
    EXPECT_NE(std::string::npos, page.find("after the edit"));
    EXPECT_EQ(FOOTER, page.substr(page.size() - FOOTER.size()));
}

TEST_F(LogTest, RowWithTheFileGoneIsDropped)
{
    log.Open(path);
    std::remove(path.c_str());
    log.Info("lost");
    EXPECT_FALSE(std::filesystem::exists(path));
}

// A history past its bound is not read back whole: it moves beside the page,
// replacing an older one there, and the new page starts with the runs of
// the old one that begin in its last bound bytes, this run and a row that
// says where the old history went. One at the bound is read.
TEST_F(LogTest, AHistoryPastItsBoundMovesAsideAndANewOneStarts)
{
    log.Open(path);
    log.Info("old run");
    const std::string small = Page();
    // The old run's row padded so that the page has the size wanted.
    const std::string::size_type row = small.find("old run") + 7;
    auto pageOfSize = [&](std::size_t size) { return small.substr(0, row) + std::string(size - small.size(), 'x') + small.substr(row); };
    const std::string atBound = pageOfSize(host::kUserFileBound);
    const std::string pastBound = pageOfSize(host::kUserFileBound + 1);
    ASSERT_EQ(host::kUserFileBound, atBound.size());
    const std::string oldPath = folder.Path() + "/Log.old.html";
    struct Case {
        const char* name;
        std::string bytes;
        const char* olderBeside;  // nullptr: none
        bool movesAside;
    } cases[] = {
        {"at the bound", atBound, nullptr, false},
        {"past the bound", pastBound, nullptr, true},
        {"past the bound, an older history beside it", pastBound, "older", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(oldPath);
        folder.Put("Log.html", c.bytes);
        if (c.olderBeside)
            folder.Put("Log.old.html", c.olderBeside);
        log.Open(path);
        const std::string page = Page();
        EXPECT_EQ(2, CountOf(page, "Computername: "));
        EXPECT_EQ(1, CountOf(page, "old run")) << "the old run starts in the last bound bytes";
        EXPECT_EQ(c.movesAside ? 1 : 0, CountOf(page, "it is kept in " + oldPath));
        EXPECT_EQ(FOOTER, page.substr(page.size() - FOOTER.size()));
        if (c.movesAside) {
            EXPECT_TRUE(IsWellFormedPage(page));
            EXPECT_TRUE(FileContents(oldPath) == c.bytes) << "the old history changed";
        } else {
            EXPECT_FALSE(std::filesystem::exists(oldPath));
        }
    }
}

// A page past its bound keeps its last runs: those that start in its last
// bound bytes, up to the runs kept, whatever the rows quote. A run killed
// while it wrote a row leaves the page without its closing tags (a partial
// row, maybe followed by what is left of the old closing tags): its whole
// rows are kept all the same.
TEST_F(LogTest, AHistoryPastItsBoundKeepsTheLastRunsThatStartInItsLastBoundBytes)
{
    SLogSystemInfo info{"HOST", "OSNAME", "LANG", "CPU", "VIDEO", "MEMORY"};
    const std::size_t half = host::kUserFileBound / 2 + 4096;
    // Runs 1 and 2 hold half a bound each, so run 1 starts before the last
    // bound bytes and run 2 in them; run 1's big row ends quoting a block.
    std::string runs = HEAD;
    for (int run = 1; run <= 6; ++run) {
        const std::string tag = "run " + std::to_string(run) + " ";
        runs += LogRunBlock("01.01.2020, 00:0" + std::to_string(run), info);
        std::string message = tag + "row";
        if (run <= 2)
            message += std::string(half, 'x');
        if (run == 1)
            message += LogRunBlock("01.01.2020, 00:00", info) + "quoted";
        runs += LogRow("00:00:00", std::string(LOG_LEVEL_INFO) + message);
    }
    // The last row, which a kill may cut while it is written over the
    // closing tags; it quotes a block of its own.
    const std::string lastRow =
        LogRow("00:00:01", std::string(LOG_LEVEL_INFO) + "run 6 last row " + LogRunBlock("01.01.2020, 00:00", info));
    ASSERT_GT(lastRow.size(), FOOTER.size());
    const std::size_t inQuote = lastRow.find("Computername:");
    const struct {
        const char* name;
        std::string ending;
        bool lastRowKept;
    } cases[] = {
        {"closed", lastRow + FOOTER, true},
        {"cut in its last row's start, the old closing tags partly left", lastRow.substr(0, 30) + FOOTER.substr(30), false},
        {"cut in the block its last row quotes", lastRow.substr(0, inQuote), false},
        {"cut in the closing tags after its last row", lastRow + FOOTER.substr(0, 20), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = host::ToCrLf(runs + c.ending);
        ASSERT_GT(bytes.size(), host::kUserFileBound);
        folder.Put("Log.html", bytes);

        log.Open(path);
        const std::string page = Page();
        EXPECT_TRUE(IsWellFormedPage(page));
        EXPECT_EQ(LOG_RUNS_KEPT + 1, CountOf(page, "Computername: ") - (c.lastRowKept ? 1 : 0));
        EXPECT_TRUE(InOrder(page, {"run 3 row", "run 4 row", "run 5 row", "run 6 row", "it is kept in "}));
        EXPECT_EQ(0, CountOf(page, "run 1 row"));
        EXPECT_EQ(0, CountOf(page, "run 2 row"));
        EXPECT_EQ(c.lastRowKept ? 1 : 0, CountOf(page, "run 6 last row"));
        EXPECT_TRUE(FileContents(folder.Path() + "/Log.old.html") == bytes) << "the old history changed";
    }
}

// A page that cannot be read, or is past its bound and cannot be moved
// aside, stays as it is: the run writes a page beside it, with a row that
// names both, and later runs go on there while the page stays as it is.
// Reading it never waits. A page behind a working link is written where
// the link leads, and the link stays.
TEST_F(LogTest, APageThatCannotBeReadOrMovedAsideIsKeptAndTheRunWritesBesideIt)
{
    namespace fs = std::filesystem;
    log.Open(path);
    log.Info("earlier run");
    const std::string earlier = Page();
    // Past the bound: the earlier run grown past it, then a later run.
    const std::string::size_type row = earlier.find("earlier run") + 11;
    const std::string::size_type runAt = host::ToCrLf(HEAD).size();
    std::string laterRun = earlier.substr(runAt, earlier.size() - runAt - FOOTER.size());
    laterRun.replace(laterRun.find("earlier run"), 11, "later run");
    const std::string pastBound = earlier.substr(0, row) + std::string(host::kUserFileBound, 'x') +
                                  earlier.substr(row, earlier.size() - row - FOOTER.size()) + laterRun + FOOTER;

    const char* const leadsNowhere = " cannot be read: it is a link that leads nowhere or loops; it is kept as it is";
    const struct {
        const char* name;
        InPlace kind;
        const std::string& text;
        const char* problem;  // in the row; nullptr: the page itself is written
        const char* carried;  // the row of an earlier run carried over; nullptr: none
    } cases[] = {
        {"a working link", InPlace::WorkingLink, earlier, nullptr, "earlier run"},
        {"a link that leads nowhere", InPlace::LinkToNowhere, earlier, leadsNowhere, nullptr},
        {"a link that loops", InPlace::LinkLoop, earlier, leadsNowhere, nullptr},
        {"a folder", InPlace::Folder, earlier, " cannot be read: a folder stands in its place; it is kept", nullptr},
        {"a pipe", InPlace::Pipe, earlier,
         " cannot be read: it is a named pipe, a device or a socket, not a file; it is kept", nullptr},
        {"no read permission", InPlace::NoPermission, earlier, " cannot be read: permission denied; it is kept",
         nullptr},
        {"past the bound, the old history's place a folder", InPlace::File, pastBound,
         " is larger than 16 MB and cannot be moved to ", "later run"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir place;
        const std::string page = place.Path() + "/Log.html";
        const std::string beside = page + ".new-1";
        const std::string linked = place.Path() + "/logs/Log.html";
        PutInPlace(c.kind, page, c.text, linked);
        if (c.kind == InPlace::File)
            fs::create_directory(place.Path() + "/Log.old.html");
        const bool ran = ReadInPlace(c.kind, page, [&] {
            for (int run = 1; run <= 2; ++run) {
                log.Open(page);
                log.Info("run " + std::to_string(run) + " row");
            }
        });
        if (!ran) {
            std::cout << "skipped \"" << c.name << "\": " << testsupport::Unprivileged::WhyNot() << "\n";
            continue;
        }

        EXPECT_TRUE(StillInPlace(c.kind, page, c.text, linked));
        const std::string written = FileContents(c.problem ? beside : linked);
        EXPECT_TRUE(IsWellFormedPage(written));
        EXPECT_TRUE(InOrder(written, {"run 1 row", "Computername: ", "run 2 row"}));
        EXPECT_EQ(c.carried ? 3 : 2, CountOf(written, "Computername: "));
        if (c.carried)
            EXPECT_EQ(1, CountOf(written, c.carried));
        EXPECT_EQ(c.kind == InPlace::WorkingLink ? 1 : 0, CountOf(written, "earlier run"));
        if (!c.problem) {
            EXPECT_FALSE(fs::exists(beside));
            continue;
        }
        EXPECT_EQ(2, CountOf(written, page + c.problem)) << "a row each run";
        EXPECT_EQ(2, CountOf(written, "this run's log is written to " + beside));
        EXPECT_FALSE(fs::exists(page + ".new-2")) << "the second run goes on in the first one's page";
    }
}

// Rows that grow the page past its bound during a run: the next row moves
// the page aside, whole, and starts a new one with this run's block.
TEST_F(LogTest, RowsThatGrowTheHistoryPastItsBoundStartANewOne)
{
    log.Open(path);
    log.Info("first row");
    log.Warning(std::string(host::kUserFileBound, 'x'));
    log.Error("row after the bound");
    log.Debug("one more row");

    const std::string page = Page();
    EXPECT_TRUE(IsWellFormedPage(page));
    EXPECT_EQ(1, CountOf(page, "Computername: "));
    EXPECT_TRUE(InOrder(page, {"Computername: ", "it is kept in ", "row after the bound", "one more row"}));
    EXPECT_EQ(0, CountOf(page, "first row"));

    const std::string old = FileContents(folder.Path() + "/Log.old.html");
    EXPECT_EQ(1, CountOf(old, "first row"));
    EXPECT_EQ(0, CountOf(old, "row after the bound"));
    EXPECT_EQ(FOOTER, old.substr(old.size() - FOOTER.size()));
}

std::string queriedFolder;
std::string QueryFolder()
{
    return queriedFolder;
}

// A row before the engine opened the log opens it in the data folder; the
// engine's own opening later starts a second block for the same run.
TEST_F(LogTest, RowBeforeOpeningOpensTheLogInTheDataFolder)
{
    queriedFolder = folder.Path() + "\\";
    CLog::SetDataFolderQuery(QueryFolder);
    log.Open("");  // back to unopened: an empty path cannot be written
    log.Error("early row");
    CLog::SetDataFolderQuery(nullptr);

    std::string page = Page();
    EXPECT_TRUE(IsWellFormedPage(page));
    EXPECT_EQ(1, CountOf(page, "early row"));

    log.Open(path);
    page = Page();
    EXPECT_TRUE(IsWellFormedPage(page));
    EXPECT_EQ(2, CountOf(page, "Computername: "));
    EXPECT_EQ(1, CountOf(page, "early row"));
}

// Rows that come before the data folder is known (the start-up scripts run
// first) wait for the log, in no other folder, and are written behind this
// run's block when it opens, once.
TEST_F(LogTest, RowsBeforeTheDataFolderIsKnownAreWrittenWhenTheLogOpens)
{
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::create_directories(folder.Path() + "/program");
    std::filesystem::current_path(folder.Path() + "/program");
    CLog::SetDataFolderQuery(nullptr);
    log.Open("");  // back to unopened, with no data folder yet
    log.Error("first early row");
    log.Warning("second early row");
    std::filesystem::current_path(before);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path() + "/program")) << "a log in the program's folder";

    log.Open(path);
    log.Info("later row");
    std::string page = Page();
    EXPECT_TRUE(IsWellFormedPage(page));
    EXPECT_EQ(1, CountOf(page, "Computername: "));
    EXPECT_EQ(1, CountOf(page, "first early row"));
    EXPECT_TRUE(InOrder(page, {"Computername: ", "first early row", "second early row", "later row"}));

    log.Open(path);
    EXPECT_EQ(1, CountOf(Page(), "second early row")) << "written once";
}

}  // namespace
