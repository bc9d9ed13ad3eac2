/*
 * Reads a movie's video stream headers and frames, decides which frames are key frames by parsing
 * each codec's frame header, and decodes frames with libavcodec into premultiplied ARGB pictures
 * that cairo draws over the stream's box. ReadVideoStream and AddVideoFrame build the
 * VideoCharacter while the movie loads. DrawVideo makes one VideoDecoder per placement on first
 * draw. Show picks where to start decoding and feeds frames to Decode, which keeps the last good
 * libav frame. Convert turns that frame into pixels only when Show is asked for a picture after a
 * new good frame. Tinted caches the colour-transformed copy until the picture or transform
 * changes.
 */
#include "swf/Video.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include <cairo.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include "swf/BitReader.h"
#include "swf/Bitmap.h"
#include "swf/Pixels.h"

namespace swf {

namespace videoimpl {

// Frames may be a little larger than the stream's header says (coded sizes
// round up to 16-pixel blocks), never more.
constexpr int kBufferMargin = 512;

// Big-endian bit reader over a frame's first bytes; reads past the end give 0
// and set `overrun`.
struct FrameBits {
    const uint8_t* data;
    size_t size;
    size_t bit = 0;
    bool overrun = false;
    // Bits come most significant first. On overrun the whole read gives 0, not the bits gathered
    // so far, and `bit` stops advancing, so every later read overruns too.
    uint32_t Take(unsigned n)
    {
        uint32_t v = 0;
        for (unsigned i = 0; i < n; ++i, ++bit) {
            if (bit / 8 >= size) {
                overrun = true;
                return 0;
            }
            v = (v << 1) | ((data[bit / 8] >> (7 - bit % 8)) & 1);
        }
        return v;
    }
};

bool H263Key(const uint8_t* d, size_t n)
{
    FrameBits b{d, n};
    // The 17-bit picture start code must read exactly 1.
    if (b.Take(17) != 1)
        return false;
    b.Take(5 + 8); // version, temporal reference
    // Size code 0 carries 8-bit width and height, code 1 carries 16-bit ones, and other codes name
    // fixed sizes with no extra bits.
    const uint32_t size = b.Take(3);
    if (size == 0)
        b.Take(16);
    else if (size == 1)
        b.Take(32);
    // The 2-bit picture type must be 0, and the whole header must fit in the data.
    return b.Take(2) == 0 && !b.overrun;
}

// A screen video frame is a key frame when every block carries data of its
// own.
bool ScreenKey(const uint8_t* d, size_t n, bool version2)
{
    FrameBits b{d, n};
    // A 4-bit block size field v means (v+1)*16 pixels, so 0 gives 16 and 15 gives 256.
    const uint32_t blockW = (b.Take(4) + 1) * 16, imageW = b.Take(12);
    const uint32_t blockH = (b.Take(4) + 1) * 16, imageH = b.Take(12);
    if (b.overrun || imageW == 0 || imageH == 0)
        return false;
    if (version2) {
        // Version 2 skips 6 bits and 1 bit before the palette flag; the header then ends on a byte
        // boundary.
        b.Take(6);
        b.Take(1);
        if (b.Take(1)) // a palette: its layout is not walked here
            return false;
    }
    // Ceiling division per axis: a 100x50 image with 32-pixel blocks has 4*2 = 8 blocks.
    const size_t blocks = static_cast<size_t>((imageW + blockW - 1) / blockW) * ((imageH + blockH - 1) / blockH);
    size_t pos = b.bit / 8;
    for (size_t i = 0; i < blocks; ++i) {
        if (pos + 2 > n)
            return false;
        // Each block starts with a 16-bit big-endian data size; 0 means the block is left as
        // before, so the frame is not a key frame.
        const size_t size = static_cast<size_t>(d[pos]) << 8 | d[pos + 1];
        if (size == 0)
            return false;
        // Version 2 blocks may be differences from, or primed by, the
        // previous frame's block.
        if (version2 && (pos + 2 >= n || (d[pos + 2] & 0x05) != 0))
            return false;
        // Skips the size field and the block's data to reach the next block.
        pos += 2 + size;
    }
    return true;
}

bool IsKeyFrame(uint8_t codec, const std::vector<uint8_t>& f)
{
    switch (codec) {
    case kVideoH263:
        return H263Key(f.data(), f.size());
    case kVideoScreen:
    case kVideoScreen2:
        return ScreenKey(f.data(), f.size(), codec == kVideoScreen2);
    case kVideoVp6:
        // VP6 takes a clear top bit of the first byte as a key frame.
        return !f.empty() && (f[0] & 0x80) == 0;
    case kVideoVp6Alpha: // after the offset to the alpha data
        // The first three bytes hold the alpha offset, so the frame's own header byte is at index
        // 3.
        return f.size() > 3 && (f[3] & 0x80) == 0;
    default:
        return false;
    }
}

AVCodecID CodecId(uint8_t codec)
{
    switch (codec) {
    case kVideoH263: return AV_CODEC_ID_FLV1;
    case kVideoScreen: return AV_CODEC_ID_FLASHSV;
    case kVideoVp6: return AV_CODEC_ID_VP6F;
    case kVideoVp6Alpha: return AV_CODEC_ID_VP6A;
    case kVideoScreen2: return AV_CODEC_ID_FLASHSV2;
    default: return AV_CODEC_ID_NONE;
    }
}

// Rounds up to a 16-pixel block and allows one more block: 100 gives 112 + 16 = 128.
int FrameSideLimit(int side) { return (side + 15) / 16 * 16 + 16; }

} // namespace videoimpl

using namespace videoimpl;

std::unique_ptr<VideoCharacter> ReadVideoStream(BitReader& in, uint16_t id, std::string& reason)
{
    auto v = std::make_unique<VideoCharacter>();
    v->id = id;
    v->frameCount = in.U16();
    v->width = in.U16();
    v->height = in.U16();
    const uint8_t flags = in.U8();
    // Bits 1 to 3 of the flags byte hold deblocking; bit 0 holds smoothing.
    v->deblocking = (flags >> 1) & 0x07;
    v->smoothing = (flags & 0x01) != 0;
    v->codec = in.U8();
    // An unknown codec is rejected before the size is checked, so its reason wins.
    if (CodecId(v->codec) == AV_CODEC_ID_NONE) {
        reason = "unknown codec " + std::to_string(v->codec);
        return nullptr;
    }
    if (!BitmapSizeAllowed(v->width, v->height)) {
        reason = "size " + std::to_string(v->width) + "x" + std::to_string(v->height) + " out of bounds";
        return nullptr;
    }
    return v;
}

void AddVideoFrame(VideoCharacter& stream, BitReader& in)
{
    const uint16_t number = in.U16();
    // Duplicate frame numbers are ignored here, before any bytes are copied.
    if (stream.frames.count(number))
        return;
    VideoFrameData& f = stream.frames[number];
    // The rest of the tag body is the frame; its key flag is worked out once, here.
    f.bytes.assign(in.Current(), in.Current() + in.Remaining());
    f.key = IsKeyFrame(stream.codec, f.bytes);
}

// Owns the libav objects. Any of them may still be null when the constructor stopped early.
struct VideoDecoder::Codec {
    AVCodecContext* context = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr; // scratch for each decode
    AVFrame* good = nullptr;  // the last good picture
    SwsContext* scaler = nullptr;
    // Only set when avcodec_open2 succeeded; Show checks it before touching the context.
    bool usable = false;
    ~Codec()
    {
        sws_freeContext(scaler);
        av_frame_free(&good);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
    }
};

VideoDecoder::VideoDecoder(const VideoCharacter& stream) : stream_(stream), codec_(std::make_unique<Codec>())
{
    // The library's own messages would repeat for every broken frame; the
    // player reports problems once per stream itself.
    static std::once_flag quiet;
    // The log level is process-wide, so it is set only once.
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    const AVCodec* codec = avcodec_find_decoder(CodecId(stream.codec));
    if (!codec)
        return;
    Codec& c = *codec_;
    c.context = avcodec_alloc_context3(codec);
    c.packet = av_packet_alloc();
    c.frame = av_frame_alloc();
    c.good = av_frame_alloc();
    if (!c.context || !c.packet || !c.frame || !c.good)
        return;
    const int limitW = FrameSideLimit(stream.width), limitH = FrameSideLimit(stream.height);
    // The library applies this cap to its padded work buffers too, hence
    // the margin; the frames themselves are checked against the limit.
    c.context->max_pixels = static_cast<int64_t>(limitW + kBufferMargin) * (limitH + kBufferMargin);
    c.context->width = stream.width;
    c.context->height = stream.height;
    c.context->thread_count = 1;
    // Makes small bitstream errors fail the decode, and the cleared flag keeps corrupt frames from
    // being output; both feed the checks in Decode.
    c.context->err_recognition = AV_EF_EXPLODE;
    c.context->flags &= ~AV_CODEC_FLAG_OUTPUT_CORRUPT;
    // Deblocking 1 means off, so the loop filter is skipped; other values leave the codec's
    // default.
    if (stream.deblocking == 1)
        c.context->skip_loop_filter = AVDISCARD_ALL;
    c.usable = avcodec_open2(c.context, codec, nullptr) == 0;
}

VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Decode(const VideoFrameData& data)
{
    Codec& c = *codec_;
    // Empty frames are refused; the size cap keeps the int length plus libav's padding from
    // overflowing.
    if (data.bytes.empty() || data.bytes.size() > static_cast<size_t>(INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE))
        return false;
    av_packet_unref(c.packet);
    if (av_new_packet(c.packet, static_cast<int>(data.bytes.size())) < 0)
        return false;
    std::memcpy(c.packet->data, data.bytes.data(), data.bytes.size());
    // Passes on the key flag worked out by AddVideoFrame.
    if (data.key)
        c.packet->flags |= AV_PKT_FLAG_KEY;
    if (avcodec_send_packet(c.context, c.packet) < 0)
        return false;
    av_frame_unref(c.frame);
    // One packet in must give one frame out; a codec that holds the frame back counts as failure.
    if (avcodec_receive_frame(c.context, c.frame) < 0)
        return false;
    const int limitW = FrameSideLimit(stream_.width), limitH = FrameSideLimit(stream_.height);
    // An oversized or flagged frame is refused and `good` keeps the previous picture.
    if (c.frame->width <= 0 || c.frame->height <= 0 || c.frame->width > limitW || c.frame->height > limitH ||
        c.frame->decode_error_flags != 0 || (c.frame->flags & AV_FRAME_FLAG_CORRUPT))
        return false;
    av_frame_unref(c.good);
    av_frame_move_ref(c.good, c.frame);
    // Marks the pixels stale so the next Show converts this frame.
    converted_ = false;
    return true;
}

void VideoDecoder::Convert()
{
    Codec& c = *codec_;
    // Set first, so a failed conversion is not retried until another frame decodes; picture_ then
    // keeps the older pixels.
    converted_ = true;
    const AVFrame* f = c.good;
    // A frame larger than the stream is cut to it; a smaller one is stretched.
    const int w = std::min(f->width, stream_.width), h = std::min(f->height, stream_.height);
    if (w <= 0 || h <= 0)
        return;
    // Source and destination sizes are equal, so this only converts the pixel format. The cached
    // context is reused while the parameters stay the same.
    c.scaler = sws_getCachedContext(c.scaler, w, h, static_cast<AVPixelFormat>(f->format), w, h, AV_PIX_FMT_BGRA,
                                    SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    if (!c.scaler)
        return;
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(pixels.data()), nullptr, nullptr, nullptr};
    int dstStride[4] = {w * 4, 0, 0, 0};
    if (sws_scale(c.scaler, f->data, f->linesize, 0, h, dst, dstStride) != h)
        return;
    // BGRA bytes are ARGB words on this (little-endian) machine; the
    // rasteriser wants them premultiplied.
    for (uint32_t& p : pixels)
        p = Premultiplied(Rgba{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                              static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 24)});
    picture_.width = w;
    picture_.height = h;
    picture_.pixels = std::move(pixels);
    hasPicture_ = true;
    // The tinted copy no longer matches the new pixels.
    tintCurrent_ = false;
}

