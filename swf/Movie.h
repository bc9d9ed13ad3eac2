#pragma once
// A loaded file: header, character dictionary and the main timeline.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "swf/ActionCode.h"
#include "swf/Bitmap.h"
#include "swf/Filters.h"
#include "swf/Shape.h"
#include "swf/Types.h"

namespace swf {

using LogFunction = std::function<void(const std::string&)>;

// Files bigger than this once decompressed are refused.
constexpr uint32_t kMaxMovieBytes = 128u * 1024 * 1024;

// What a display list entry shows and how; place operations set parts of it.
struct Placement {
    uint16_t characterId = 0;
    Matrix matrix;
    ColorTransform color;
    uint16_t ratio = 0;
    std::string name;
    uint16_t clipDepth = 0;
    bool visible = true;
    ClipActionList clipActions; // a sprite's event handlers, from PlaceObject 2-3
    // PlaceObject3's effects: drawn as a layer of its own when any is set.
    uint8_t blendMode = 0; // the file's value; 0 and 1 are normal
    bool cacheAsBitmap = false;
    std::shared_ptr<const std::vector<Filter>> filters;
};

// One change to a display list, from PlaceObject 1-3 or RemoveObject 1-2.
struct DisplayOp {
    enum class Kind : uint8_t { Place, Remove } kind = Kind::Place;
    uint16_t depth = 0;
    bool move = false; // modifies the object at depth (with a character: replaces it)
    bool hasCharacter = false, hasMatrix = false, hasColor = false, hasRatio = false, hasName = false,
         hasClip = false, hasVisible = false, hasFilters = false, hasBlend = false, hasCache = false;
    Placement place;
};

// A StartSound request of a frame.
struct SoundCharacter;
struct SoundShaping;

struct SoundStart {
    uint16_t soundId = 0;
    bool stop = false;
    bool noMultiple = false;
    int loops = 1;
    // The sound cut to its in and out points and shaped by its envelope,
    // when the request has any of them.
    std::shared_ptr<const SoundCharacter> shaped;
};

struct Frame {
    std::vector<DisplayOp> ops;
    std::vector<SoundStart> sounds;
    std::string label;
    std::vector<ActionCode> actions; // DoAction blocks
    // DoInitAction blocks and the sprite each initialises: they run once
    // per sprite in the movie's life, before the frame's own actions.
    std::vector<std::pair<uint16_t, ActionCode>> initActions;
};

struct Timeline {
    std::vector<Frame> frames; // at least one
    // Stream sound: its samples, started with the frame of its first block.
    std::shared_ptr<const SoundCharacter> stream;
    int streamFrame = -1;
};

struct Character {
    enum class Kind { Shape, Morph, Bitmap, Font, Text, EditText, Sprite, Button, Sound, Video };
    explicit Character(Kind k) : kind(k) {}
    virtual ~Character() = default;
    const Kind kind;
};

class Movie;

struct ShapeCharacter : Character {
    ShapeCharacter() : Character(Kind::Shape) {}
    Rect bounds;
    // The outlines, read and compiled from the tag's styles and records the
    // first time they are asked for (by the drawing thread only). Broken
    // records give an empty shape and, that once, a log line.
    const CompiledShape& Shape() const;
    // Keeps the styles and records (the tag body after the bounds) of a
    // DefineShape `version` tag, tag code `code`, for Compile.
    void KeepRecords(const Movie* movie, int code, int version, bool nonZero, const uint8_t* data, size_t size);
    // Reads and compiles the kept records; throws FormatError when broken.
    void Compile() const;

private:
    const Movie* movie_ = nullptr;
    int code_ = 0, version_ = 1;
    bool nonZero_ = false;
    mutable std::vector<uint8_t> records_;
    mutable std::unique_ptr<const CompiledShape> shape_;
};

struct MorphCharacter : Character {
    MorphCharacter() : Character(Kind::Morph) {}
    MorphSource source;
};

struct BitmapCharacter : Character {
    BitmapCharacter() : Character(Kind::Bitmap) {}
    Bitmap bitmap;
};

struct FontCharacter : Character {
    FontCharacter() : Character(Kind::Font) {}
    double emSize = 1024; // glyph units a text height covers
    std::vector<CompiledShape> glyphs;
    std::vector<uint16_t> codes; // character code of each glyph
    bool hasLayout = false;
    double ascent = 0, descent = 0, leading = 0; // in glyph units
    std::vector<double> advances;                // in glyph units
    std::map<uint32_t, size_t> glyphOfCode;
    std::string name;
    bool bold = false, italic = false;
    // False when no glyph has a shape: the text is drawn with the system's fonts.
    bool HasOutlines() const;
};

struct GlyphEntry {
    uint32_t index = 0;
    int32_t advance = 0;
};

struct TextRun {
    uint16_t fontId = 0;
    Rgba color;
    double x = 0, y = 0, height = 0;
    std::vector<GlyphEntry> glyphs;
};

struct TextCharacter : Character {
    TextCharacter() : Character(Kind::Text) {}
    Rect bounds;
    Matrix matrix;
    std::vector<TextRun> runs;
};

struct EditTextCharacter : Character {
    EditTextCharacter() : Character(Kind::EditText) {}
    Rect bounds;
    bool wordWrap = false, multiline = false, password = false, border = false, html = false,
         useOutlines = false, hasFont = false, readOnly = false, noSelect = false, autoSize = false;
    uint16_t fontId = 0, height = 240;
    Rgba color{0, 0, 0, 255};
    int align = 0; // 0 left, 1 right, 2 centre, 3 justify
    double leftMargin = 0, rightMargin = 0, indent = 0, leading = 0;
    uint16_t maxLength = 0; // 0: any
    std::string variable;   // the script variable the text shows
    std::string text;       // plain text or markup, as `html` says
};

struct SpriteCharacter : Character {
    SpriteCharacter() : Character(Kind::Sprite) {}
    Timeline timeline;
};

class Movie {
public:
    Movie() = default;
    ~Movie();
    Movie(const Movie&) = delete;
    Movie& operator=(const Movie&) = delete;

