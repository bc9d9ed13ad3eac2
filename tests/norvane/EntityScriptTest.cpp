// The entity script interface through the real script host: the "CEntity"
// names (a table of cases in tests/data/scripts/EntityInterfaceCases.lua),
// references to deleted entities, and who owns an entity a script holds.

#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/AutoRegisterEntity.h"
#include "Norvane/Engine/EntityManager.h"
#include "platform/Vector.h"
#include "support/EntityTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace entity_script_test {

using namespace Norvane;
using TIRQFramework::CEntity;

// An entity a script makes with its class's constructor.
class CScriptMadeProbe : public CEntity
{
public:
    ~CScriptMadeProbe() override { ++s_deleted; }
    static int s_deleted;
};
int CScriptMadeProbe::s_deleted = 0;

// A mix-in base that is no entity, as the clip rectangle and the reference
// count are.
class CTestMixin
{
public:
    virtual ~CTestMixin() = default;
    int GetMixinValue() const { return m_value; }

private:
    int m_value = 7;
};

class CMixedProbe : public CEntity, public CTestMixin
{
};

CMixedProbe* CreateMixedProbe()
{
    CMixedProbe* probe = new CMixedProbe;
    TIRQFramework::CEngine::Instance()->GetEntityManager()->RegisterEntity(probe);
    return probe;
}

testsupport::TestEngine* s_engine = nullptr;

void RunFrame()
{
    s_engine->Manager().Update(0.01f);
}

CEntity* FindRegistered(const std::string& name)
{
    return s_engine->Manager().FindEntity(name);
}

void Register(CEntity* entity)
{
    s_engine->Manager().RegisterEntity(entity);
}

void BindTestHelpers()
{
    static bool bound = false;
    if (bound)
        return;
    bound = true;
    lua_State* L = CScriptManager::Instance()->GetState();
    luabind::module(L)[
        EntityScriptClass<CScriptMadeProbe, CEntity>("TestScriptMadeProbe")
            .def(luabind::constructor<>()),
        luabind::class_<CTestMixin>("TestMixin")
            .def("GetMixinValue", &CTestMixin::GetMixinValue),
        EntityScriptClass<CMixedProbe, CEntity, CTestMixin>("TestMixedProbe"),
        luabind::def("TestCreateMixedProbe", &CreateMixedProbe),
        luabind::def("TestRunFrame", &RunFrame),
        luabind::def("TestFindEntity", &FindRegistered),
        luabind::def("TestRegister", &Register)
    ];
    // The game's script interface declares "Vector" with more; the cases
    // read only its coordinates.
    if (!luabind::globals(L)["Vector"])
        luabind::module(L)[
            luabind::class_<palVector>("Vector")
                .def_readwrite("x", &palVector::x)
                .def_readwrite("y", &palVector::y)
        ];
}

class EntityScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_engine = &engine;
        BindTestHelpers();
        CScriptManager::ForgetReportedErrors();
        CScriptManager::SetConsole([this](const std::string& line) { console.push_back(line); }, [] {});
    }

    void TearDown() override
    {
        CScriptManager::SetConsole(nullptr, nullptr);
        Collect();
        s_engine = nullptr;
    }

    void Run(const std::string& text) { scripts->DoString(text); }

    void Collect() { Run("collectgarbage('collect')"); }

    testsupport::LogInTempFolder log;
    testsupport::TestEngine engine;
    CScriptManager* scripts = CScriptManager::Instance();
    std::vector<std::string> console;
};

TEST_F(EntityScriptTest, EntityInterfaceCases)
{
    scripts->DoFile(std::string(TEST_SOURCE_DIR) + "/data/scripts/EntityInterfaceCases.lua");
    ASSERT_TRUE(console.empty()) << console.front();
    EXPECT_EQ("", CallScriptFunction<std::string>(scripts, "RunEntityCases"));
}

TEST_F(EntityScriptTest, StaleReferenceIsAReportedScriptErrorAndPlayGoesOn)
{
    Run("stale = CreateAutoRegisterEntity() stale:SetName('stale')");
    RunFrame();
    Run("stale:Destroy()");
    RunFrame();  // the sweep deletes it; the script still holds it
    ASSERT_EQ(nullptr, engine.Manager().FindEntity("stale"));

    Run("stale:SetXY(5, 6)");
    ASSERT_FALSE(console.empty());
    EXPECT_NE(std::string::npos, console[0].find("attempt to use a deleted entity (CAutoRegisterEntity)"))
        << console[0];
    EXPECT_NE(std::string::npos, log.Text().find("attempt to use a deleted entity (CAutoRegisterEntity)"));

    // The host goes on: the next script runs, and a live entity answers.
    const size_t lines = console.size();
    Run("fresh = CreateAutoRegisterEntity() fresh:SetName('fresh') stale = nil");
    RunFrame();
    EXPECT_EQ(lines, console.size());
    EXPECT_NE(nullptr, engine.Manager().FindEntity("fresh"));
}

