/*
 * Builds test pictures as straight ARGB and turns them into codec packets with the codec library's
 * encoders. Quadrants and Bar make the pictures. EncodeFrames converts each picture to the
 * encoder's pixel format, sends the frames in order, and collects every packet with its key flag
 * into Encoded. A missing encoder leaves Encoded empty with failed unset, while a step the library
 * rejects sets failed, so callers check both.
 */
#pragma once
// Video frames made with the codec library's own encoders, for tests and
// benchmarks of the player's video.

#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include "tests/swf/SwfTestSupport.h"

namespace swfvideotest {

using swftest::Bytes;

// Straight ARGB, rows top-down.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    // Row-major index; x and y are not checked and must lie inside the picture.
    uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

constexpr int kW = 64, kH = 48;

// Splits at w/2 and h/2. For an odd size the extra column or row goes right or down: w = 5 puts x
// = 0..1 on the left and x = 2..4 on the right.
inline Picture Quadrants(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, int w = kW, int h = kH)
{
    Picture p{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.argb[static_cast<size_t>(y) * w + x] = y < h / 2 ? (x < w / 2 ? tl : tr) : (x < w / 2 ? bl : br);
    return p;
}

// A bar `at` pixels from the left on grey: frames that differ a little.
inline Picture Bar(int at, int width)
{
    // The height is always kH; only the width follows the argument.
    Picture p = Quadrants(0xFF808080, 0xFF808080, 0xFF808080, 0xFF808080, width);
    // The bar is 8 pixels wide and is cut off at the right edge of the picture.
    for (int y = 0; y < kH; ++y)
        for (int x = at; x < std::min(width, at + 8); ++x)
            p.argb[static_cast<size_t>(y) * width + x] = 0xFFE02020;
    return p;
}

// Clamps to 0..255 and then rounds to nearest, so -3 gives 0 and 127.5 gives 128.
inline uint8_t Clamp(double v) { return static_cast<uint8_t>(std::lround(std::min(255.0, std::max(0.0, v)))); }

struct Encoded {
    // packets and keys run in parallel, with one key flag per packet in output order.
    std::vector<Bytes> packets;
    std::vector<bool> keys;
    bool failed = false; // the encoder refused a step
};

// No packets when this build of the library has no such encoder.
inline Encoded EncodeFrames(AVCodecID id, const std::vector<Picture>& pictures, int gop)
{
    Encoded out;
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec || pictures.empty())
        return out;
    const int w = pictures[0].width, h = pictures[0].height;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    c->width = w;
    c->height = h;
    c->time_base = AVRational{1, 12};
    c->framerate = AVRational{12, 1};
    // FLV1 takes planar YUV 4:2:0; the other codecs used here are given packed BGR24.
    c->pix_fmt = id == AV_CODEC_ID_FLV1 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_BGR24;
    c->gop_size = gop;
    // With no B-frames the encoder does not reorder, so packets come out in the order the frames
    // went in.
    c->max_b_frames = 0;
    // A fixed quality scale of 2, rather than a bit rate, keeps the coded pictures close to the
    // input.
    c->flags |= AV_CODEC_FLAG_QSCALE;
    c->global_quality = FF_QP2LAMBDA * 2;
    out.failed = avcodec_open2(c, codec, nullptr) != 0;
    AVFrame* f = av_frame_alloc();
    f->format = c->pix_fmt;
    f->width = w;
    f->height = h;
    // The short-circuit keeps an earlier open failure and skips allocating buffers after it.
    out.failed = out.failed || av_frame_get_buffer(f, 0) != 0;
    AVPacket* pkt = av_packet_alloc();
    const auto drain = [&]() {
        while (avcodec_receive_packet(c, pkt) == 0) {
            out.packets.emplace_back(pkt->data, pkt->data + pkt->size);
            out.keys.push_back((pkt->flags & AV_PKT_FLAG_KEY) != 0);
            av_packet_unref(pkt);
        }
    };
    for (size_t i = 0; !out.failed && i < pictures.size(); ++i) {
        // The encoder may still hold the previous frame's buffer, so the frame must be made
        // writable before it is overwritten.
        if (av_frame_make_writable(f) != 0) {
            out.failed = true;
            break;
        }
        const Picture& p = pictures[i];
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t v = p.At(x, y);
                const double r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
                if (c->pix_fmt == AV_PIX_FMT_BGR24) {
                    uint8_t* d = f->data[0] + y * f->linesize[0] + x * 3;
                    d[0] = static_cast<uint8_t>(b);
                    d[1] = static_cast<uint8_t>(g);
                    d[2] = static_cast<uint8_t>(r);
                    continue;
                }
                // BT.601 studio range: luma is written for every pixel, and chroma is taken from
                // the top-left pixel of each 2x2 block rather than averaged. White (255, 255, 255)
                // gives luma 16 + 219 = 235 and both chroma values 128.
                f->data[0][y * f->linesize[0] + x] = Clamp(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255);
                if (x % 2 == 0 && y % 2 == 0) {
                    f->data[1][y / 2 * f->linesize[1] + x / 2] = Clamp(128 + (-37.797 * r - 74.203 * g + 112 * b) / 255);
                    f->data[2][y / 2 * f->linesize[2] + x / 2] = Clamp(128 + (112 * r - 93.786 * g - 18.214 * b) / 255);
                }
            }
        // pts counts frames in the 1/12 s time base set above.
        f->pts = static_cast<int64_t>(i);
        f->quality = c->global_quality;
        out.failed = avcodec_send_frame(c, f) != 0;
        drain();
    }
    // A null frame flushes the encoder, so the last drain collects any packets it still held.
    avcodec_send_frame(c, nullptr);
    drain();
    av_packet_free(&pkt);
    av_frame_free(&f);
    avcodec_free_context(&c);
    return out;
}

} // namespace swfvideotest
