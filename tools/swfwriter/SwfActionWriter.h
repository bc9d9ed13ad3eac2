/*
 * Builds action bytecode in an Asm buffer and wraps finished code and other records into movie
 * tags handed to MovieWriter::Add under each tag's number. Asm appends one action per call to its
 * code vector and returns itself, so calls chain; actions with a payload go through Record. Nested
 * bodies for functions, try and with are separate Asm objects whose bare code is copied right
 * after their header record. End() gives a copy ending in a zero byte, the form the tag helpers
 * embed as a complete action list.
 */
#pragma once
// Assembles action bytecode and writes DoAction, button, clip-action and
// sound tags for the sample data, tests and fuzz seeds.

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tools/swfwriter/SwfWriter.h"

namespace swftest {

class Asm {
public:
    // The bare action bytes without the closing zero; End() adds that, and the nesting helpers
    // copy these bytes as they are.
    Bytes code;

    // A one-byte action with no length field, as used for stack and arithmetic operations such as
    // the swap below.
    Asm& Op(uint8_t op)
    {
        code.push_back(op);
        return *this;
    }
    // Writes the opcode, the payload size as two little-endian bytes, then the payload: a 5-byte
    // payload becomes op, 05, 00 and the five bytes. Only the low 16 bits of the size are kept.
    Asm& Record(uint8_t op, const Bytes& payload)
    {
        code.push_back(op);
        code.push_back(static_cast<uint8_t>(payload.size() & 0xFF));
        code.push_back(static_cast<uint8_t>(payload.size() >> 8));
        code.insert(code.end(), payload.begin(), payload.end());
        return *this;
    }
    Asm& Str(const std::string& s) { return Record(0x96, Item(0, StrBytes(s))); }
    // The copy takes the host's byte order, so the layout of the comment below holds on a
    // little-endian host: 1.0 is stored there as 00 00 00 00 00 00 F0 3F and written as 00 00 F0
    // 3F 00 00 00 00.
    Asm& Num(double d)
    {
        uint8_t raw[8];
        std::memcpy(raw, &d, 8);
        // High word first, each half little-endian.
        Bytes b(raw + 4, raw + 8);
        b.insert(b.end(), raw, raw + 4);
        return Record(0x96, Item(6, b));
    }
    // Built by shifts, so the four bytes are little-endian on any host: -2 gives FE FF FF FF.
    Asm& Int(int32_t v)
    {
        const uint32_t u = static_cast<uint32_t>(v);
        return Record(0x96, Item(7, {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                                     static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)}));
    }
    Asm& Float(float f)
    {
        uint8_t raw[4];
        std::memcpy(raw, &f, 4);
        return Record(0x96, Item(1, Bytes(raw, raw + 4)));
    }
    Asm& Bool(bool v) { return Record(0x96, Item(5, {static_cast<uint8_t>(v)})); }
    Asm& Undefined() { return Record(0x96, Item(3, {})); }
    Asm& Null() { return Record(0x96, Item(2, {})); }
    Asm& Reg(uint8_t r) { return Record(0x96, Item(4, {r})); }
    Asm& Const(uint8_t i) { return Record(0x96, Item(8, {i})); }
    // A 16-bit little-endian count followed by each string with its zero terminator; Const(i)
    // later refers to entry i by a single byte, so only the first 256 entries can be reached that
    // way.
    Asm& Pool(const std::vector<std::string>& strings)
    {
        Bytes b{static_cast<uint8_t>(strings.size()), static_cast<uint8_t>(strings.size() >> 8)};
        for (const auto& s : strings) {
            const Bytes t = StrBytes(s);
            b.insert(b.end(), t.begin(), t.end());
        }
        return Record(0x88, b);
    }
    Asm& Store(uint8_t r) { return Record(0x87, {r}); }
    Asm& GotoFrame(uint16_t f) { return Record(0x81, {static_cast<uint8_t>(f), static_cast<uint8_t>(f >> 8)}); }
    Asm& GotoLabel(const std::string& s) { return Record(0x8C, StrBytes(s)); }
    Asm& GotoFrame2(bool play) { return Record(0x9F, {static_cast<uint8_t>(play ? 1 : 0)}); }
    Asm& SetTarget(const std::string& s) { return Record(0x8B, StrBytes(s)); }
    Asm& GetUrl(const std::string& url, const std::string& window)
    {
        Bytes b = StrBytes(url);
        const Bytes t = StrBytes(window);
        b.insert(b.end(), t.begin(), t.end());
        return Record(0x83, b);
    }
    Asm& GetUrl2() { return Record(0x9A, {0}); }
    // FSCommand(command, <value on the stack>).
    Asm& FsCommandOfTop(const std::string& command)
    {
        Str("FSCommand:" + command);
        // Without the swap GetUrl2 would take the pushed address as the window and the value as
        // the address.
        Op(0x4D); // swap: address below, the value (the window) on top
        return GetUrl2();
    }
    Asm& SetVar(const std::string& name, const std::string& value) { return Str(name).Str(value).Op(0x1D); }
    Asm& GetVar(const std::string& name) { return Str(name).Op(0x1C); }
    // Jumps: the returned place is patched by Here().
    size_t Jump(uint8_t op = 0x99)
    {
        // The two zero bytes hold the offset until Land writes it; the returned size is the
        // position just after the five-byte jump record, where offsets are counted from.
        Record(op, {0, 0});
        return code.size();
    }
    size_t If() { return Jump(0x9D); }
    // The offset is the distance from the end of the jump record to the current end of code: a
    // jump ending at 15 landed when the code is 22 bytes long writes 7 into the bytes at 13 and
    // 14.
    void Land(size_t from)
    {
        const int16_t offset = static_cast<int16_t>(code.size() - from);
        code[from - 2] = static_cast<uint8_t>(offset & 0xFF);
        code[from - 1] = static_cast<uint8_t>((offset >> 8) & 0xFF);
    }
    // The record about to be written is five bytes long, so the offset is counted from code.size()
    // + 5: landing at 4 from a code of 20 bytes gives 4 - 25 = -21, written as EB FF.
    Asm& JumpBack(size_t to, uint8_t op = 0x99)
    {
        const int16_t offset = static_cast<int16_t>(static_cast<long>(to) - static_cast<long>(code.size() + 5));
        return Record(op, {static_cast<uint8_t>(offset & 0xFF), static_cast<uint8_t>((offset >> 8) & 0xFF)});
    }
    Asm& Function(const std::string& name, const std::vector<std::string>& params, const Asm& body)
    {
        // The name, a 16-bit parameter count and each parameter name; FunctionRecord then adds the
        // body length.
        Bytes b = StrBytes(name);
        b.push_back(static_cast<uint8_t>(params.size()));
        b.push_back(0);
        for (const auto& p : params) {
            const Bytes t = StrBytes(p);
            b.insert(b.end(), t.begin(), t.end());
        }
        return FunctionRecord(0x9B, std::move(b), body);
    }
    // Parameters as (register, name); register 0 makes a local variable.
    Asm& Function2(const std::string& name, const std::vector<std::pair<uint8_t, std::string>>& params,
                   uint8_t registers, uint16_t flags, const Asm& body)
    {
        // After the name come the 16-bit parameter count, the register count and the 16-bit flags,
        // then one register byte and one name for each parameter.
        Bytes b = StrBytes(name);
        b.push_back(static_cast<uint8_t>(params.size()));
        b.push_back(0);
        b.push_back(registers);
        b.push_back(static_cast<uint8_t>(flags));
        b.push_back(static_cast<uint8_t>(flags >> 8));
        for (const auto& p : params) {
            b.push_back(p.first);
            const Bytes t = StrBytes(p.second);
            b.insert(b.end(), t.begin(), t.end());
        }
        return FunctionRecord(0x8E, std::move(b), body);
    }
    // try { body } catch (name) { handler } finally { last }; a catch into
    // a register when `catchRegister` is not 0.
    Asm& Try(const Asm& body, const Asm* handler, const std::string& catchName, const Asm* last,
             uint8_t catchRegister = 0)
    {
        // Bit 1 marks a handler, bit 2 a finally block, bit 4 a catch register; the sizes of
        // blocks that are absent are written as zero.
        Bytes b{static_cast<uint8_t>((handler ? 1 : 0) | (last ? 2 : 0) | (catchRegister ? 4 : 0))};
        for (size_t size : {body.code.size(), handler ? handler->code.size() : 0, last ? last->code.size() : 0}) {
            b.push_back(static_cast<uint8_t>(size));
            b.push_back(static_cast<uint8_t>(size >> 8));
        }
        // With a register given, catchName is not written at all.
        if (catchRegister) {
            b.push_back(catchRegister);
        } else {
            const Bytes t = StrBytes(catchName);
            b.insert(b.end(), t.begin(), t.end());
        }
        // The record's length covers only this header; the three blocks follow it back to back, so
        // the sizes above are what separates them.
        Record(0x8F, b);
        code.insert(code.end(), body.code.begin(), body.code.end());
        if (handler)
            code.insert(code.end(), handler->code.begin(), handler->code.end());
        if (last)
            code.insert(code.end(), last->code.begin(), last->code.end());
        return *this;
    }
    // with (the object on the stack) { body }
    Asm& With(const Asm& body)
    {
        // Only the body's size is the payload; the body follows the record.
        Record(0x94, {static_cast<uint8_t>(body.code.size()), static_cast<uint8_t>(body.code.size() >> 8)});
        code.insert(code.end(), body.code.begin(), body.code.end());
        return *this;
    }
    Bytes End() const
    {
        // The copy leaves code unchanged, so the same Asm can still be extended or nested after
        // End().
        Bytes b = code;
        b.push_back(0);
        return b;
    }

