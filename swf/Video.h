#pragma once
// Video streams embedded in movies: the stream's header and frames as the
// file stores them, and the decoder each placed stream gets (libavcodec).

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "swf/Movie.h"

typedef struct _cairo cairo_t;

namespace swf {

class BitReader;

// Codec ids of the stream header.
enum VideoCodec : uint8_t {
    kVideoH263 = 2,
    kVideoScreen = 3,
    kVideoVp6 = 4,
    kVideoVp6Alpha = 5,
    kVideoScreen2 = 6,
};

struct VideoFrameData {
    std::vector<uint8_t> bytes;
    bool key = false; // decodes without the frames before it
};

struct VideoCharacter : Character {
    VideoCharacter() : Character(Kind::Video) {}
    uint16_t id = 0;
    int frameCount = 0;
    int width = 0, height = 0; // pixels; the picture is drawn over this box
    uint8_t deblocking = 0;    // 0: as each frame says, 1: off, 2 and up: on
    bool smoothing = false;
    uint8_t codec = 0;
    std::map<uint16_t, VideoFrameData> frames; // by frame number
};

// DefineVideoStream's body after the character id. Null, with the reason,
// for a stream that cannot be shown (unknown codec, size out of bounds).
std::unique_ptr<VideoCharacter> ReadVideoStream(BitReader& in, uint16_t id, std::string& reason);

// VideoFrame's body after the stream id. A frame number seen before keeps
// its first data.
void AddVideoFrame(VideoCharacter& stream, BitReader& in);

// Decoded picture: premultiplied ARGB, rows top-down, at most the stream's size.
struct VideoPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// One placed stream's decoder state: made when the placement is first drawn.
class VideoDecoder {
public:
    explicit VideoDecoder(const VideoCharacter& stream);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // The picture for frame `frame`: decoding goes on from the last decoded
    // frame, or from the nearest key frame at or before `frame` when that is
    // closer or the request goes back. A missing or undecodable frame keeps
    // the last good picture and sets `problem` to its description.
    // Null while there has never been a good picture.
    const VideoPicture* Show(int frame, std::string& problem);
    // The picture Show gave last with `color` applied; made again only when
    // the picture or the transform changed. Null while there is no picture.
    const VideoPicture* Tinted(const ColorTransform& color);

private:
    struct Codec;
    bool Decode(const VideoFrameData& data);
    void Convert();

    const VideoCharacter& stream_;
    std::unique_ptr<Codec> codec_;
    int last_ = -1;         // the last frame given to the decoder
    bool converted_ = true; // picture_ matches the decoder's last good frame
    VideoPicture picture_;
    bool hasPicture_ = false;
    VideoPicture tinted_;
    ColorTransform tint_;
    bool tintCurrent_ = false; // tinted_ is picture_ under tint_
};

// Draws a placed stream's current picture (decoder made on first use) with
// the placement's matrix (twips to device) and colour transform. Problems
// are logged once per stream: `reported` holds the streams already named.
void DrawVideo(cairo_t* cr, const VideoCharacter& stream, std::shared_ptr<VideoDecoder>& decoder, int frame,
               const Matrix& m, const ColorTransform& color, bool mask, const LogFunction& log,
               std::set<uint16_t>& reported);

} // namespace swf
