/*
 * Tests CGameState on its own: how it writes its tags, states and values as XML, how it reads a
 * file back, and what it does with files it cannot read or reach. Most stores here get an empty
 * path, so they do not save when they go away. The others save themselves on destruction, and a
 * fresh store then reads the result. Values joins a state's record for comparison, and Written
 * renders the Data tree in memory, so layout checks need no file. The log opened in SetUp is
 * searched for the rows the store writes about unreadable files and faulty calls.
 */
#include <filesystem>
#include <iostream>

#include <gtest/gtest.h>

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Saving/GameState.h"
#include "host/FileSystem.h"
#include "support/FileContents.h"
#include "support/FileInPlace.h"
#include "support/TempDir.h"

using Norvane::CGameState;
using Norvane::XMLDocument;

namespace {

// The values of a state, in record order, joined with commas.
std::string Values(CGameState& store, const std::string& name, const std::string& tag = "Default")
{
    // Tells a missing state apart from one whose record is empty, which would join to an empty
    // string.
    if (!store.HasState(name, tag))
        return "<none>";
    std::string joined;
    const auto& record = store.GetState(name, tag);
    for (unsigned i = 0; i < record.GetSize(); ++i)
        joined += (i ? "," : "") + record.Get(i);
    return joined;
}

class GameStateTest : public ::testing::Test {
protected:
    void SetUp() override { CLog::Instance().Open(LogPath()); }

    std::string LogPath() const { return dir.Path() + "/Log.html"; }
    std::string File(const std::string& name) const { return dir.Path() + "/" + name; }

    // The store's "Data" tree under a "GameState" root, in the plain text
    // form. (Stores below get an empty path where nothing should be saved
    // when they go away.)
    static std::string Written(CGameState& store)
    {
        XMLDocument document("GameState");
        // SaveToElement writes below the given element, so this root stands for the file's
        // GameState root. GetString yields newline-ended text with four-space indents, while saved
        // files use CR LF.
        store.SaveToElement(*document.GetRootElement());
        return document.GetRootElement()->GetString("");
    }

    TempDir dir;
};

}  // namespace

TEST_F(GameStateTest, SavesTagsAndStatesInByteOrderWithEveryValue)
{
    CGameState store(File("none.xml"));
    store.SetPath("");
    store.AddState("a", "1", "b");
    // Adding the same value twice keeps both copies, and each copy is written as its own State
    // row.
    store.AddState("a", "1", "b");
    store.AddState("Z", "z", "b");
    store.AddState("door", "open");
    store.AddState("x", "1", "A");
    store.RemoveState("x", "A");  // leaves the tag A empty

    // Tags come out in byte order (A, Default, b), and states do too (Z before a). The emptied tag
    // A is still written, as an empty element.
    EXPECT_EQ("<GameState>\n"
              "    <Data>\n"
              "        <Tags>\n"
              "            <Tag Name=\"A\"/>\n"
              "            <Tag Name=\"Default\">\n"
              "                <State Name=\"door\" Value=\"open\"/>\n"
              "            </Tag>\n"
              "            <Tag Name=\"b\">\n"
              "                <State Name=\"Z\" Value=\"z\"/>\n"
              "                <State Name=\"a\" Value=\"1\"/>\n"
              "                <State Name=\"a\" Value=\"1\"/>\n"
              "            </Tag>\n"
              "        </Tags>\n"
              "    </Data>\n"
              "</GameState>",
              Written(store));
}

