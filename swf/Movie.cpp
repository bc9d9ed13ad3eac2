#include "swf/Movie.h"

#include <algorithm>
#include <cstring>

#include <lzma.h>
#include <zlib.h>

#include "swf/AsciiCase.h"
#include "swf/BitReader.h"
#include "swf/Button.h"
#include "swf/Sound.h"
#include "swf/SoundEnvelope.h"
#include "swf/Text.h"
#include "swf/Video.h"

namespace swf {

namespace {

constexpr size_t kMaxMovieFrames = 65535;
constexpr size_t kMaxOps = 1u << 20;
constexpr int64_t kMaxMovieBitmapPixels = 64 * 1024 * 1024;
constexpr int64_t kMaxMovieSoundSamples = 64 * 1024 * 1024;
constexpr size_t kMaxMovieLogLines = 64;

enum TagCode {
    kEnd = 0,
    kShowFrame = 1,
    kDefineShape = 2,
    kPlaceObject = 4,
    kRemoveObject = 5,
    kDefineBits = 6,
    kJpegTables = 8,
    kSetBackgroundColor = 9,
    kDefineFont = 10,
    kDefineText = 11,
    kDefineFontInfo = 13,
    kDefineBitsLossless = 20,
    kDefineBitsJpeg2 = 21,
    kDefineShape2 = 22,
    kPlaceObject2 = 26,
    kRemoveObject2 = 28,
    kDefineShape3 = 32,
    kDefineText2 = 33,
    kDefineBitsJpeg3 = 35,
    kDefineBitsLossless2 = 36,
    kDefineEditText = 37,
    kDefineSprite = 39,
    kDoAction = 12,
    kDoInitAction = 59,
    kDefineButton = 7,
    kDefineButton2 = 34,
    kDefineSound = 14,
    kDefineButtonSound = 17,
    kDefineButtonCxform = 23,
    kStartSound = 15,
    kSoundStreamHead = 18,
    kSoundStreamBlock = 19,
    kSoundStreamHead2 = 45,
    kFrameLabel = 43,
    kScriptLimits = 65,
    kDefineMorphShape = 46,
    kDefineFont2 = 48,
    kDefineFontInfo2 = 62,
    kPlaceObject3 = 70,
    kDefineFont3 = 75,
    kDefineShape4 = 83,
    kDefineMorphShape2 = 84,
    kDefineBitsJpeg4 = 90,
    kDefineVideoStream = 60,
    kVideoFrame = 61,
};

// Tags that change nothing that is drawn; they pass without a log line.
bool Harmless(int code)
{
    switch (code) {
    case 24: // Protect
    case 41: // ProductInfo
    case 56: // ExportAssets
    case 58: // EnableDebugger
    case 63: // DebugID
    case 64: // EnableDebugger2
    case 65: // ScriptLimits
    case 66: // SetTabIndex
    case 69: // FileAttributes
    case 73: // DefineFontAlignZones
    case 74: // CSMTextSettings
    case 76: // SymbolClass
    case 77: // Metadata
    case 78: // DefineScalingGrid
    case 86: // DefineSceneAndFrameLabelData
    case 88: // DefineFontName
        return true;
    default:
        return false;
    }
}

const char* TagName(int code)
{
    switch (code) {
    case 0: return "End";
    case 1: return "ShowFrame";
    case 2: return "DefineShape";
    case 3: return "FreeCharacter";
    case 4: return "PlaceObject";
    case 5: return "RemoveObject";
    case 6: return "DefineBits";
    case 7: return "DefineButton";
    case 8: return "JPEGTables";
    case 9: return "SetBackgroundColor";
    case 10: return "DefineFont";
    case 11: return "DefineText";
    case 12: return "DoAction";
    case 13: return "DefineFontInfo";
    case 14: return "DefineSound";
    case 15: return "StartSound";
    case 16: return "StopSound";
    case 17: return "DefineButtonSound";
    case 18: return "SoundStreamHead";
    case 19: return "SoundStreamBlock";
    case 20: return "DefineBitsLossless";
    case 21: return "DefineBitsJPEG2";
    case 22: return "DefineShape2";
    case 23: return "DefineButtonCxform";
    case 24: return "Protect";
    case 25: return "PathsArePostScript";
    case 26: return "PlaceObject2";
    case 28: return "RemoveObject2";
    case 29: return "SyncFrame";
    case 31: return "FreeAll";
    case 32: return "DefineShape3";
    case 33: return "DefineText2";
    case 34: return "DefineButton2";
    case 35: return "DefineBitsJPEG3";
    case 36: return "DefineBitsLossless2";
    case 37: return "DefineEditText";
    case 38: return "DefineVideo";
    case 39: return "DefineSprite";
    case 40: return "NameCharacter";
    case 41: return "ProductInfo";
    case 42: return "DefineTextFormat";
    case 43: return "FrameLabel";
    case 45: return "SoundStreamHead2";
    case 46: return "DefineMorphShape";
    case 47: return "GenerateFrame";
    case 48: return "DefineFont2";
    case 49: return "GeneratorCommand";
    case 50: return "DefineCommandObject";
    case 51: return "CharacterSet";
    case 52: return "ExternalFont";
    case 56: return "ExportAssets";
    case 57: return "ImportAssets";
    case 58: return "EnableDebugger";
    case 59: return "DoInitAction";
    case 60: return "DefineVideoStream";
    case 61: return "VideoFrame";
    case 62: return "DefineFontInfo2";
    case 63: return "DebugID";
    case 64: return "EnableDebugger2";
    case 65: return "ScriptLimits";
    case 66: return "SetTabIndex";
    case 69: return "FileAttributes";
    case 70: return "PlaceObject3";
    case 71: return "ImportAssets2";
    case 72: return "DoABC";
    case 73: return "DefineFontAlignZones";
    case 74: return "CSMTextSettings";
    case 75: return "DefineFont3";
    case 76: return "SymbolClass";
    case 77: return "Metadata";
    case 78: return "DefineScalingGrid";
    case 82: return "DoABC";
    case 83: return "DefineShape4";
    case 84: return "DefineMorphShape2";
    case 86: return "DefineSceneAndFrameLabelData";
    case 87: return "DefineBinaryData";
    case 88: return "DefineFontName";
    case 89: return "StartSound2";
    case 90: return "DefineBitsJPEG4";
    case 91: return "DefineFont4";
    case 93: return "EnableTelemetry";
    default: return "unknown";
    }
}

bool Decompress(const uint8_t* data, size_t size, std::vector<uint8_t>& out, std::string& error)
{
    if (size < 8 || data[1] != 'W' || data[2] != 'S' || (data[0] != 'F' && data[0] != 'C' && data[0] != 'Z')) {
        error = "not an SWF file";
        return false;
    }
    const uint32_t declared = static_cast<uint32_t>(data[4]) | (static_cast<uint32_t>(data[5]) << 8) |
                              (static_cast<uint32_t>(data[6]) << 16) | (static_cast<uint32_t>(data[7]) << 24);
    if (declared > kMaxMovieBytes) {
        error = "file too large";
        return false;
    }
    const size_t body = declared > 8 ? declared - 8 : 0;
    if (data[0] == 'F') {
        out.assign(data + 8, data + std::min<size_t>(size, 8 + body));
        return true;
    }
    // The output grows as data comes, so a file that only claims a large
    // size costs nothing up front.
    size_t produced = 0;
    const auto grow = [&]() {
        const size_t next = std::min(body, std::max<size_t>(out.size() * 2, 1u << 16));
        out.resize(next);
        return out.size() - produced;
    };
    if (data[0] == 'C') {
        z_stream z;
        std::memset(&z, 0, sizeof z);
        if (inflateInit(&z) != Z_OK) {
            error = "zlib failed";
            return false;
        }
        z.next_in = const_cast<Bytef*>(data + 8);
        z.avail_in = static_cast<uInt>(size - 8);
        int rc = Z_OK;
        while (rc == Z_OK && produced < body) {
            z.avail_out = static_cast<uInt>(grow());
            z.next_out = out.data() + produced;
            const size_t room = z.avail_out;
            rc = inflate(&z, Z_NO_FLUSH);
            produced += room - z.avail_out;
            if (rc == Z_BUF_ERROR && z.avail_in == 0)
                break;
        }
        inflateEnd(&z);
    } else {
        // Compressed length, then the 5 property bytes of the raw stream;
        // the decoder wants them followed by an (unknown) 64-bit size.
        if (size < 17) {
            error = "short LZMA header";
            return false;
        }
        lzma_stream z = LZMA_STREAM_INIT;
        if (lzma_alone_decoder(&z, 256u << 20) != LZMA_OK) {
            error = "lzma failed";
            return false;
        }
        uint8_t header[13];
        std::memcpy(header, data + 12, 5);
        std::memset(header + 5, 0xFF, 8);
        z.next_in = header;
        z.avail_in = sizeof header;
        lzma_ret rc = LZMA_OK;
        bool headerDone = false;
        while (rc == LZMA_OK && produced < body) {
            if (z.avail_in == 0) {
                if (headerDone)
                    break;
                headerDone = true;
                z.next_in = data + 17;
                z.avail_in = size - 17;
            }
            z.avail_out = grow();
            z.next_out = out.data() + produced;
            const size_t room = z.avail_out;
            rc = lzma_code(&z, LZMA_RUN);
            produced += room - z.avail_out;
        }
        lzma_end(&z);
    }
    out.resize(produced);
    if (out.empty()) {
        error = "compressed data broken";
        return false;
    }
    return true;
}

// The flags, points, loop count and envelope after a sound's id.
void ReadSoundInfo(BitReader& in, SoundStart& start, SoundShaping& shaping)
{
    const uint8_t flags = in.U8();
    start.stop = (flags & 0x20) != 0;
    start.noMultiple = (flags & 0x10) != 0;
    shaping.hasIn = (flags & 0x01) != 0;
    if (shaping.hasIn)
        shaping.in44 = in.U32();
    shaping.hasOut = (flags & 0x02) != 0;
    if (shaping.hasOut)
        shaping.out44 = in.U32();
    if (flags & 0x04)
        start.loops = std::max<int>(1, in.U16());
    if (flags & 0x08) {
        const unsigned points = in.U8();
        for (unsigned i = 0; i < points; ++i) {
            EnvelopePoint p;
            p.pos44 = in.U32();
            p.left = in.U16();
            p.right = in.U16();
            shaping.envelope.push_back(p);
        }
    }
}

// PlaceObject3's filters, blend mode, caching, visibility and background,
// in that order. A broken filter list drops all of them but the placement
// stands.
bool ReadPlaceEffects(BitReader& in, uint8_t flags2, DisplayOp& op)
{
    try {
        if (flags2 & 0x01)
            op.place.filters = std::make_shared<const std::vector<Filter>>(ReadFilters(in));
        if (flags2 & 0x02)
            op.place.blendMode = in.U8();
        if (flags2 & 0x04)
            op.place.cacheAsBitmap = in.U8() != 0;
        if (flags2 & 0x20)
            op.place.visible = in.U8() != 0;
        if (flags2 & 0x40)
            in.ReadRgba(); // the cached bitmap's opaque background: not drawn
    } catch (const FormatError&) {
        op.place.filters.reset();
        op.place.blendMode = 0;
        op.place.cacheAsBitmap = false;
        op.place.visible = true;
        return false;
    }
    op.hasFilters = (flags2 & 0x01) != 0;
    op.hasBlend = (flags2 & 0x02) != 0;
    op.hasCache = (flags2 & 0x04) != 0;
    op.hasVisible = (flags2 & 0x20) != 0;
    return true;
}

void ReadPlace(BitReader& in, int code, int version, DisplayOp& op)
{
    if (code == kPlaceObject) {
        op.hasCharacter = true;
        op.place.characterId = in.U16();
        op.depth = in.U16();
        op.hasMatrix = true;
        op.place.matrix = in.ReadMatrix();
        if (in.Remaining() > 0) {
            op.hasColor = true;
            op.place.color = in.ReadColorTransform(false);
        }
        return;
    }
    const uint8_t flags = in.U8();
    uint8_t flags2 = 0;
    if (code == kPlaceObject3)
        flags2 = in.U8();
    op.move = (flags & 0x01) != 0;
    op.hasCharacter = (flags & 0x02) != 0;
    op.hasMatrix = (flags & 0x04) != 0;
    op.hasColor = (flags & 0x08) != 0;
    op.hasRatio = (flags & 0x10) != 0;
    op.hasName = (flags & 0x20) != 0;
    op.hasClip = (flags & 0x40) != 0;
    op.depth = in.U16();
    const bool hasClassName = (flags2 & 0x08) != 0 || ((flags2 & 0x10) != 0 && op.hasCharacter);
    if (hasClassName)
        in.String();
    if (op.hasCharacter)
        op.place.characterId = in.U16();
    if (op.hasMatrix)
        op.place.matrix = in.ReadMatrix();
    if (op.hasColor)
        op.place.color = in.ReadColorTransform(true);
    if (op.hasRatio)
        op.place.ratio = in.U16();
    if (op.hasName)
        op.place.name = in.String();
    if (op.hasClip)
        op.place.clipDepth = in.U16();
    if (code == kPlaceObject3 && !ReadPlaceEffects(in, flags2, op))
        return; // the handlers lie beyond what could not be read
    if (flags & 0x80)
        op.place.clipActions = ReadClipActions(in, version);
}

} // namespace

bool Movie::Load(const uint8_t* data, size_t size, const LogFunction& log)
{
    log_ = log;
    std::vector<uint8_t> body;
    std::string error;
    if (!Decompress(data, size, body, error)) {
        Note("SWF: " + error);
        return false;
    }
    // A compressed file cut short plays the part that inflated; say so.
    const size_t declared = static_cast<size_t>(data[4]) | (static_cast<size_t>(data[5]) << 8) |
                            (static_cast<size_t>(data[6]) << 16) | (static_cast<size_t>(data[7]) << 24);
    if (data[0] != 'F' && body.size() + 8 < declared)
        Note("SWF: compressed data cut short: " + std::to_string(body.size() + 8) + " of " + std::to_string(declared) +
             " bytes inflated");
    version_ = data[3];
    bytes_ = body.size() + 8;
    try {
        BitReader in(body.data(), body.size());
        stage_ = in.ReadRect();
        frameRate_ = in.U16() / 256.0;
        declaredFrames_ = in.U16();
        const size_t start = in.Position();
        main_.frames.assign(1, Frame());
        ReadTags(body.data() + start, body.size() - start, main_, 0);
        if (laterScripts_)
            return false;
        cutShort_ = !mainEnded_ && static_cast<int>(main_.frames.size()) < declaredFrames_;
    } catch (const FormatError& e) {
        Note(std::string("SWF: broken header: ") + e.what());
        return false;
    }
    if (stage_.Width() <= 0 || stage_.Height() <= 0) {
        Note("SWF: empty stage");
        return false;
    }
    DecodeSounds();
    return true;
}

uint16_t Movie::Exported(const std::string& name) const
{
    auto it = exports_.find(name);
    if (it != exports_.end())
        return it->second;
    for (const auto& [exported, id] : exports_)
        if (EqualIgnoringAsciiCase(exported, name))
            return id;
    return 0;
}

void ShapeCharacter::KeepRecords(const Movie* movie, int code, int version, bool nonZero, const uint8_t* data,
                                 size_t size)
{
    movie_ = movie;
    code_ = code;
    version_ = version;
    nonZero_ = nonZero;
    records_.assign(data, data + size);
    shape_.reset();
}

void ShapeCharacter::Compile() const
{
    if (shape_)
        return;
    BitReader in(records_.data(), records_.size());
    ShapeSource source;
    source.styles.emplace_back();
    ReadFillStyleArray(in, version_, source.styles[0].fills);
    ReadLineStyleArray(in, version_, source.styles[0].lines);
    ReadShapeRecords(in, version_, source);
    shape_ = std::make_unique<const CompiledShape>(CompileShape(source, nonZero_));
    std::vector<uint8_t>().swap(records_);
}

const CompiledShape& ShapeCharacter::Shape() const
{
    if (!shape_) {
        try {
            Compile();
        } catch (const FormatError& e) {
            shape_ = std::make_unique<const CompiledShape>();
            std::vector<uint8_t>().swap(records_);
            if (movie_)
                movie_->Note("SWF: broken tag " + std::to_string(code_) + ": " + e.what());
        }
    }
    return *shape_;
}

Movie::~Movie()
{
    stopDecoding_ = true;
    if (decoder_.joinable())
        decoder_.join();
}

void Movie::DecodeSounds()
{
    if ((pendingSounds_.empty() && pendingStreams_.empty()) || decoder_.joinable())
        return;
    decoder_ = std::thread([this]() {
        std::string error;
        for (const auto& stream : pendingStreams_) {
            if (stopDecoding_)
                return;
            stream->Decode(error, &stopDecoding_);
        }
        for (const SoundCharacter* sound : pendingSounds_) {
            if (stopDecoding_)
                return;
            sound->Decode(error, &stopDecoding_);
        }
    });
}

const SoundCharacter* Movie::FindSound(uint16_t id) const
{
    const Character* c = Find(id);
    if (!c || c->kind != Character::Kind::Sound)
        return nullptr;
    const auto& sound = static_cast<const SoundCharacter&>(*c);
    std::string error;
    if (!sound.Decode(error)) {
        Note("SWF: sound " + std::to_string(id) + " not decoded: " + error);
        return nullptr;
    }
    return &sound;
}

void Movie::Note(const std::string& line) const
{
    if (!log_ || notes_.size() >= kMaxMovieLogLines || !notes_.insert(line).second)
        return;
    log_(line);
}

void Movie::Skipped(int code)
{
    if (skippedKinds_.insert(code).second)
        Note("SWF: skipped tag " + std::to_string(code) + " (" + TagName(code) + ")");
}

void Movie::FinishStream(Timeline& timeline, StreamBuild& build)
{
    if (build.firstFrame < 0)
        return;
    std::string error;
    auto sound =
        FinishStreamSound(build.format, build.rate, build.channels, build.samples, build.mp3, error, !deferred_);
    if (!sound) {
        Note("SWF: stream sound not decoded: " + error);
        return;
    }
    timeline.stream = std::move(sound);
    if (!timeline.stream->samples)
        pendingStreams_.push_back(timeline.stream);
    timeline.streamFrame = build.firstFrame;
}

bool Movie::StreamReady(const Timeline& timeline) const
{
    std::string error;
    if (!timeline.stream)
        return false;
    if (timeline.stream->Decode(error))
        return true;
    Note("SWF: stream sound not decoded: " + error);
    return false;
}

std::shared_ptr<const SoundCharacter> Movie::Shaped(uint16_t soundId, const SoundShaping& shaping) const
{
    if (!shaping.Any())
        return nullptr;
    // Shaped once here, so decoded now.
    const SoundCharacter* sound = FindSound(soundId);
    return sound ? ShapeSound(*sound, shaping) : nullptr;
}

void Movie::Define(uint16_t id, std::unique_ptr<Character> c)
{
    if (!dictionary_.emplace(id, std::move(c)).second)
        Note("SWF: character " + std::to_string(id) + " defined twice; the first is kept");
}

void Movie::ReadTags(const uint8_t* data, size_t size, Timeline& timeline, int nesting)
{
    BitReader in(data, size);
    size_t opCount = 0;
    while (in.Remaining() >= 2) {
        const uint16_t head = in.U16();
        const int code = head >> 6;
        size_t length = head & 0x3F;
        if (length == 0x3F) {
            if (in.Remaining() < 4)
                break;
            length = in.U32();
        }
        if (length > in.Remaining()) {
            Note("SWF: tag " + std::to_string(code) + " runs past the end of the file");
            length = in.Remaining();
        }
        const uint8_t* body = in.Current();
        in.Skip(length);
        if (code == kEnd) {
            mainEnded_ |= nesting == 0;
            break;
        }
        if ((code == 69 && length > 0 && (body[0] & 0x08)) || code == 72 || code == 82) {
            laterScripts_ = true;
            return;
        }
        if (code == kShowFrame) {
            if (timeline.frames.size() < kMaxMovieFrames)
                timeline.frames.emplace_back();
            continue;
        }
        try {
            const size_t before = timeline.frames.back().ops.size();
            ReadTag(code, body, length, timeline, nesting);
            opCount += timeline.frames.back().ops.size() - before;
            if (opCount > kMaxOps) {
                Note("SWF: too many display list changes; the rest of the timeline is dropped");
                break;
            }
        } catch (const FormatError& e) {
            Note("SWF: broken tag " + std::to_string(code) + ": " + e.what());
        }
    }
    auto stream = streams_.find(&timeline);
    if (stream != streams_.end()) {
        FinishStream(timeline, stream->second);
        streams_.erase(stream);
    }
    // The last ShowFrame leaves an empty frame behind it.
    if (timeline.frames.size() > 1 && timeline.frames.back().ops.empty() && timeline.frames.back().label.empty() &&
        timeline.frames.back().actions.empty() && timeline.frames.back().initActions.empty() && timeline.frames.back().sounds.empty() &&
        static_cast<int>(timeline.frames.size()) - 1 != timeline.streamFrame)
        timeline.frames.pop_back();
}

void Movie::ReadTag(int code, const uint8_t* body, size_t length, Timeline& timeline, int nesting)
{
    BitReader in(body, length);
    Frame& frame = timeline.frames.back();
    switch (code) {
    case kPlaceObject:
    case kPlaceObject2:
    case kPlaceObject3: {
        DisplayOp op;
        ReadPlace(in, code, version_, op);
        frame.ops.push_back(std::move(op));
        return;
    }
    case kRemoveObject:
    case kRemoveObject2: {
        DisplayOp op;
        op.kind = DisplayOp::Kind::Remove;
        if (code == kRemoveObject)
            in.U16();
        op.depth = in.U16();
        frame.ops.push_back(op);
        return;
    }
    case kFrameLabel:
        frame.label = in.String();
        return;
    case kDoAction:
        frame.actions.push_back(MakeCode(in.Current(), in.Remaining()));
        return;
    case kSoundStreamHead:
    case kSoundStreamHead2: {
        StreamBuild& build = streams_[&timeline];
        in.U8(); // the playback format: the stream's own is used
        build.format = static_cast<int>(in.UB(4));
        static const int kRates[4] = {5512, 11025, 22050, 44100};
        build.rate = kRates[in.UB(2)];
        build.wide = in.UB(1) != 0;
        build.channels = in.UB(1) ? 2 : 1;
        return;
    }
    case kSoundStreamBlock: {
        auto it = streams_.find(&timeline);
        if (it == streams_.end())
            return;
        StreamBuild& build = it->second;
        if (build.firstFrame < 0)
            build.firstFrame = static_cast<int>(timeline.frames.size()) - 1;
        if (build.samples.size() + build.mp3.size() > static_cast<size_t>(kMaxMovieSoundSamples))
            return;
        AppendStreamBlock(build.format, build.wide, build.channels, in.Current(), in.Remaining(), build.samples,
                          build.mp3);
        return;
    }
    case kVideoFrame: {
        // Frames belong to their stream wherever they stand.
        auto it = dictionary_.find(in.U16());
        if (it != dictionary_.end() && it->second->kind == Character::Kind::Video)
            AddVideoFrame(static_cast<VideoCharacter&>(*it->second), in);
        return;
    }
    case kStartSound: {
        SoundStart start;
        start.soundId = in.U16();
        SoundShaping shaping;
        ReadSoundInfo(in, start, shaping);
        start.shaped = Shaped(start.soundId, shaping);
        frame.sounds.push_back(start);
        return;
    }
    default:
        break;
    }
    if (nesting > 0) {
        // Only control tags belong in a sprite's timeline.
        if (!Harmless(code))
            Skipped(code);
        return;
    }
    switch (code) {
    case kScriptLimits:
        scriptDepthLimit_ = in.U16();
        scriptTimeout_ = in.U16();
        return;
    case kSetBackgroundColor:
        // Later ones change nothing.
        if (!backgroundSet_)
            background_ = in.ReadRgb();
        backgroundSet_ = true;
        return;
    case kDefineShape:
    case kDefineShape2:
    case kDefineShape3:
    case kDefineShape4: {
        const int version = code == kDefineShape ? 1 : code == kDefineShape2 ? 2 : code == kDefineShape3 ? 3 : 4;
        const uint16_t id = in.U16();
        auto c = std::make_unique<ShapeCharacter>();
        c->bounds = in.ReadRect();
        bool nonZero = false;
        if (version == 4) {
            in.ReadRect();
            nonZero = (in.U8() & 0x04) != 0;
        }
        c->KeepRecords(this, code, version, nonZero, in.Current(), in.Remaining());
        if (!deferred_)
            c->Compile();
        Define(id, std::move(c));
        return;
    }
    case kDefineMorphShape:
    case kDefineMorphShape2: {
        const uint16_t id = in.U16();
        auto c = std::make_unique<MorphCharacter>();
        ReadMorph(in, code == kDefineMorphShape ? 1 : 2, c->source);
        Define(id, std::move(c));
        return;
    }
    case kJpegTables:
        jpegTables_.assign(body, body + length);
        return;
    case kDefineBits:
    case kDefineBitsJpeg2:
    case kDefineBitsJpeg3:
    case kDefineBitsJpeg4:
    case kDefineBitsLossless:
    case kDefineBitsLossless2: {
        const uint16_t id = in.U16();
        auto c = std::make_unique<BitmapCharacter>();
        std::string error;
        bool ok;
        if (code == kDefineBitsLossless || code == kDefineBitsLossless2) {
            ok = DecodeLossless(in.Current(), in.Remaining(), code == kDefineBitsLossless ? 1 : 2, c->bitmap, error);
        } else if (code == kDefineBits || code == kDefineBitsJpeg2) {
            const bool tables = code == kDefineBits && !jpegTables_.empty();
            ok = DecodeImage(in.Current(), in.Remaining(), tables ? jpegTables_.data() : nullptr,
                             tables ? jpegTables_.size() : 0, c->bitmap, error);
        } else {
            const uint32_t alphaOffset = in.U32();
            if (code == kDefineBitsJpeg4)
                in.U16(); // deblocking filter strength: not applied
            if (alphaOffset > in.Remaining())
                throw FormatError("alpha data offset past the end");
            const uint8_t* image = in.Current();
            ok = DecodeImage(image, alphaOffset, nullptr, 0, c->bitmap, error);
            const bool isJpeg = alphaOffset >= 2 && image[0] == 0xFF && (image[1] == 0xD8 || image[1] == 0xD9);
            in.Skip(alphaOffset);
            if (ok && isJpeg && in.Remaining() > 0 && !ApplyAlpha(c->bitmap, in.Current(), in.Remaining()))
                Note("SWF: bitmap " + std::to_string(id) + " has broken alpha data; drawn opaque");
        }
        if (!ok) {
            Note("SWF: bitmap " + std::to_string(id) + " not decoded: " + error);
            return;
        }
        bitmapPixels_ += static_cast<int64_t>(c->bitmap.width) * c->bitmap.height;
        if (bitmapPixels_ > kMaxMovieBitmapPixels) {
            Note("SWF: bitmaps exceed the memory budget; bitmap " + std::to_string(id) + " dropped");
            return;
        }
        Define(id, std::move(c));
        return;
    }
    case kDefineFont:
    case kDefineFont2:
    case kDefineFont3: {
        const uint16_t id = in.U16();
        auto c = std::make_unique<FontCharacter>();
        if (code == kDefineFont)
            ReadFont1(in, *c);
        else
            ReadFont2(in, code == kDefineFont3 ? 3 : 2, *c);
        Define(id, std::move(c));
        return;
    }
    case kDefineFontInfo:
    case kDefineFontInfo2: {
        const uint16_t id = in.U16();
        auto it = dictionary_.find(id);
        if (it != dictionary_.end() && it->second->kind == Character::Kind::Font)
            ReadFontInfo(in, code == kDefineFontInfo2, static_cast<FontCharacter&>(*it->second));
        return;
    }
    case kDefineText:
    case kDefineText2: {
        const uint16_t id = in.U16();
        auto c = std::make_unique<TextCharacter>();
        ReadText(in, code == kDefineText2, *c);
        Define(id, std::move(c));
        return;
    }
    case kDefineEditText: {
        const uint16_t id = in.U16();
        auto c = std::make_unique<EditTextCharacter>();
        c->bounds = in.ReadRect();
        const uint8_t f1 = in.U8(), f2 = in.U8();
        const bool hasText = f1 & 0x80, hasColor = f1 & 0x04, hasMaxLength = f1 & 0x02;
        c->readOnly = f1 & 0x08;
        c->wordWrap = f1 & 0x40;
        c->multiline = f1 & 0x20;
        c->password = f1 & 0x10;
        c->hasFont = f1 & 0x01;
        const bool hasFontClass = f2 & 0x80, hasLayout = f2 & 0x20;
        c->autoSize = f2 & 0x40;
        c->noSelect = f2 & 0x10;
        c->border = f2 & 0x08;
        c->html = f2 & 0x02;
        c->useOutlines = f2 & 0x01;
        if (c->hasFont)
            c->fontId = in.U16();
        if (hasFontClass)
            in.String();
        if (c->hasFont || hasFontClass)
            c->height = in.U16();
        if (hasColor)
            c->color = in.ReadRgba();
        if (hasMaxLength)
            c->maxLength = in.U16();
        if (hasLayout) {
            c->align = in.U8();
            c->leftMargin = in.U16();
            c->rightMargin = in.U16();
            c->indent = in.S16();
            c->leading = in.S16();
        }
        c->variable = in.String();
        if (hasText)
            c->text = in.String();
        Define(id, std::move(c));
        return;
    }
    case kDoInitAction: {
        const uint16_t sprite = in.U16();
        frame.initActions.emplace_back(sprite, MakeCode(in.Current(), in.Remaining()));
        return;
    }
    case 56: { // ExportAssets: names for scripts to attach characters by
        const uint16_t count = in.U16();
        for (uint16_t i = 0; i < count && in.Remaining() > 2; ++i) {
            const uint16_t id = in.U16();
            exports_[in.String()] = id;
        }
        return;
    }
    case kDefineSound: {
        const uint16_t id = in.U16();
        std::string error;
        auto sound = ReadSound(in, error, !deferred_);
        if (!sound) {
            Note("SWF: sound " + std::to_string(id) + " not decoded: " + error);
            return;
        }
        soundSamples_ += static_cast<int64_t>(sound->MaxSamples());
        if (soundSamples_ > kMaxMovieSoundSamples) {
            Note("SWF: sounds exceed the memory budget; sound " + std::to_string(id) + " dropped");
            return;
        }
        const SoundCharacter* kept = sound.get();
        const bool pending = !sound->samples;
        Define(id, std::move(sound));
        if (pending && Find(id) == kept)
            pendingSounds_.push_back(kept);
        return;
    }
    case kDefineButtonSound: {
        const uint16_t id = in.U16();
        auto it = dictionary_.find(id);
        if (it == dictionary_.end() || it->second->kind != Character::Kind::Button)
            return;
        auto& button = static_cast<ButtonCharacter&>(*it->second);
        for (SoundStart& sound : button.sounds) {
            sound = SoundStart();
            sound.soundId = in.U16();
            SoundShaping shaping;
            if (sound.soundId)
                ReadSoundInfo(in, sound, shaping);
            sound.shaped = Shaped(sound.soundId, shaping);
        }
        return;
    }
    case kDefineButtonCxform: {
        const uint16_t id = in.U16();
        auto it = dictionary_.find(id);
        if (it == dictionary_.end() || it->second->kind != Character::Kind::Button)
            return;
        const ColorTransform color = in.ReadColorTransform(false);
        for (ButtonRecord& r : static_cast<ButtonCharacter&>(*it->second).records)
            r.color = color;
        return;
    }
    case kDefineButton:
    case kDefineButton2: {
        const uint16_t id = in.U16();
        Define(id, ReadButton(in, code == kDefineButton ? 1 : 2));
        return;
    }
    case kDefineVideoStream: {
        const uint16_t id = in.U16();
        std::string reason;
        auto video = ReadVideoStream(in, id, reason);
        if (video)
            Define(id, std::move(video));
        else
            Note("SWF: video " + std::to_string(id) + " not shown: " + reason);
        return;
    }
    case kDefineSprite: {
        const uint16_t id = in.U16();
        in.U16(); // frame count: the ShowFrame tags are what counts
        auto c = std::make_unique<SpriteCharacter>();
        c->timeline.frames.assign(1, Frame());
        ReadTags(in.Current(), in.Remaining(), c->timeline, nesting + 1);
        Define(id, std::move(c));
        return;
    }
    default:
        if (!Harmless(code))
            Skipped(code);
        return;
    }
}

} // namespace swf