const VideoPicture* VideoDecoder::Show(int frame, std::string& problem)
{
    Codec& c = *codec_;
    if (!c.usable) {
        problem = "no decoder for codec " + std::to_string(stream_.codec);
        return nullptr;
    }
    // Frame numbers are 16-bit, so requests are clamped to 0..65535.
    const uint16_t target = static_cast<uint16_t>(std::clamp(frame, 0, 65535));
    // Repeating the last request decodes nothing; only a pending conversion runs.
    if (target != last_) {
        const auto end = stream_.frames.upper_bound(target);
        // The nearest key frame at or before the target (the first frame
        // when there is none).
        auto key = end;
        // With frames {0 key, 1, 2, 3 key, 4} and target 4, this stops with prev(key) at 3. If no
        // key frame is found it stops at begin.
        while (key != stream_.frames.begin() && !std::prev(key)->second.key)
            --key;
        key = key == stream_.frames.begin() ? key : std::prev(key);
        auto start = key;
        // Goes on from the frame after last_ when moving forward and no key frame lies past last_.
        // With last_ 1 and target 4, key 3 is past 1, so decoding restarts at 3.
        if (last_ >= 0 && target > last_ && (key == end || key->first <= last_)) {
            start = stream_.frames.upper_bound(static_cast<uint16_t>(last_));
        } else {
            // Restarting drops the decoder's reference frames, which the earlier frames fed.
            avcodec_flush_buffers(c.context);
        }
        // Only the first failure is reported; decoding goes on so later frames can still give a
        // good picture.
        for (auto it = start; it != end; ++it)
            if (!Decode(it->second) && problem.empty())
                problem = "frame " + std::to_string(it->first) + " not decoded";
        if (!stream_.frames.count(target) && problem.empty())
            problem = "frame " + std::to_string(target) + " missing";
        // Recorded even after failures, so the same request is not decoded again.
        last_ = target;
    }
    if (!converted_)
        Convert();
    return hasPicture_ ? &picture_ : nullptr;
}