TEST_F(GameStateTest, StatesRoundTripThroughTheFileInOrder)
{
    // The backslash acts as a folder separator: the file is later found at Saves/State.xml.
    const std::string path = File("Saves\\State.xml");
    {
        CGameState store(path);
        store.AddState("found", "key");
        store.AddState("found", "map");
        store.AddState("found", "key");
        store.AddState("quote", "say \"hi\" <now> & then", "Level 1");
        store.SetState("count", "3", "Level 1");
    }  // saves itself
    // Saved files use CR LF line ends.
    EXPECT_NE(std::string::npos, FileContents(File("Saves/State.xml")).find("\r\n"));

    CGameState loaded(path);
    loaded.SetPath("");
    EXPECT_EQ("key,map,key", Values(loaded, "found"));
    // Quotes, angle brackets and ampersands survive the round trip through attribute text.
    EXPECT_EQ("say \"hi\" <now> & then", Values(loaded, "quote", "Level 1"));
    EXPECT_EQ("3", Values(loaded, "count", "Level 1"));
    // count was set only under Level 1, so the default tag does not have it.
    EXPECT_EQ("<none>", Values(loaded, "count"));
}

TEST_F(GameStateTest, FileThatCannotBeReadIsSetAsideNotOverwritten)
{
    const struct {
        const char* name;
        const char* contents;  // nullptr: no file
        bool setAside;
    } cases[] = {
        {"missing.xml", nullptr, false},
        {"truncated.xml", "<GameState><Data><Tags><Tag Name=\"Default\"><State Name=\"a\" Value=\"1\"/>", true},
        {"notes.txt", "not XML at all", true},
        {"empty.xml", "", true},
    };
    for (const auto& c : cases) {
        // dir.Put writes the file and returns its path; the missing case only builds the path.
        const std::string path = c.contents ? dir.Put(c.name, c.contents) : File(c.name);
        {
            CGameState store(path);
            EXPECT_EQ("<none>", Values(store, "a")) << c.name;
            store.AddState("b", "2");
        }  // saves itself
        // A file that exists but is not sound XML, including an empty one, is renamed to
        // .corrupt-1 with its bytes intact. A missing file is simply treated as new. Either way
        // the store then writes a fresh file in its place, as the reread of b shows.
        EXPECT_EQ(c.setAside, host::Exists(path + ".corrupt-1")) << c.name;
        if (c.setAside)
            EXPECT_EQ(c.contents, FileContents(path + ".corrupt-1")) << c.name;
        CGameState saved(path);
        saved.SetPath("");
        EXPECT_EQ("2", Values(saved, "b")) << c.name;
    }
    const std::string log = FileContents(LogPath());
    // Only the truncated file's row is looked for by name; the others must at least share the
    // opening text.
    EXPECT_NE(std::string::npos, log.find("Game state file cannot be read: "));
    EXPECT_NE(std::string::npos, log.find("truncated.xml.corrupt-1"));
}

TEST_F(GameStateTest, FolderPathIsNeitherSetAsideNorReplaced)
{
    const std::string folder = File("folder.xml");
    // Putting a file inside makes folder.xml a directory.
    dir.Put("folder.xml/inside", "");
    {
        CGameState store(folder);
        store.AddState("b", "2");
    }
    // The directory and its content survive the store's save, and nothing is set aside.
    EXPECT_TRUE(host::Exists(folder + "/inside"));
    EXPECT_FALSE(host::Exists(folder + ".corrupt-1"));
}