    static Bytes StrBytes(const std::string& s)
    {
        Bytes b(s.begin(), s.end());
        b.push_back(0);
        return b;
    }

private:
    // A function definition: its header, the body's length, then the body
    // itself, which follows the record in the code.
    Asm& FunctionRecord(uint8_t op, Bytes header, const Asm& body)
    {
        // The record's length counts the header only, while the body length is its last field and
        // the body follows the record.
        header.push_back(static_cast<uint8_t>(body.code.size()));
        header.push_back(static_cast<uint8_t>(body.code.size() >> 8));
        Record(op, header);
        code.insert(code.end(), body.code.begin(), body.code.end());
        return *this;
    }
    static Bytes Item(uint8_t type, const Bytes& payload)
    {
        Bytes b{type};
        b.insert(b.end(), payload.begin(), payload.end());
        return b;
    }
};

inline void DoAction(MovieWriter& w, const Asm& a) { w.Add(12, a.End(), true); }

// DoInitAction: runs once for sprite `id`, before the frame's own actions.
inline void DoInitAction(MovieWriter& w, uint16_t id, const Asm& a)
{
    // The sprite id as two little-endian bytes, then the terminated action list.
    Bytes b{static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8)};
    const Bytes code = a.End();
    b.insert(b.end(), code.begin(), code.end());
    w.Add(59, b, true);
}