    // MP3 sounds are decoded by a thread of their own started by Load, and
    // by whoever needs one first; shapes are compiled when first drawn.
    // Off (before Load), Load does all of it itself.
    void SetDeferredDecoding(bool on) { deferred_ = on; }
    // Reads a whole file; false (and a log line) when it is not a usable file.
    bool Load(const uint8_t* data, size_t size, const LogFunction& log);

    int Version() const { return version_; }
    // The movie's length in bytes, uncompressed: its header's, or what the
    // file holds when that is less.
    size_t Bytes() const { return bytes_; }
    // Set when Load failed because the file's scripts are of the later
    // format (DoABC, or the flag in FileAttributes), which is not played.
    bool NeedsLaterScripts() const { return laterScripts_; }
    Rect StageRect() const { return stage_; }
    double FrameRate() const { return frameRate_; }
    int DeclaredFrameCount() const { return declaredFrames_; }
    // The file stops before its end: no End tag closes the main timeline and
    // the header claims more frames than it holds (a download cut off).
    bool CutShort() const { return cutShort_; }
    // What the ScriptLimits tag sets: the depth of nested script calls and
    // the seconds scripts may run at a stretch; 0 where the file sets none.
    int ScriptDepthLimit() const { return scriptDepthLimit_; }
    int ScriptTimeout() const { return scriptTimeout_; }
    Rgba Background() const { return background_; }
    const Timeline& Main() const { return main_; }
    // Where the movie was read from, as scripts read it in `_url`; empty when unknown.
    void SetUrl(std::string url) { url_ = std::move(url); }
    const std::string& Url() const { return url_; }
    // An embedded font with glyphs of that name, of that style when the
    // movie has one; 0 when none.
    uint16_t FontNamed(const std::string& name, bool bold, bool italic) const;
    // The character exported under a name (ExportAssets), or 0.
    uint16_t Exported(const std::string& name) const;
    // Where the movie's problems are reported (also while it plays).
    const LogFunction& Log() const { return log_; }
    const Character* Find(uint16_t id) const
    {
        auto it = dictionary_.find(id);
        return it == dictionary_.end() ? nullptr : it->second.get();
    }
    // The sound character `id`, decoded; null (and a log line, once) when
    // it is none or its data decodes to nothing.
    const SoundCharacter* FindSound(uint16_t id) const;
    // Whether the timeline's stream sound is there and decoded (a log
    // line, once, when its data decodes to nothing).
    bool StreamReady(const Timeline& timeline) const;

private:
    friend struct ShapeCharacter; // notes its broken records
    void ReadTags(const uint8_t* data, size_t size, Timeline& timeline, int nesting);
    void ReadTag(int code, const uint8_t* body, size_t length, Timeline& timeline, int nesting);
    void Define(uint16_t id, std::unique_ptr<Character> c);
    std::shared_ptr<const SoundCharacter> Shaped(uint16_t soundId, const SoundShaping& shaping) const;
    void Note(const std::string& line) const;
    void DecodeSounds();
    void Skipped(int code);

    LogFunction log_;
    std::set<int> skippedKinds_;
    mutable std::set<std::string> notes_;
    bool deferred_ = true;
    std::vector<const SoundCharacter*> pendingSounds_;
    std::vector<std::shared_ptr<const SoundCharacter>> pendingStreams_;
    std::atomic<bool> stopDecoding_{false};
    std::thread decoder_;
    int version_ = 0;
    size_t bytes_ = 0;
    bool laterScripts_ = false;
    Rect stage_;
    double frameRate_ = 12;
    int declaredFrames_ = 0;
    bool mainEnded_ = false; // the main timeline's End tag was read
    bool cutShort_ = false;
    int scriptDepthLimit_ = 0;
    int scriptTimeout_ = 0;
    Rgba background_{255, 255, 255, 255};
    bool backgroundSet_ = false;
    std::string url_;
    Timeline main_;
    std::map<uint16_t, std::unique_ptr<Character>> dictionary_;
    std::map<std::string, uint16_t> exports_;
    std::vector<uint8_t> jpegTables_;
    int64_t bitmapPixels_ = 0;
    int64_t soundSamples_ = 0;
    // A stream sound while its timeline is read.
    struct StreamBuild {
        int format = -1, rate = 0, channels = 1;
        bool wide = true;
        std::vector<uint8_t> mp3;
        std::vector<int16_t> samples;
        int firstFrame = -1;
    };
    void FinishStream(Timeline& timeline, StreamBuild& build);
    std::map<const Timeline*, StreamBuild> streams_;
};

} // namespace swf
