#pragma once
// Small Ogg Theora files written with libtheora's encoder: frames of flat
// Y'CbCr colours (or drawn by a callback), a picture region anywhere inside
// the coded frame, duplicate frames, frame times left out, and optionally a
// second logical stream that is not video. Used by the sample data tool and by the tests.

#include <theora/theoraenc.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace moviefile {

struct YCbCr {
    uint8_t y, cb, cr;
};

// The planes of one coded frame, to be filled by a drawing callback.
struct MoviePlanes {
    th_ycbcr_buffer& planes;
    int frameIndex;
};

struct MovieFrame {
    YCbCr colour;
    int duplicates = 0;  // copies that follow, coded as duplicate frames
    // Frame times left out before this frame: its granule position, and
    // every later one, jumps by that many frames.
    int skippedBefore = 0;
};

struct MovieSpec {
    int frameWidth = 80;  // coded size, multiples of 16
    int frameHeight = 48;
    int picWidth = 72;
    int picHeight = 40;
    int picX = 4;
    int picY = 4;
    unsigned fpsNumerator = 10;
    unsigned fpsDenominator = 1;
    th_pixel_fmt format = TH_PF_420;
    std::vector<MovieFrame> frames;
    // A square of this many picture pixels at the picture's top-left
    // corner in another colour; 0 for none.
    int cornerSize = 0;
    YCbCr cornerColour{0, 0, 0};
    // Draws a whole frame in place of the flat colours when set.
    std::function<void(MoviePlanes&)> draw;
    // Every video packet on a page of its own.
    bool pagePerPacket = false;
    // A stream that is not video, with a lower serial number, interleaved
    // page by page with the video.
    bool otherStream = false;
    int quality = 63;
};

