#pragma once
// A tour: the timed input steps that play the sample game without a
// person. One step a line; blank lines and lines starting with # are
// skipped. Frames are the game's frames on a stepped clock.
//
//   wait N              let N frames pass
//   move X Y            move the mouse to (X, Y); one frame
//   click X Y           move there, press the left button, release it in
//                       the next frame; two frames
//   key NAME            press and release a key named as SDL names keys
//                       (Escape, Return, Space, F10, A ...); two frames
//   type TEXT           type the text, a key press and release for each
//                       character; two frames a character
//   snapshot NAME       save the next frame as NAME.png; one frame
//   until N EXPR        let frames pass until the script expression EXPR
//                       is true, failing the tour after N frames
//   lua TEXT            run script text
//   when EXPR           the steps up to the matching "end" run only when
//   end                 the script expression EXPR is true at that moment
//
// An expression or script text that does not compile makes the tour
// unreadable, naming its line: a check that cannot run must not pass.

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace tour {

enum class Verb { Wait, Move, Click, Key, Type, Snapshot, Until, Lua, When, End };

struct Step {
    int line = 0;         // 1-based line of the tour file
    Verb verb = Verb::Wait;
    std::string text;     // the line as written, for the log
    int x = 0, y = 0;     // move, click
    int frames = 0;       // wait, until
    std::string argument; // key name, typed text, snapshot name, expression or script text
    size_t endIndex = 0;  // when: the index of its "end"
};

struct ParseResult {
    std::vector<Step> steps;
    std::string error;  // empty when the tour is well formed
};

// The script text that sets TourExpressionValue to the expression's truth.
inline std::string ExpressionChunk(const std::string& expression)
{
    return "TourExpressionValue = not not (" + expression + ")";
}

namespace detail {

inline bool ReadInt(std::istringstream& in, int& value)
{
    std::string word;
    if (!(in >> word))
        return false;
    char* end = nullptr;
    const long number = std::strtol(word.c_str(), &end, 10);
    if (end == word.c_str() || *end != '\0')
        return false;
    value = static_cast<int>(number);
    return true;
}

inline std::string Rest(std::istringstream& in)
{
    std::string rest;
    std::getline(in, rest);
    const std::string::size_type first = rest.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : rest.substr(first);
}

inline std::string Trimmed(const std::string& text)
{
    const std::string::size_type first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    const std::string::size_type last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Empty when the script text compiles, else the compiler's message.
inline std::string CompileError(const std::string& text)
{
    const std::unique_ptr<lua_State, void (*)(lua_State*)> state(luaL_newstate(), lua_close);
    if (!state)
        return "no script state";
    if (luaL_loadbuffer(state.get(), text.data(), text.size(), "tour") == 0)
        return std::string();
    const char* message = lua_tostring(state.get(), -1);
    return message ? message : "does not compile";
}

}  // namespace detail

inline ParseResult ParseTour(const std::string& source)
{
    ParseResult result;
    std::vector<size_t> openWhens;
    std::istringstream lines(source);
    int number = 0;
    auto fail = [&](const std::string& why) {
        result.steps.clear();
        result.error = "line " + std::to_string(number) + ": " + why;
        return result;
    };
    for (std::string raw; std::getline(lines, raw);) {
        ++number;
        const std::string line = detail::Trimmed(raw);
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        std::string verb;
        in >> verb;
        Step step;
        step.line = number;
        step.text = line;
        if (verb == "wait") {
            step.verb = Verb::Wait;
            if (!detail::ReadInt(in, step.frames) || step.frames < 0)
                return fail("wait needs a number of frames");
        } else if (verb == "move" || verb == "click") {
            step.verb = verb == "move" ? Verb::Move : Verb::Click;
            if (!detail::ReadInt(in, step.x) || !detail::ReadInt(in, step.y))
                return fail(verb + " needs x and y");
        } else if (verb == "key" || verb == "type" || verb == "snapshot" || verb == "lua") {
            step.verb = verb == "key" ? Verb::Key : verb == "type" ? Verb::Type : verb == "snapshot" ? Verb::Snapshot : Verb::Lua;
            step.argument = detail::Rest(in);
            if (step.argument.empty())
                return fail(verb + " needs an argument");
            if (step.verb == Verb::Snapshot && step.argument.find_first_of("/\\ ") != std::string::npos)
                return fail("a snapshot name is one word without folders");
        } else if (verb == "until") {
            step.verb = Verb::Until;
            if (!detail::ReadInt(in, step.frames) || step.frames <= 0)
                return fail("until needs a positive number of frames");
            step.argument = detail::Rest(in);
            if (step.argument.empty())
                return fail("until needs an expression");
        } else if (verb == "when") {
            step.verb = Verb::When;
            step.argument = detail::Rest(in);
            if (step.argument.empty())
                return fail("when needs an expression");
            openWhens.push_back(result.steps.size());
        } else if (verb == "end") {
            step.verb = Verb::End;
            if (openWhens.empty())
                return fail("end without when");
            result.steps[openWhens.back()].endIndex = result.steps.size();
            openWhens.pop_back();
        } else {
            return fail("unknown step \"" + verb + "\"");
        }
        if (step.verb == Verb::Until || step.verb == Verb::When || step.verb == Verb::Lua) {
            const bool expression = step.verb != Verb::Lua;
            const std::string error =
                detail::CompileError(expression ? ExpressionChunk(step.argument) : step.argument);
            if (!error.empty())
                return fail((expression ? "the expression does not compile: " : "the script does not compile: ") +
                            error);
        }
        result.steps.push_back(step);
    }
    if (!openWhens.empty()) {
        number = result.steps[openWhens.back()].line;
        return fail("when without end");
    }
    return result;
}

}  // namespace tour