// A file that is there but out of reach is not damaged: the store that goes
// away must neither set it aside nor save over it. One past the size bound is
// damaged and set aside.
TEST_F(GameStateTest, FileOutOfReachIsLeftAsItIsAndAHugeOneIsSetAside)
{
    namespace fs = std::filesystem;
    const std::string saved = "<GameState><Data><Tags><Tag Name=\"Default\"><State Name=\"a\" Value=\"1\"/>"
                              "</Tag></Tags></Data></GameState>";
    using testsupport::InPlace;
    const struct {
        const char* name;
        InPlace way;
        const char* row;  // after the file's name
    } cases[] = {
        {"no-permission.xml", InPlace::NoPermission, " cannot be read: permission denied; it is left as it is"},
        {"dangling.xml", InPlace::LinkToNowhere,
         " cannot be read: it is a link that leads nowhere or loops; it is left as it is and not written"},
        {"loop.xml", InPlace::LinkLoop, " cannot be read: it is a link that leads nowhere or loops; it is left"},
        {"huge.xml", InPlace::PastBound, " is larger than 16 MB, which no saved file of the game comes near"},
    };
    for (const auto& c : cases) {
        const fs::path file = File(c.name);
        const std::string gone = dir.Path() + "/gone";
        // PutInPlace arranges the file in the case's way, with a size bound of 16u << 20 =
        // 16777216 bytes; PastBound makes the file one byte larger.
        testsupport::PutInPlace(c.way, file.string(), saved, gone, 16u << 20);
        // ReadInPlace returns false when it could not run the body, and the case is then reported
        // and skipped.
        const bool ran = testsupport::ReadInPlace(c.way, file.string(), [&] {
            CGameState store(file.string());
            EXPECT_EQ("<none>", Values(store, "a")) << c.name;
            store.AddState("b", "2");
            // The explicit Save and the later one from the destructor both happen while the file
            // is out of reach.
            store.Save();
        });  // and saves itself again
        if (!ran) {
            std::cout << "skipped \"" << c.name << "\": " << testsupport::Unprivileged::WhyNot() << "\n";
            continue;
        }
        const bool damaged = c.way == InPlace::PastBound;
        // symlink_status counts a link as present even when it leads nowhere.
        EXPECT_EQ(damaged, fs::exists(fs::symlink_status(file.string() + ".corrupt-1"))) << c.name;
        if (!damaged)
            EXPECT_TRUE(testsupport::StillInPlace(c.way, file.string(), saved, gone)) << c.name;
        if (damaged) {
            // The set-aside file is the padded original: 16777217 bytes.
            EXPECT_EQ((16u << 20) + 1, fs::file_size(file.string() + ".corrupt-1"));
            CGameState reread(file.string());
            reread.SetPath("");
            EXPECT_EQ("2", Values(reread, "b"));
        }
        const std::string log = FileContents(LogPath());
        EXPECT_NE(std::string::npos, log.find(std::string(c.name) + c.row)) << c.name << "\n" << log;
    }
}

// A damaged file that cannot be set aside (every aside name is taken) stays
// as it is: the store that goes away does not save over it.
TEST_F(GameStateTest, ADamagedFileThatCannotBeSetAsideIsNotSavedOver)
{
    const std::string path = dir.Put("full.xml", "<GameState><Data>cut sh");
    // Fills .corrupt-1 through .corrupt-999, which this test takes as every aside name.
    for (int number = 1; number < 1000; ++number)
        dir.Put("full.xml.corrupt-" + std::to_string(number), "");
    {
        CGameState store(path);
        store.AddState("a", "1");
    }
    // The store went away after adding a, yet the damaged bytes are unchanged.
    EXPECT_EQ("<GameState><Data>cut sh", FileContents(path));
    EXPECT_NE(std::string::npos, FileContents(LogPath()).find("Could not set aside")) << FileContents(LogPath());
}

