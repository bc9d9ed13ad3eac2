#include <gtest/gtest.h>

#include "support/EntityTestSupport.h"

using TIRQFramework::CEntity;

namespace {

TEST(EntityHierarchyDump, WritesRootsThenChildrenInDrawOrder)
{
    testsupport::LogInTempFolder log;
    testsupport::EventLog events;
    testsupport::TestEngine engine;
    Norvane::CEntityManager& manager = engine.Manager();

    auto* menu = new CEntity;
    auto* b = new CEntity;
    auto* a = new CEntity;
    auto* anonymous = new testsupport::RecordingEntity("", events);
    auto* highlighted = new CEntity;
    for (CEntity* e : std::initializer_list<CEntity*>{menu, b, a, anonymous, highlighted})
        manager.RegisterEntity(e);
    menu->SetName("menu");
    menu->SetLayer(2);
    menu->SetZ(1);
    b->SetName("b");
    b->SetZ(5);
    b->AttachTo(menu);
    a->SetName("a<1>");
    a->SetZ(-1.5f);
    a->AttachTo(menu);
    anonymous->AttachTo(a);
    highlighted->SetName("area-playerzoom");
    manager.Update(0);
    manager.RegisterEntity(new CEntity);  // pending: not in the tree yet

    manager.DumpHierarchy();

    const std::string page = log.Text();
    const char* expectedInOrder[] = {
        "<STRONG>Entity Hierarchy:</STRONG>",
        "</STRONG></FONT><FONT color=\"RoyalBlue\">menu [TIRQFramework::CEntity]</FONT>"
        "<FONT color=\"DarkCyan\"> Layer: 2 ; scrZ: 1</FONT>",
        "</STRONG></FONT>. .  <FONT color=\"RoyalBlue\">a&lt;1&gt; [TIRQFramework::CEntity]</FONT>"
        "<FONT color=\"DarkCyan\"> Layer: 2 ; scrZ: -0.5</FONT>",
        "</STRONG></FONT>. .  . .  <FONT color=\"RoyalBlue\">[anonimous] [testsupport::RecordingEntity]</FONT>",
        "</STRONG></FONT>. .  <FONT color=\"RoyalBlue\">b [TIRQFramework::CEntity]</FONT>"
        "<FONT color=\"DarkCyan\"> Layer: 2 ; scrZ: 6</FONT>",
        "<FONT color=\"RoyalBlue\"><em style=\"background-color:#ffff88\">area</em>-p"
        "<em style=\"background-color:#aaffff\">layer</em><em style=\"background-color:#ffaaff\">zoom</em>"
        " [TIRQFramework::CEntity]</FONT><FONT color=\"DarkCyan\"> Layer: 0 ; scrZ: 0</FONT>",
    };
    std::string::size_type at = 0;
    for (const char* expected : expectedInOrder) {
        const std::string::size_type found = page.find(expected, at);
        ASSERT_NE(std::string::npos, found) << "missing or out of order: " << expected;
        at = found + std::char_traits<char>::length(expected);
    }
    EXPECT_EQ(std::string::npos, page.find("RoyalBlue", at)) << "only admitted entities are dumped";
}

}  // namespace