const VideoPicture* VideoDecoder::Tinted(const ColorTransform& color)
{
    if (!hasPicture_)
        return nullptr;
    // Recomputed only when Convert made new pixels or the transform differs.
    if (!tintCurrent_ || !(tint_ == color)) {
        tinted_.width = picture_.width;
        tinted_.height = picture_.height;
        tinted_.pixels.resize(picture_.pixels.size());
        TintPixels(picture_.pixels.data(), picture_.pixels.size(), color, tinted_.pixels.data());
        tint_ = color;
        tintCurrent_ = true;
    }
    return &tinted_;
}

void DrawVideo(cairo_t* cr, const VideoCharacter& stream, std::shared_ptr<VideoDecoder>& decoder, int frame,
               const Matrix& m, const ColorTransform& color, bool mask, const LogFunction& log,
               std::set<uint16_t>& reported)
{
    if (!m.Usable() || stream.width <= 0 || stream.height <= 0)
        return;
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    // A mask needs only the covered area: the box is filled opaque without decoding.
    if (mask) {
        cairo_set_matrix(cr, &cm);
        cairo_rectangle(cr, 0, 0, stream.width * 20.0, stream.height * 20.0);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_fill(cr);
        // The context's matrix is reset after each fill.
        cairo_identity_matrix(cr);
        return;
    }
    if (!decoder)
        decoder = std::make_shared<VideoDecoder>(stream);
    std::string problem;
    const VideoPicture* picture = decoder->Show(frame, problem);
    // `reported` keys on the stream id, so any problem of a stream is logged at most once.
    if (!problem.empty() && log && reported.insert(stream.id).second)
        log("SWF: video " + std::to_string(stream.id) + ": " + problem + "; the last good picture stays");
    if (picture && !color.IsIdentity())
        picture = decoder->Tinted(color);
    if (!picture)
        return;
    // The surface uses the picture's own buffer, which must stay unchanged until the surface is
    // destroyed below.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(picture->pixels.data())), CAIRO_FORMAT_ARGB32,
        picture->width, picture->height, picture->width * 4);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    // Picture pixels over the stream's box, in twips.
    cairo_matrix_t pm;
    // Maps twips to picture pixels: a 160-pixel-wide picture over a 160-pixel stream gives
    // 160/3200 = 0.05 pixels per twip. A smaller picture is thereby stretched over the box.
    cairo_matrix_init_scale(&pm, picture->width / (stream.width * 20.0), picture->height / (stream.height * 20.0));
    cairo_pattern_set_matrix(pattern, &pm);
    // PAD repeats edge pixels, so filtering at the box's edges does not fade to transparent.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, stream.smoothing ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    cairo_set_matrix(cr, &cm);
    cairo_rectangle(cr, 0, 0, stream.width * 20.0, stream.height * 20.0);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_identity_matrix(cr);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(surface);
}

} // namespace swf