// ExportAssets of one character under a name scripts attach it by.
inline void Export(MovieWriter& w, uint16_t id, const std::string& name)
{
    // A 16-bit count of one, the character id, then the export name with its zero terminator.
    Bytes b{1, 0, static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8)};
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(0);
    w.Add(56, b);
}

struct ButtonPart {
    uint8_t states; // 1 up, 2 over, 4 down, 8 hit
    uint16_t character;
    uint16_t depth;
    Mat matrix;
};

// DefineButton2 with actions per condition (1 roll over, 2 roll out,
// 4 press, 8 release).
inline void DefineButton2(MovieWriter& w, uint16_t id, const std::vector<ButtonPart>& parts,
                          const std::vector<std::pair<uint16_t, Asm>>& actions)
{
    Bits b;
    // The id, a zero flags byte, then the offset to the first action block, which counts from that
    // offset field: 20 bytes of records give 22, and no actions give 0.
    b.U16(id);
    b.U8(0);
    Bits records;
    for (const ButtonPart& p : parts) {
        records.U8(p.states);
        records.U16(p.character);
        records.U16(p.depth);
        records.Matrix(p.matrix);
        // Each part carries a default color transform here, unlike the records of DefineButton1.
        records.Cx(CxForm(), true);
    }
    records.U8(0);
    records.Align();
    b.U16(actions.empty() ? 0 : static_cast<uint16_t>(2 + records.bytes.size()));
    b.Raw(records.bytes);
    for (size_t i = 0; i < actions.size(); ++i) {
        const Bytes code = actions[i].second.End();
        // Each block's offset to the next one covers its own 2-byte offset, 2-byte condition and
        // code; the last block writes 0.
        b.U16(i + 1 == actions.size() ? 0 : static_cast<uint16_t>(4 + code.size()));
        b.U16(actions[i].first);
        b.Raw(code);
    }
    b.Align();
    w.Add(34, b.bytes, true);
}

