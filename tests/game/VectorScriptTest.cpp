// The script class "Vector": turning a vector in place and measuring angles.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Norvane/Core/Script/ScriptManager.h"

namespace {

using Norvane::CScriptManager;

// Reads a script global from the manager's Lua state as a double, so each name checked below must
// have been set by the script to a number.
double Global(const char* name)
{
    return luabind::object_cast<double>(luabind::globals(CScriptManager::Instance()->GetState())[name]);
}

}  // namespace

TEST(VectorScript, RotateTurnsInPlaceAndAngleMeasuresToTheAxisOrToAnother)
{
    std::vector<std::string> errors;
    CScriptManager::ForgetReportedErrors();
    // Console lines are gathered so that a script error fails the test with its own text. The
    // second callback does nothing.
    CScriptManager::SetConsole([&errors](const std::string& line) { errors.push_back(line); }, [] {});
    CScriptManager::Instance()->DoString(
        "local v = Vector(2, 0) local r = v:Rotate(math.pi / 2)"
        " vx, vy, rx, ry = v.x, v.y, r.x, r.y"
        " local w = Vector(1, 1) w:Rotate(-math.pi / 4) wx, wy = w.x, w.y"
        " up = Vector(0, 3):Angle() back = Vector(-1, 0):Angle() down = Vector(1, -1):Angle()"
        " between = Vector(1, 0):Angle(Vector(0, 2)) against = Vector(0, 2):Angle(Vector(1, 0))");
    // The console is detached before any assertion can return, because the lambda holds a
    // reference to errors, which dies with this test.
    CScriptManager::SetConsole(nullptr, nullptr);
    ASSERT_TRUE(errors.empty()) << errors.front();

    const double pi = std::acos(-1.0);
    const struct {
        const char* name;
        double value;
    } expected[] = {
        {"vx", 0}, {"vy", 2},  // turned in place, counter-clockwise in x-right, y-up terms
        {"rx", 0}, {"ry", 2},  // and returned
        {"wx", std::sqrt(2.0)}, {"wy", 0},
        {"up", pi / 2}, {"back", pi}, {"down", -pi / 4},
        {"between", pi / 2}, {"against", -pi / 2},
    };
    // A worked case: Vector(1, -1):Angle() is the angle of (1, -1) from the x axis, -pi/4. Angle
    // with another vector is signed: (1, 0) to (0, 2) gives +pi/2, and the reverse gives -pi/2.
    // Rotating (1, 1) by -pi/4 gives (sqrt 2, 0).
    for (const auto& e : expected)
        EXPECT_NEAR(e.value, Global(e.name), 1e-3) << e.name;
}
