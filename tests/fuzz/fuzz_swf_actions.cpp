// Any bytes as the script of a frame, of a sprite's frame, of a button and
// of the handlers a clip and a named button are given: the movie loads,
// plays, takes mouse input and draws without faults, and every run ends.
// A shape placed with a name ("shape"), a text field placed by the timeline
// ("field", bound to "v") and one a fixed script makes ("made", with a
// TextFormat "format") are there for the script to find. fuzz_swf_actions.dict pushes the names of the built-in
// methods. The clip's sprite is also what each state of the button shows,
// and each of its instances takes "handler" as its onEnterFrame.
//
// The input's size picks how the movie is played: some inputs have the
// scripts' data collected after every script run, so data the collector
// fails to keep is freed at once and its next use caught; some play many
// frames, the mouse going over the button, pressing and leaving.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "swf/Player.h"
#include "swf/Sound.h"
#include "SwfMouseRound.h"
#include "tools/swfwriter/SwfActionWriter.h"
#include "tools/swfwriter/SwfAssembler.h"

namespace {

struct NullSink : swf::SoundSink {
    void StartSound(uint16_t, const swf::SoundCharacter&, int, bool) override {}
    void StopSound(uint16_t) override {}
    void StopAllSounds() override {}
};

// Frames played by an input that plays many: enough for the clip and the
// button's state clips to come and go many times, few enough to stay quick
// (fewer while every script run is followed by a collection).
constexpr int kManyFrames = 40, kManyFramesCollecting = 12;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace swftest;
    Asm script;
    script.code.assign(data, data + size);

    // Each costs several times a plain run: a quarter of the inputs collect,
    // a fifth play many frames.
    const bool collectAfterEveryRun = size % 4 == 1;
    const int moreFrames = size % 5 != 0 ? 0 : collectAfterEveryRun ? kManyFramesCollecting : kManyFrames;

    MovieWriter inner(40, 40, 10, 8);
    static const Asm handler = Assembler::Build(R"(
        push "this"; getVariable; push "onEnterFrame"; push "_root"; getVariable; push "handler"; getMember; setMember
    )");
    DoAction(inner, handler);
    DoAction(inner, script);
    inner.ShowFrame();
    inner.Label("two");
    inner.ShowFrame();

    // The same bytes as the body of one function, "handler", that the clip
    // and the button take as each of their handlers, after the clip has
    // drawn itself a box.
    Asm prelude = Assembler::Build(R"(
        push 100, 0xFF0000, 2; push "clip"; getVariable; push "beginFill"; callMethod; pop
        push 30, 30, 2; push "clip"; getVariable; push "lineTo"; callMethod; pop
        push 0, 30, 2; push "clip"; getVariable; push "lineTo"; callMethod; pop
        push 0; push "clip"; getVariable; push "endFill"; callMethod; pop
    )");
    const std::size_t bodySize = size < 60000 ? size : 60000;
    prelude.Str("handler");
    prelude.Record(0x9B, {0, 0, 0, static_cast<std::uint8_t>(bodySize), static_cast<std::uint8_t>(bodySize >> 8)});
    prelude.code.insert(prelude.code.end(), data, data + bodySize);
    prelude.Op(0x1D); // setVariable
    for (const char* owner : {"clip", "btn"})
        for (const char* name : {"onPress", "onRelease", "onReleaseOutside", "onRollOver", "onRollOut", "onDragOver",
                                 "onDragOut", "onUnload", "onMouseMove"})
            prelude.Str(owner).Op(0x1C).Str(name).Str("handler").Op(0x1C).Op(0x4F); // owner[name] = handler

    MovieWriter w(40, 40, 10, 8);
    // An exported sound for the Sound class to attach, start and time.
    DefineSound(w, 4, 3, 0, true, false, 4, {1, 0, 2, 0, 3, 0, 4, 0});
    Export(w, 4, "beep");
    ShapeBuilder s;
    s.Box(0, 0, 800, 800, s.Solid({255, 0, 0}));
    w.Shape(1, s);
    // A named shape: a clip to the scripts.
    Place sp;
    sp.character = 1;
    sp.depth = 1;
    sp.name = "shape";
    w.PlaceObject2(sp);
    w.Sprite(3, inner);
    DefineButton2(w, 2, {{1 | 2 | 4 | 8, 1, 1, Mat()}, {1, 3, 2, Mat()}, {2, 3, 3, Mat()}, {4, 3, 4, Mat()}},
                  {{0xFFFF, script}});
    Place p;
    p.character = 3;
    p.depth = 2;
    p.name = "clip";
    w.PlaceObject2(p);
    Place b;
    b.character = 2;
    b.depth = 3;
    b.name = "btn";
    w.PlaceObject2(b);
    w.Add(DeviceFontTag(6, "_sans"));
    EditText field;
    field.id = 7;
    field.x1 = 800;
    field.y1 = 400;
    field.font = 6;
    field.html = true;
    field.multiline = true;
    field.text = "<b>x</b>";
    field.variable = "v";
    w.Add(field.Encode());
    Place fp;
    fp.character = 7;
    fp.depth = 4;
    fp.name = "field";
    w.PlaceObject2(fp);
    static const Asm setup = Assembler::Build(
        "push \"made\", 20, 20, 0, 0, 1, \"made\", 6; push \"_root\"; getVariable; push \"createTextField\"; "
        "callMethod; setVariable\n"
        "push \"format\", \"_sans\", 14, 2; push \"TextFormat\"; newObject; setVariable");
    DoAction(w, setup);
    DoAction(w, prelude);
    DoAction(w, script);
    w.ShowFrame();
    w.Label("end");
    w.Remove(2); // the clip goes: its unload handlers run
    w.ShowFrame();

    NullSink sink;
    // A script stopped at a limit would most likely run into it again on
    // every frame: the many frames are not played then.
    bool scriptStopped = false;
    swf::Player player([&](const std::string& line) { scriptStopped |= line.find("stopped") != std::string::npos; });
    player.SetCollectAfterEveryRun(collectAfterEveryRun);
    player.SetSoundSink(&sink);
    player.SetFsCommandHandler([](const std::string&, const std::string&) {});
    player.SetTraceHandler([](const std::string&) {});
    const Bytes file = w.File();
    if (!player.Load(file.data(), file.size()))
        return 0;
    std::vector<std::uint32_t> pixels(40 * 40);
    player.Render(pixels.data(), 40, 40, 40 * 4);
    player.MouseMove(10, 10, false);
    player.MouseDown(10, 10);
    player.MouseMove(30, 30, true);
    player.MouseUp(10, 10);
    // Long enough for intervals and timeouts to come due.
    for (int i = 0; i < 4; ++i)
        player.Advance(0.1);
    player.Render(pixels.data(), 40, 40, 40 * 4);
    PlayMouseRounds(player, moreFrames, 0.1, 20, 20, 60, 60, pixels, 40, 40, scriptStopped);
    return 0;
}