TEST_F(EntityScriptTest, StaleReferenceThroughAMixinBaseMethodIsAScriptError)
{
    Run("mixed = TestCreateMixedProbe() assert(mixed:GetMixinValue() == 7) TestRunFrame()"
        " mixed:Destroy() TestRunFrame()"
        " local ok, message = pcall(function() return mixed:GetMixinValue() end)"
        " assert(not ok and string.find(message, 'attempt to use a deleted entity', 1, true), message)"
        " mixed = nil");
    EXPECT_TRUE(console.empty()) << console.front();
}

TEST_F(EntityScriptTest, StaleReferenceAsCallbackResultIsLoggedNotThrown)
{
    Run("function TestKeepAndDestroy() kept = CreateAutoRegisterEntity() return kept end");
    CEntity* returned = CallScriptFunction<CEntity*>(scripts, "TestKeepAndDestroy");
    ASSERT_NE(nullptr, returned);
    returned->Destroy();
    RunFrame();
    RunFrame();
    Run("function TestGiveKept() return kept end");
    EXPECT_EQ(nullptr, CallScriptFunction<CEntity*>(scripts, "TestGiveKept"));
    EXPECT_NE(std::string::npos, log.Text().find("attempt to use a deleted entity"));
    Run("kept = nil");
}

// Ownership by how the entity was made and whether it was handed to the
// entity manager; each case must end with the entity deleted exactly once
// (the sanitizer build catches a second delete and a leak).
struct OwnershipCase {
    const char* name;
    const char* script;       // leaves the entity in the global "probe"
    bool deletedByCollection; // the script object's collection deletes it
};

void PrintTo(const OwnershipCase& c, std::ostream* out)
{
    *out << c.name;
}

class EntityOwnership : public EntityScriptTest, public ::testing::WithParamInterface<OwnershipCase> {};

TEST_P(EntityOwnership, DeletedOnceByItsOwner)
{
    const OwnershipCase& c = GetParam();
    CScriptMadeProbe::s_deleted = 0;
    const int before = TIRQFramework::CCountBase::GetCount();
    Run(c.script);
    Run("probe = nil");
    Collect();
    EXPECT_EQ(c.deletedByCollection ? 1 : 0, CScriptMadeProbe::s_deleted);

    // What the manager owns goes with its next sweep once destroyed.
    RunFrame();
    for (CEntity* entity : engine.Manager().GetEntities())
        entity->Destroy();
    RunFrame();
    RunFrame();
    EXPECT_EQ(before, TIRQFramework::CCountBase::GetCount());
    EXPECT_TRUE(console.empty()) << console.front();
}

const OwnershipCase kOwnershipCases[] = {
    {"ConstructedAndDroppedIsDeletedByTheScriptObject", "probe = TestScriptMadeProbe()", true},
    {"ConstructedThenRegisteredBelongsToTheManager", "probe = TestScriptMadeProbe() TestRegister(probe)", false},
    {"RegisteredAfterAdmissionStillTheManagers",
     "probe = TestScriptMadeProbe() TestRegister(probe) TestRunFrame()", false},
    {"MadeByTheFactoryBelongsToTheManager", "probe = CreateAutoRegisterEntity()", false},
    {"ConstructedAttachedToARegisteredParentStaysTheScripts",
     "parent = CreateAutoRegisterEntity() probe = TestScriptMadeProbe() probe:AttachTo(parent) parent = nil", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, EntityOwnership, ::testing::ValuesIn(kOwnershipCases),
                         [](const ::testing::TestParamInfo<OwnershipCase>& info) { return info.param.name; });

TEST_F(EntityScriptTest, ScriptOwnedEntityDeletedByItsManagerLeavesAStaleReference)
{
    // Handed over, then destroyed and swept: the script's reference is stale,
    // and its collection deletes nothing more.
    Run("probe = TestScriptMadeProbe() TestRegister(probe) TestRunFrame() probe:Destroy() TestRunFrame()");
    CScriptMadeProbe::s_deleted = 0;
    Run("probe:GetX()");
    ASSERT_FALSE(console.empty());
    EXPECT_NE(std::string::npos, console[0].find("attempt to use a deleted entity (TestScriptMadeProbe)"));
    Run("probe = nil");
    Collect();
    EXPECT_EQ(0, CScriptMadeProbe::s_deleted);
}

TEST_F(EntityScriptTest, EntityPushedFromTheProgramIsItsDynamicClassAndNotOwned)
{
    CAutoRegisterEntity* entity = new CAutoRegisterEntity;
    entity->SetName("pushed");
    lua_State* L = scripts->GetState();
    {
        ScriptStackGuard keepDepth(L);
        luabind::object(L, static_cast<CEntity*>(entity)).push(L);
        luabind::detail::object_rep* object = luabind::detail::get_instance(L, -1);
        ASSERT_NE(nullptr, object);
        EXPECT_STREQ("CAutoRegisterEntity", object->crep()->name());
    }
    luabind::globals(L)["pushed"] = static_cast<CEntity*>(entity);
    Run("assert(pushed:GetName() == 'pushed') pushed = nil");
    Collect();
    EXPECT_TRUE(console.empty()) << console.front();
    RunFrame();
    EXPECT_EQ(entity, engine.Manager().FindEntity("pushed"));
}

}  // namespace entity_script_test
