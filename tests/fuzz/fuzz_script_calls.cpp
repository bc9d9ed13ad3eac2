// Arbitrary bytes as a sequence of calls on the bound script interface of the
// sample game, running on the offscreen device with stepped frames. The calls
// are made from what is registered: the global C functions and the methods of
// every luabind class, listed when the game has started. Arguments are nil,
// booleans, awkward numbers, strings, and objects earlier calls returned
// (entities among them, live or deleted). Script errors are expected; a crash,
// a sanitizer report or a hang is a finding.
//
// Random calls seldom build the states where ownership and timing go wrong,
// so a share of the calls follow recipes instead: makers that build objects
// from the sample's data (pictures with an owner, effectors of elements,
// game screens, huge frames) and actions that hand them on, detach them,
// purge resource groups or drive rates with extreme numbers.
//
// One game serves every input (starting it takes seconds), so what an input
// leaves behind, such as a screen made current, carries over to the next.
// Inputs need room for several calls: run with -len_control=0 -max_len=400
// and a -timeout for hangs. With FUZZ_SHOW_SCRIPT set, each call is written
// to stderr as the Lua line that makes it, frames as "-- frames N": the
// input as a script, with the script errors as comments.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <luabind/detail/class_registry.hpp>
#include <luabind/detail/class_rep.hpp>
#include <luabind/detail/object_rep.hpp>
#include <luabind/luabind.hpp>
#include <lua.hpp>

#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "framework/Engine.h"
#include "platform/PAL.h"
#include "src/Base/GameApp.h"
#include "support/TempDir.h"