// DefineButton (the first form): one action block, run on release.
inline void DefineButton1(MovieWriter& w, uint16_t id, const std::vector<ButtonPart>& parts, const Asm& onRelease)
{
    Bits b;
    b.U16(id);
    for (const ButtonPart& p : parts) {
        b.U8(p.states);
        b.U16(p.character);
        b.U16(p.depth);
        b.Matrix(p.matrix);
    }
    // A zero byte ends the part records, and the release actions follow directly.
    b.U8(0);
    b.Raw(onRelease.End());
    b.Align();
    w.Add(7, b.bytes, true);
}

// A PlaceObject2 of a named sprite with clip actions (file version 6 or later).
inline void PlaceWithHandlers(MovieWriter& w, uint16_t id, uint16_t depth, const std::string& name,
                              const std::vector<std::pair<uint32_t, Asm>>& handlers)
{
    Bits b;
    // This flags byte is what makes the name, character id and clip actions below present, so
    // changing it changes which fields a reader expects.
    b.U8(0x80 | 0x20 | 0x02);
    b.U16(depth);
    b.U16(id);
    b.Str(name);
    b.U16(0);
    // The union of every handler's event flags, written before the handlers: handlers for 0x1 and
    // 0x4 give 0x5.
    uint32_t all = 0;
    for (const auto& h : handlers)
        all |= h.first;
    b.U32(all);
    for (const auto& h : handlers) {
        const Bytes code = h.second.End();
        b.U32(h.first);
        b.U32(static_cast<uint32_t>(code.size()));
        b.Raw(code);
    }
    // A zero event-flags word ends the handler list.
    b.U32(0);
    b.Align();
    w.Add(26, b.bytes, true);
}

} // namespace swftest

namespace swftest {

// DefineSound: format 0-3 ... as the file numbers them; `data` as stored.
inline void DefineSound(MovieWriter& w, uint16_t id, int format, int rate, bool wide, bool stereo, uint32_t frames,
                        const Bytes& data)
{
    Bits b;
    b.U16(id);
    // Format, rate, sample size and channels are packed into one byte as 4, 2, 1 and 1 bits;
    // `frames` follows as a 32-bit count.
    b.UB(static_cast<uint32_t>(format), 4);
    b.UB(static_cast<uint32_t>(rate), 2);
    b.UB(wide ? 1 : 0, 1);
    b.UB(stereo ? 1 : 0, 1);
    b.U32(frames);
    b.Raw(data);
    w.Add(14, b.bytes, true);
}

// StartSound; loops 0 gives no loop count.
inline void StartSound(MovieWriter& w, uint16_t id, bool stop = false, bool noMultiple = false, uint16_t loops = 0)
{
    Bits b;
    b.U16(id);
    // The loop count is written only when the 0x04 bit is set, so loops 0 leaves both out.
    b.U8(static_cast<uint8_t>((stop ? 0x20 : 0) | (noMultiple ? 0x10 : 0) | (loops ? 0x04 : 0)));
    if (loops)
        b.U16(loops);
    w.Add(15, b.bytes);
}

} // namespace swftest

namespace swftest {

// SoundStreamHead2 for uncompressed little-endian (format 3) or ADPCM (1) data.
inline void StreamHead(MovieWriter& w, int format, int rate, bool wide, bool stereo)
{
    Bits b;
    // A zero byte, then the stream's own format fields packed like DefineSound's, then a zero
    // 16-bit field.
    b.U8(0);
    b.UB(static_cast<uint32_t>(format), 4);
    b.UB(static_cast<uint32_t>(rate), 2);
    b.UB(wide ? 1 : 0, 1);
    b.UB(stereo ? 1 : 0, 1);
    b.U16(0);
    w.Add(45, b.bytes);
}

// Each block carries stream data as given, with no header added here.
inline void StreamBlock(MovieWriter& w, const Bytes& data) { w.Add(19, data, true); }

} // namespace swftest
