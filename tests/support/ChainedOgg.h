#pragma once
// Chained Ogg Vorbis files for tests, written with libvorbisenc: logical
// streams one after another in one file, each with its own serial number,
// channel count and tone. Programs that include this link vorbisenc.

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/AudioFixtures.h"

namespace testsupport {

// Appends one logical stream holding the tone (a Vorbis file of its own).
inline bool AppendVorbisStream(std::string& bytes, const ToneSpec& spec, int serial)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, spec.channelCount, spec.sampleRate, 0.4f) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    ogg_page page;
    auto write = [&] {
        bytes.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        bytes.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    };

    ogg_packet headers[3];
    vorbis_analysis_headerout(&dsp, &comment, &headers[0], &headers[1], &headers[2]);
    for (ogg_packet& header : headers)
        ogg_stream_packetin(&stream, &header);
    while (ogg_stream_flush(&stream, &page))
        write();

    const long frames = ToneFrames(spec);
    const long chunk = 1024;
    for (long done = 0;; done += chunk) {
        const long count = std::max(0L, std::min(chunk, frames - done));  // 0: the end of the stream
        if (count > 0) {
            float** channels = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (long i = 0; i < count; ++i)
                for (int c = 0; c < spec.channelCount; ++c)
                    channels[c][i] = ToneSample(spec, done + i);
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    write();
            }
        }
        if (count == 0)
            break;
    }
    while (ogg_stream_flush(&stream, &page))
        write();

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

// Writes the parts as one chained file, serial numbers 1, 2, ...
inline bool WriteChainedOgg(const std::string& path, const std::vector<ToneSpec>& parts)
{
    std::string bytes;
    for (size_t i = 0; i < parts.size(); ++i)
        if (!AppendVorbisStream(bytes, parts[i], static_cast<int>(i) + 1))
            return false;
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace testsupport