TEST_F(GameStateTest, LoadReadsTheFirstDataWhereverItIs)
{
    // The root name and the Checksum element do not matter; only the first Data is read, and all
    // its Tags lists are merged.
    const std::string path = dir.Put("game.xml",
        "<Anything>\n"
        "  <Checksum Value=\"12\"/>\n"
        "  <Data>\n"
        "    <Tags><Tag Name=\"t\"><State Name=\"s\" Value=\"1\"/><Other Name=\"s\" Value=\"2\"/></Tag></Tags>\n"
        "    <Tags><Group Name=\"u\"><State Name=\"s\" Value=\"3\"/></Group></Tags>\n"
        "    <Tags><Tag><State Name=\"nameless tag\" Value=\"4\"/></Tag>\n"
        "          <Tag Name=\"v\"><State Name=\"no value\"/><State Value=\"no name\"/></Tag></Tags>\n"
        "  </Data>\n"
        "  <Data><Tags><Tag Name=\"t\"><State Name=\"second\" Value=\"x\"/></Tag></Tags></Data>\n"
        "</Anything>");
    CGameState store(path);
    store.SetPath("");
    // Any child of a tag with a Name and a Value counts as a state, so Other adds 2 after 1.
    EXPECT_EQ("1,2", Values(store, "s", "t"));
    // A Group with a Name is read as a tag, as its state shows.
    EXPECT_EQ("3", Values(store, "s", "u"));
    // second sits in the second Data, which is never read.
    EXPECT_EQ("<none>", Values(store, "second", "t"));
    // A State without a Value, or without a Name, is dropped.
    EXPECT_FALSE(store.HasState("no value", "v"));
    // The Tag without a Name is dropped along with its state, so the text never shows up in what
    // the store writes.
    EXPECT_EQ(std::string::npos, Written(store).find("nameless")) << Written(store);
}

TEST_F(GameStateTest, FailedLoadKeepsWhatTheStoreHolds)
{
    CGameState store(File("missing.xml"));
    store.SetPath("");
    store.AddState("kept", "1");
    // A missing file and a file that is cut short both fail and leave kept in place.
    EXPECT_FALSE(store.Load(File("missing.xml")));
    EXPECT_FALSE(store.Load(dir.Put("broken.xml", "<GameState><Data>")));
    EXPECT_EQ("1", Values(store, "kept"));

    // A bare root with no Data still loads, and the load replaces the store's whole content with
    // nothing.
    EXPECT_TRUE(store.Load(dir.Put("other.xml", "<GameState/>")));
    EXPECT_FALSE(store.HasState("kept")) << "a successful load replaces everything";
}

TEST_F(GameStateTest, RemovalsAndClear)
{
    CGameState store(File("none.xml"));
    store.SetPath("");
    store.AddState("s", "a");
    store.AddState("s", "b");
    store.AddState("s", "a");
    store.AddState("keep", "1", "other");

    // Every copy of a goes, not just the first: a,b,a becomes b.
    store.RemoveStateValue("s", "a");
    EXPECT_EQ("b", Values(store, "s"));
    // Removing the last value removes the state itself.
    store.RemoveStateValue("s", "b");
    EXPECT_FALSE(store.HasState("s"));
    // Removing from a tag that does not exist must not create that tag.
    store.RemoveStateValue("missing", "x", "NoSuchTag");
    EXPECT_EQ(std::string::npos, Written(store).find("NoSuchTag")) << "a missing state is left alone";

    // Clearing an unknown tag creates it empty.
    store.Clear("Fresh");
    EXPECT_NE(std::string::npos, Written(store).find("<Tag Name=\"Fresh\"/>"));
    // Clearing a tag empties it but keeps the tag.
    store.Clear("other");
    EXPECT_FALSE(store.HasState("keep", "other"));
    EXPECT_NE(std::string::npos, Written(store).find("<Tag Name=\"other\"/>"));
    // Clearing with no tag drops every tag.
    store.Clear();
    EXPECT_EQ(std::string::npos, Written(store).find("<Tag "));
}