namespace movie_detail {

constexpr int kGranuleShift = 6;

inline void AppendPage(std::string& out, const ogg_page& page)
{
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

// Writes every page the stream holds; with flush also a partial one.
inline void TakePages(ogg_stream_state& stream, std::string& out, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
        AppendPage(out, page);
}

// The granule position of a packet the encoder numbered without gaps, moved
// on by the frame times left out before its frame and its keyframe.
// skipped[n] counts those before coded frame n.
inline ogg_int64_t SkipGranule(th_enc_ctx* encoder, ogg_int64_t granule, const std::vector<int>& skipped, int shift)
{
    if (granule < 0)
        return granule;
    const ogg_int64_t frame = th_granule_frame(encoder, granule);
    const ogg_int64_t sinceKeyframe = granule & ((ogg_int64_t(1) << shift) - 1);
    const ogg_int64_t keyframe = frame - sinceKeyframe;
    auto skippedAt = [&](ogg_int64_t n) {
        return n >= 0 && n < static_cast<ogg_int64_t>(skipped.size()) ? skipped[static_cast<size_t>(n)] : 0;
    };
    return granule + (static_cast<ogg_int64_t>(skippedAt(keyframe)) << shift) + skippedAt(frame) - skippedAt(keyframe);
}

inline void FillPlane(th_img_plane& plane, int x0, int y0, int w, int h, uint8_t value)
{
    for (int y = y0; y < y0 + h && y < plane.height; ++y)
        for (int x = x0; x < x0 + w && x < plane.width; ++x)
            plane.data[y * plane.stride + x] = value;
}

}  // namespace movie_detail

// The file's bytes; empty when the encoder refuses the settings.
inline std::string EncodeMovie(const MovieSpec& spec)
{
    using namespace movie_detail;
    th_info info;
    th_info_init(&info);
    info.frame_width = static_cast<ogg_uint32_t>(spec.frameWidth);
    info.frame_height = static_cast<ogg_uint32_t>(spec.frameHeight);
    info.pic_width = static_cast<ogg_uint32_t>(spec.picWidth);
    info.pic_height = static_cast<ogg_uint32_t>(spec.picHeight);
    info.pic_x = static_cast<ogg_uint32_t>(spec.picX);
    info.pic_y = static_cast<ogg_uint32_t>(spec.picY);
    info.fps_numerator = spec.fpsNumerator;
    info.fps_denominator = spec.fpsDenominator;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = spec.format;
    info.target_bitrate = 0;
    info.quality = spec.quality;
    info.keyframe_granule_shift = movie_detail::kGranuleShift;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    if (!encoder)
        return std::string();

    const int videoSerial = 1001, otherSerial = 7;
    ogg_stream_state video, other;
    ogg_stream_init(&video, videoSerial);
    ogg_stream_init(&other, otherSerial);
    std::string out;
    ogg_int64_t otherPacketNo = 0;
    auto otherPacket = [&](bool first, bool last) {
        std::string bytes = first ? std::string("\x01notvideo", 9) : std::string(40, static_cast<char>(0x55));
        ogg_packet packet{};
        packet.packet = reinterpret_cast<unsigned char*>(&bytes[0]);
        packet.bytes = static_cast<long>(bytes.size());
        packet.b_o_s = first;
        packet.e_o_s = last;
        packet.granulepos = otherPacketNo;
        packet.packetno = otherPacketNo++;
        ogg_stream_packetin(&other, &packet);
        TakePages(other, out, true);
    };
    if (spec.otherStream)
        otherPacket(true, false);

    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    bool first = true;
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&video, &packet);
        if (first)
            TakePages(video, out, true);  // the first header alone on its page
        first = false;
    }
    TakePages(video, out, true);  // video data starts on a new page
    th_comment_clear(&comment);

    const int chromaWidth = spec.format == TH_PF_444 ? spec.frameWidth : spec.frameWidth / 2;
    const int chromaHeight = spec.format == TH_PF_420 ? spec.frameHeight / 2 : spec.frameHeight;
    std::vector<uint8_t> luma(static_cast<size_t>(spec.frameWidth) * spec.frameHeight);
    std::vector<uint8_t> cb(static_cast<size_t>(chromaWidth) * chromaHeight);
    std::vector<uint8_t> cr(cb.size());
    th_ycbcr_buffer planes;
    planes[0] = {spec.frameWidth, spec.frameHeight, spec.frameWidth, luma.data()};
    planes[1] = {chromaWidth, chromaHeight, chromaWidth, cb.data()};
    planes[2] = {chromaWidth, chromaHeight, chromaWidth, cr.data()};
    const int xShift = chromaWidth == spec.frameWidth ? 0 : 1;
    const int yShift = chromaHeight == spec.frameHeight ? 0 : 1;

    std::vector<int> skipped;  // per coded frame, duplicates included
    bool failed = false;
    for (size_t i = 0; i < spec.frames.size(); ++i) {
        const MovieFrame& frame = spec.frames[i];
        const int skippedSoFar = (skipped.empty() ? 0 : skipped.back()) + frame.skippedBefore;
        skipped.insert(skipped.end(), static_cast<size_t>(frame.duplicates) + 1, skippedSoFar);
        if (spec.draw) {
            MoviePlanes target{planes, static_cast<int>(i)};
            spec.draw(target);
        } else {
            auto fill = [&](int x0, int y0, int w, int h, YCbCr colour) {
                FillPlane(planes[0], x0, y0, w, h, colour.y);
                FillPlane(planes[1], x0 >> xShift, y0 >> yShift, w >> xShift, h >> yShift, colour.cb);
                FillPlane(planes[2], x0 >> xShift, y0 >> yShift, w >> xShift, h >> yShift, colour.cr);
            };
            fill(0, 0, spec.frameWidth, spec.frameHeight, frame.colour);
            if (spec.cornerSize > 0)
                fill(spec.picX, spec.picY, spec.cornerSize, spec.cornerSize, spec.cornerColour);
        }
        if (frame.duplicates > 0) {
            int duplicates = frame.duplicates;
            th_encode_ctl(encoder, TH_ENCCTL_SET_DUP_COUNT, &duplicates, sizeof(duplicates));
        }
        if (th_encode_ycbcr_in(encoder, planes) != 0) {
            failed = true;
            break;
        }
        const bool last = i + 1 == spec.frames.size();
        while (th_encode_packetout(encoder, last, &packet) > 0) {
            packet.granulepos = SkipGranule(encoder, packet.granulepos, skipped, kGranuleShift);
            ogg_stream_packetin(&video, &packet);
            TakePages(video, out, spec.pagePerPacket);
            if (spec.otherStream)
                otherPacket(false, false);
        }
    }
    TakePages(video, out, true);
    if (spec.otherStream)
        otherPacket(false, true);
    ogg_stream_clear(&video);
    ogg_stream_clear(&other);
    th_encode_free(encoder);
    return failed ? std::string() : out;
}

}  // namespace moviefile