namespace {

// Calls kept out on purpose: each ends the process or reaches outside it.
const std::map<std::string, const char*> kKeptOut = {
    {"Exit", "ends the game's run"},
    {"PerformExit", "ends the game's run"},
    {"OpenUrlFromFile", "opens a web page in the desktop's browser"},
    {"SetSystemWallpaper", "changes the desktop's wallpaper"},
    {"SetSystemScreenSaver", "changes the desktop's screen saver"},
    {"SaveResourceIntoMyDocumetsFolder", "writes into the user's documents folder"},
};

constexpr int kMaxCalls = 48;
constexpr int kMaxFramesPerStep = 4;
constexpr float kFrame = 1.0f / 30.0f;
constexpr int kPoolSize = 16;

struct Catalogue {
    std::vector<std::string> functions;                        // global C functions and class constructors
    std::map<std::string, std::vector<std::string>> methods;  // class name: its callable members
};

// The bytes of one input, read from the front; zeros once used up.
class Bytes
{
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    unsigned Next() { return m_at < m_size ? m_data[m_at++] : 0u; }
    unsigned Pick(std::size_t count) { return count ? (Next() | Next() << 8) % count : 0; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// The names of a plain Lua state's globals: the language's own library,
// which is not the game's interface.
std::set<std::string> LanguageGlobals()
{
    std::set<std::string> names;
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX)) {
        if (lua_type(L, -2) == LUA_TSTRING)
            names.insert(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    lua_close(L);
    return names;
}

bool Identifier(const std::string& name)
{
    if (name.empty() || !(isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
        return false;
    for (char c : name)
        if (!isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

Catalogue ListInterface(lua_State* L)
{
    Catalogue catalogue;
    const std::set<std::string> language = LanguageGlobals();
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX)) {
        if (lua_type(L, -2) == LUA_TSTRING) {
            const std::string name = lua_tostring(L, -2);
            const bool callable = lua_iscfunction(L, -1) || luabind::detail::is_class_rep(L, -1);
            if (callable && Identifier(name) && !language.count(name) && !kKeptOut.count(name))
                catalogue.functions.push_back(name);
        }
        lua_pop(L, 1);
    }
    for (const auto& entry : luabind::detail::class_registry::get_registry(L)->get_classes()) {
        luabind::detail::class_rep* rep = entry.second;
        std::vector<std::string>& members = catalogue.methods[rep->name()];
        rep->get_table(L);
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1)) {
                const std::string name = lua_tostring(L, -2);
                if (Identifier(name) && name.compare(0, 2, "__") != 0 && !kKeptOut.count(name))
                    members.push_back(name);
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    return catalogue;
}

// The game started as a player starts it, on the sample's data, in a
// temporary folder that also holds the user's folders.
struct Game {
    Game()
    {
        namespace fs = std::filesystem;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("HOME", (folder.Path() + "/home").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder.Path() + "/data-home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder.Path() + "/config-home").c_str(), 1);
        fs::create_directory_symlink(fs::path(SAMPLE_FOLDER) / "data", fs::path(folder.Path()) / "data");
        fs::copy_file(fs::path(SAMPLE_FOLDER) / "app.ini", fs::path(folder.Path()) / "app.ini");
        fs::current_path(folder.Path());
        app = new GameApp;
        if (!app->Initiate())
            std::abort();
        L = Norvane::CScriptManager::Instance()->GetState();
        catalogue = ListInterface(L);
        Frames(3);
        if (std::getenv("FUZZ_SHOW_CATALOGUE")) {
            for (const std::string& f : catalogue.functions)
                std::fprintf(stderr, "function %s\n", f.c_str());
            for (const auto& c : catalogue.methods)
                std::fprintf(stderr, "class %s: %zu methods\n", c.first.c_str(), c.second.size());
        }
    }

    // Frames of a fixed length: the entity manager's pass, then drawing.
    void Frames(int count)
    {
        PAL* pal = TIRQFramework::CEngine::InstancePAL();
        for (int i = 0; i < count; ++i) {
            pal->System_SetStateFunc(PAL_FRAMEFUNC, [] {
                TIRQFramework::CEngine* engine = TIRQFramework::CEngine::Instance();
                float x = 0.0f, y = 0.0f;
                engine->GetPAL()->Input_GetMousePos(&x, &y);
                engine->SetMousePos(x, y);
                engine->GetEntityManager()->Update(kFrame);
                TIRQFramework::CEngine::RenderFunc();
                return true;
            });
            pal->System_Start();
        }
    }

    TempDir folder;
    GameApp* app = nullptr;  // lives as long as the process
    lua_State* L = nullptr;
    Catalogue catalogue;
};

const char* const kNumbers[] = {"0",        "1",         "-1",     "0.5",       "3",          "100",
                                "1e308",    "-1e308",    "1/0",    "-1/0",      "0/0",        "2^31",
                                "-2^31",    "2^32",      "2^53",   "2^27",      "-2^63",      "1e-320"};
// Frame rates, speeds and time steps: huge, tiny, negative, non-finite, and
// the edges of a float.
const char* const kRates[] = {"1e30", "1e-30", "1e9", "1e6", "1e-6", "1e-45", "-1", "-1e30", "0", "0/0",
                              "1/0", "-1/0", "3.4e38", "3.5e38", "2^24", "1e300"};
// Resource groups: the sample's (1 holds the cursor's pictures), 0 for all,
// and ones that do not exist.
const char* const kGroups[] = {"0", "1", "2", "3", "-1", "2^31"};
const char* const kStrings[] = {"''",          "'a'",           "'Game'",         "'%s%s%n'", "'data'",
                                "'menu'",      "string.rep('x', 5000)", "'\\0'",   "'0'",      "'1e999'",
                                "'nil'",       "'CursorDefault'",       "'fuzz'",  "'Gem'"};

// The pool's slots that hold an object of a bound class.
std::vector<int> Held(const std::vector<std::string>& pool)
{
    std::vector<int> held;
    for (std::size_t slot = 0; slot < pool.size(); ++slot)
        if (!pool[slot].empty())
            held.push_back(static_cast<int>(slot));
    return held;
}

// One argument in Lua.
std::string Argument(Bytes& in, const std::vector<std::string>& pool)
{
    switch (in.Next() % 8) {
    case 0:
        return "nil";
    case 1:
        return in.Next() % 2 ? "true" : "false";
    case 2:
        if (in.Next() % 2)
            return kRates[in.Pick(sizeof kRates / sizeof *kRates)];
        return kNumbers[in.Pick(sizeof kNumbers / sizeof *kNumbers)];
    case 3:
        return std::to_string(static_cast<int>(in.Next()) - 16);
    case 4:
        return kStrings[in.Pick(sizeof kStrings / sizeof *kStrings)];
    case 5: {
        std::string text = "'";
        for (unsigned n = in.Next() % 12; n > 0; --n)
            text += static_cast<char>('a' + in.Next() % 26);
        return text + "'";
    }
    case 6:
        return "{}";
    default: {
        const std::vector<int> held = Held(pool);
        return held.empty() ? "nil" : "P[" + std::to_string(held[in.Pick(held.size())] + 1) + "]";
    }
    }
}

std::string Arguments(Bytes& in, const std::vector<std::string>& pool)
{
    std::string text;
    for (unsigned n = in.Next() % 5; n > 0; --n)
        text += (text.empty() ? "" : ", ") + Argument(in, pool);
    return text;
}

// A call built to reach a state random calls seldom reach. With a method,
// it is called on a pooled object whose class has that method and `text`
// holds the arguments; without, `text` is the whole expression. In `text`,
// %o stands for a pooled object, %r for a rate, %g for a resource group and
// %n for any number. A recipe may give two results, kept side by side.
struct Recipe {
    const char* method;
    const char* text;
};

const Recipe kRecipes[] = {
    // Pictures with an owner, the owner as the second result.
    {nullptr, "(function() local s = CreateSlider() s:SetNumbersTexture('data/Resource/objects.png', 64, 64) "
              "return s:GetNumbersAnimation(), s end)()"},
    {nullptr, "(function() local e = CreateAnimation(GM:GetCurrentScreen(), 'data/Resource/gem.png') "
              "return e:GetAnimation(), e end)()"},
    {nullptr, "(function() local e = CreateAnimationByRef(GM:GetCurrentScreen(), 'Gem') "
              "return e:GetAnimation(), e end)()"},
    {nullptr, "(function() local e = CreateAnimationEntity() e:SetAnimRef('CursorDefault') e:Play() "
              "return e:GetAnimation(), e end)()"},
    {nullptr, "(function() local e = CreateCompositionElement('data/Resource/gem.png') "
              "return e:GetEffector(), e end)()"},
    {nullptr, "GetAnimation('CursorDefault')"},
    {nullptr, "GetAnimation('Gem')"},
    // Pictures of their own: playing at a rate, and huge frames.
    {nullptr, "(function() local a = CreateAnimation('data/Resource/objects.png', 0, 0, 64, 64, 8, %r) "
              "a:Play() return a end)()"},
    {nullptr, "CreateAnimation('data/Resource/objects.png', 0, 0, 8000, 8000, 1, 0)"},
    {nullptr, "CreateAnimation('data/Resource/objects.png', 0, 0, 60000, 1, 1, 0)"},
    {nullptr, "CreateAnimation('data/Resource/objects.png', 0, 0, 60000, 60000, 1, 0)"},
    // Screens: the current one, a movie screen.
    {nullptr, "GM:GetCurrentScreen()"},
    {nullptr, "CreateMovieScreen('fuzz', false)"},
    {nullptr, "CreateCompositionSequence()"},
    {nullptr, "IsIntersect(%o, %o, %n)"},
    // Handing objects on and taking them apart.
    {"CreateObject", "'fuzz', %o, 512, 384, 5, 0, 1, 1"},
    {"DeleteObject", "'fuzz'"},
    {"SetAnimation", "%o"},
    {"AttachElement", "%o"},
    {"AddElement", "%o"},
    {"AttachTo", "%o"},
    {"Detach", ""},
    {"DestroyEffectors", ""},
    {"DestroyChildren", ""},
    {"Destroy", ""},
    {"SetCurrentScreen", "%o"},
    {"Show", ""},
    // Rates and resource groups.
    {"Play", ""},
    {"SetSpeed", "%r"},
    {"Update", "%r"},
    {"Precache", "%g"},
    {"Purge", "%g"},
};

// What the pool starts with: the application, the game's manager, a game
// screen for game objects (made again once a script destroyed it) and the
// screen on show.
const char* const kPoolStart =
    "if not pcall(function() assert(not FIELD:IsDestroy()) end) then "
    "FIELD = CreateScriptedScreen('data/Scripts/screens/MiniGame.lua', 'MiniGame') end "
    "P = {APP, GetGameManager and GetGameManager() or false, FIELD or false, GM and GM:GetCurrentScreen() or false}";
constexpr int kPoolStartSize = 4;

// The pooled slots whose class has the method.
std::vector<int> Receivers(const std::vector<std::string>& pool, const Catalogue& catalogue, const std::string& method)
{
    std::vector<int> slots;
    for (int slot : Held(pool)) {
        const auto members = catalogue.methods.find(pool[slot]);
        if (members != catalogue.methods.end() &&
            std::find(members->second.begin(), members->second.end(), method) != members->second.end())
            slots.push_back(slot);
    }
    return slots;
}

// The text of a recipe with its placeholders filled in.
std::string Fill(const char* text, Bytes& in, const std::vector<std::string>& pool)
{
    std::string out;
    for (const char* c = text; *c; ++c) {
        if (c[0] != '%' || !c[1]) {
            out += *c;
            continue;
        }
        switch (*++c) {
        case 'o': {
            const std::vector<int> held = Held(pool);
            out += held.empty() ? "nil" : "P[" + std::to_string(held[in.Pick(held.size())] + 1) + "]";
            break;
        }
        case 'r':
            out += kRates[in.Pick(sizeof kRates / sizeof *kRates)];
            break;
        case 'g':
            out += kGroups[in.Pick(sizeof kGroups / sizeof *kGroups)];
            break;
        default:
            out += kNumbers[in.Pick(sizeof kNumbers / sizeof *kNumbers)];
            break;
        }
    }
    return out;
}

// The call a recipe makes, or "" when no pooled object can receive it.
std::string RecipeCall(Bytes& in, const std::vector<std::string>& pool, const Catalogue& catalogue)
{
    const Recipe& recipe = kRecipes[in.Pick(sizeof kRecipes / sizeof *kRecipes)];
    if (!recipe.method)
        return Fill(recipe.text, in, pool);
    const std::vector<int> receivers = Receivers(pool, catalogue, recipe.method);
    if (receivers.empty())
        return "";
    const int self = receivers[in.Pick(receivers.size())];
    return "P[" + std::to_string(self + 1) + "]:" + recipe.method + "(" + Fill(recipe.text, in, pool) + ")";
}

// A call of a method of a pooled object or of a global function, chosen
// from the whole interface, with random arguments.
std::string RandomCall(Bytes& in, const std::vector<std::string>& pool, const Catalogue& catalogue)
{
    const unsigned onObject = in.Next() % 2;
    const std::vector<int> held = Held(pool);
    const int self = held.empty() ? 0 : held[in.Pick(held.size())];
    const auto members = catalogue.methods.find(pool[self]);
    if (onObject && members != catalogue.methods.end() && !members->second.empty()) {
        const std::string& method = members->second[in.Pick(members->second.size())];
        return "P[" + std::to_string(self + 1) + "]:" + method + "(" + Arguments(in, pool) + ")";
    }
    if (catalogue.functions.empty())
        return "";
    return catalogue.functions[in.Pick(catalogue.functions.size())] + "(" + Arguments(in, pool) + ")";
}

// The luabind class of the value at the top of the stack, or "".
std::string ClassOf(lua_State* L)
{
    if (lua_type(L, -1) != LUA_TUSERDATA)
        return "";
    luabind::detail::object_rep* object = luabind::detail::get_instance(L, -1);
    return object && object->crep() ? object->crep()->name() : "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Game game;
    static const bool show = std::getenv("FUZZ_SHOW_SCRIPT") != nullptr;
    lua_State* L = game.L;
    const Catalogue& catalogue = game.catalogue;

    // The pool: objects earlier calls returned, by their class; P in Lua.
    std::vector<std::string> pool(kPoolSize);
    if (show)
        std::fprintf(stderr, "%s\n", kPoolStart);
    luaL_dostring(L, kPoolStart);
    for (int slot = 0; slot < kPoolStartSize; ++slot) {
        lua_getglobal(L, "P");
        lua_rawgeti(L, -1, slot + 1);
        pool[slot] = ClassOf(L);
        lua_pop(L, 2);
    }

    Bytes in(data, size);
    for (int call = 0; call < kMaxCalls && !in.Empty(); ++call) {
        const unsigned kind = in.Next() % 8;
        if (kind == 0) {
            const int frames = 1 + in.Next() % kMaxFramesPerStep;
            if (show)
                std::fprintf(stderr, "-- frames %d\n", frames);
            game.Frames(frames);
            continue;
        }
        // Results are kept in the pool, a second one in the next slot; nil
        // leaves a slot as it was, so objects outlive their owners' deletion
        // there.
        const int target = in.Pick(kPoolSize);
        const int second = (target + 1) % kPoolSize;
        const std::string expression = kind <= 4 ? RecipeCall(in, pool, catalogue) : RandomCall(in, pool, catalogue);
        if (expression.empty())
            continue;
        const std::string line = "local r, r2 = " + expression + " if r ~= nil then P[" + std::to_string(target + 1) +
                                 "] = r end if r2 ~= nil then P[" + std::to_string(second + 1) + "] = r2 end";
        if (show)
            std::fprintf(stderr, "%s\n", line.c_str());
        // Script errors are expected: the game goes on.
        const bool failed = luaL_loadstring(L, line.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0;
        if (show && failed && lua_isstring(L, -1))
            std::fprintf(stderr, "-- error: %s\n", lua_tostring(L, -1));
        lua_settop(L, 0);
        for (int slot : {target, second}) {
            lua_getglobal(L, "P");
            lua_rawgeti(L, -1, slot + 1);
            pool[slot] = ClassOf(L);
            lua_settop(L, 0);
            if (show && !pool[slot].empty())
                std::fprintf(stderr, "-- P[%d] is a %s\n", slot + 1, pool[slot].c_str());
        }
    }
    luaL_dostring(L, "P = nil");
    lua_settop(L, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}