TEST_F(GameStateTest, SetStateReplacesOneValueAndReportsOtherCounts)
{
    CGameState store(File("none.xml"));
    store.SetPath("");
    store.SetState("one", "1");
    store.SetState("one", "2");
    EXPECT_EQ("2", Values(store, "one"));
    // SetState on a missing state, and then on a one-value state, leaves no assertion row.
    EXPECT_EQ(std::string::npos, FileContents(LogPath()).find("Assertion failed"));

    store.AddState("many", "a");
    store.AddState("many", "b");
    // With two values, SetState replaces only the first, giving c,b, and logs an assertion.
    store.SetState("many", "c");
    EXPECT_EQ("c,b", Values(store, "many"));
    // GetState leaves an empty record for none; setting it is the second faulty call, since the
    // record does not hold exactly one value.
    store.GetState("none");  // an empty record
    store.SetState("none", "n");
    EXPECT_EQ("n", Values(store, "none"));

    const std::string log = FileContents(LogPath());
    const std::string row = "Norvane/Saving/GameState(86) void Norvane::CGameState::SetState(";
    const std::string tail = "): Assertion failed: (rec.GetSize() == 1)<br>";
    const std::size_t first = log.find(row);
    ASSERT_NE(std::string::npos, first) << log;
    EXPECT_NE(std::string::npos, log.find(tail, first));
    // Searching from one past the first row finds a second row, one for each of the two faulty
    // calls.
    EXPECT_NE(std::string::npos, log.find(row, first + 1)) << "one row per faulty call";
}

TEST_F(GameStateTest, SaveToAnotherPathKeepsTheBoundPath)
{
    CGameState store(File("bound.xml"));
    store.AddState("s", "1");
    store.Save(File("copy.xml"));
    EXPECT_EQ(File("bound.xml"), store.GetPath());
    // Save with a path writes only there; the bound path stays the same, and its file is not yet
    // written.
    EXPECT_FALSE(host::Exists(File("bound.xml")));
    // Saved files use the same layout as Written, but with CR LF line ends.
    EXPECT_EQ("<GameState>\r\n    <Data>\r\n        <Tags>\r\n            <Tag Name=\"Default\">\r\n"
              "                <State Name=\"s\" Value=\"1\"/>\r\n            </Tag>\r\n"
              "        </Tags>\r\n    </Data>\r\n</GameState>",
              FileContents(File("copy.xml")));
}

TEST_F(GameStateTest, RecordLookups)
{
    CGameState::CGameStateRecord record;
    record.AddValue("x");
    record.AddValue("y");
    EXPECT_TRUE(record.HasValue("y"));
    // HasValue compares with case.
    EXPECT_FALSE(record.HasValue("Y"));
    EXPECT_EQ(2u, record.GetSize());
    EXPECT_EQ("y", record.Get(1));
    // An index past the end yields an empty string.
    EXPECT_EQ("", record.Get(2));
}

TEST_F(GameStateTest, LoadTakesTheBoundOfTheStoresOwnFile)
{
    // Sound, but padded past the bound: refused unread, like the store's
    // own file.
    const std::string path = dir.Put("huge.xml", "<GameState><Data><Tags><Tag Name=\"Default\">"
                                                 "<State Name=\"a\" Value=\"1\"/></Tag></Tags></Data></GameState>");
    // Pads the sound file with zero bytes to 16777217 bytes, one past the bound.
    std::filesystem::resize_file(path, (16u << 20) + 1);
    CGameState store(File("missing.xml"));
    store.SetPath("");
    store.AddState("kept", "1");
    // Load applies the same size bound as the store's own file: it refuses the file unread and
    // keeps kept.
    EXPECT_FALSE(store.Load(path));
    EXPECT_EQ("1", Values(store, "kept"));
    EXPECT_EQ("<none>", Values(store, "a"));
    EXPECT_NE(std::string::npos, FileContents(LogPath()).find("huge.xml is larger than 16 MB"));
}

TEST_F(GameStateTest, ASaveThroughAWorkingLinkWritesWhereItLeadsAndKeepsTheLink)
{
    namespace fs = std::filesystem;
    const std::string target = dir.Put("elsewhere/progress.xml", "<GameState/>");
    const std::string link = File("progress.xml");
    fs::create_symlink(target, link);
    {
        // The store is bound to the link, not to the target.
        CGameState store(link);
        store.AddState("door", "open");
    }  // saves itself
    // The save went through the link: the link still points at the target, and the target now
    // holds door.
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(target, fs::read_symlink(link).string());
    CGameState reread(target);
    reread.SetPath("");
    EXPECT_EQ("open", Values(reread, "door"));
}
