#include "swf/Sound.h"

#include <mpg123.h>

#include <algorithm>

#include "swf/BitReader.h"

namespace swf {

namespace {

// At most ten minutes of stereo at 44.1 kHz per sound.
constexpr size_t kMaxFrames = 44100u * 600u;

const int kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

const int kIndex2[2] = {-1, 2};
const int kIndex3[4] = {-1, -1, 2, 4};
const int kIndex4[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
const int kIndex5[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
const int* const kIndexTables[4] = {kIndex2, kIndex3, kIndex4, kIndex5};

std::vector<int16_t> DecodeMp3(const uint8_t* data, size_t size, int& rate, int& channels, size_t maxFrames,
                               const std::atomic<bool>* cancel = nullptr)
{
    std::vector<int16_t> out;
    static const bool ready = mpg123_init() == MPG123_OK;
    if (!ready)
        return out;
    mpg123_handle* mh = mpg123_new(nullptr, nullptr);
    if (!mh)
        return out;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(mh);
    for (long r : {5512L, 11025L, 22050L, 44100L, 8000L, 16000L, 32000L, 12000L, 24000L, 48000L})
        mpg123_format(mh, r, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(mh) == MPG123_OK && mpg123_feed(mh, data, size) == MPG123_OK) {
        unsigned char buffer[16384];
        for (;;) {
            size_t done = 0;
            const int rc = mpg123_read(mh, buffer, sizeof buffer, &done);
            if (rc == MPG123_NEW_FORMAT) {
                long r = 0;
                int c = 0, e = 0;
                mpg123_getformat(mh, &r, &c, &e);
                rate = static_cast<int>(r);
                channels = c;
            }
            const int16_t* s = reinterpret_cast<const int16_t*>(buffer);
            out.insert(out.end(), s, s + done / 2);
            if (out.size() / static_cast<size_t>(std::max(channels, 1)) > maxFrames)
                break;
            if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT)
                break;
            if (cancel && cancel->load(std::memory_order_relaxed))
                break;
        }
    }
    mpg123_delete(mh);
    return out;
}

} // namespace

std::vector<int16_t> DecodeAdpcm(const uint8_t* data, size_t size, int channels, size_t maxFrames)
{
    std::vector<int16_t> out;
    if (channels < 1 || channels > 2)
        return out;
    BitReader in(data, size);
    try {
        const unsigned bits = in.UB(2) + 2;
        const int* indexTable = kIndexTables[bits - 2];
        const uint32_t signMask = 1u << (bits - 1);
        int sample[2] = {0, 0}, index[2] = {0, 0};
        size_t frames = 0;
        while (frames < maxFrames) {
            // A packet: each channel's first sample and step index, then
            // up to 4095 codes per channel, interleaved.
            for (int c = 0; c < channels; ++c) {
                sample[c] = in.SB(16);
                index[c] = static_cast<int>(in.UB(6));
                if (index[c] > 88)
                    index[c] = 88;
                out.push_back(static_cast<int16_t>(sample[c]));
            }
            ++frames;
            for (int n = 0; n < 4095 && frames < maxFrames; ++n) {
                for (int c = 0; c < channels; ++c) {
                    const uint32_t code = in.UB(bits);
                    const int step = kStepTable[index[c]];
                    int delta = step >> (bits - 1);
                    int s = step;
                    for (uint32_t k = signMask >> 1; k; k >>= 1, s >>= 1)
                        if (code & k)
                            delta += s;
                    sample[c] += (code & signMask) ? -delta : delta;
                    sample[c] = std::max(-32768, std::min(32767, sample[c]));
                    index[c] = std::max(0, std::min(88, index[c] + indexTable[code & (signMask - 1)]));
                    out.push_back(static_cast<int16_t>(sample[c]));
                }
                ++frames;
            }
        }
    } catch (const FormatError&) {
        // The data ends inside a packet: what was whole stays.
        out.resize(out.size() - out.size() % static_cast<size_t>(channels));
    }
    return out;
}

namespace {
void AppendPcm(bool wide, const uint8_t* data, size_t size, std::vector<int16_t>& out)
{
    const size_t count = wide ? size / 2 : size;
    for (size_t i = 0; i < count; ++i)
        out.push_back(wide ? static_cast<int16_t>(data[2 * i] | (data[2 * i + 1] << 8))
                           : static_cast<int16_t>((static_cast<int>(data[i]) - 128) * 256));
}
} // namespace

void AppendStreamBlock(int format, bool wide, int channels, const uint8_t* data, size_t size,
                       std::vector<int16_t>& samples, std::vector<uint8_t>& mp3)
{
    switch (format) {
    case 0:
    case 3:
        AppendPcm(wide, data, size, samples);
        break;
    case 1: {
        // Each block is a whole ADPCM packet sequence of its own.
        const std::vector<int16_t> block = DecodeAdpcm(data, size, channels, kMaxFrames);
        samples.insert(samples.end(), block.begin(), block.end());
        break;
    }
    case 2:
        if (size > 4) // sample count and seek samples come first
            mp3.insert(mp3.end(), data + 4, data + size);
        break;
    default:
        break;
    }
}

std::unique_ptr<SoundCharacter> FinishStreamSound(int format, int rate, int channels, std::vector<int16_t>& samples,
                                                  const std::vector<uint8_t>& mp3, std::string& error, bool mp3Now)
{
    auto sound = std::make_unique<SoundCharacter>();
    sound->rate = rate;
    sound->channels = channels;
    if (format == 2 && !mp3.empty() && !mp3Now) {
        sound->KeepMp3(mp3.data(), mp3.size(), kMaxFrames);
        return sound;
    }
    if (format == 2 && !mp3.empty())
        samples = DecodeMp3(mp3.data(), mp3.size(), sound->rate, sound->channels, kMaxFrames);
    else if (format != 0 && format != 1 && format != 3)
        error = "sound format " + std::to_string(format) + " is not played";
    if (samples.empty()) {
        if (error.empty())
            error = "no samples decoded";
        return nullptr;
    }
    sound->samples = std::make_shared<const std::vector<int16_t>>(std::move(samples));
    return sound;
}

void SoundCharacter::KeepMp3(const uint8_t* data, size_t size, size_t maxFrames)
{
    mp3_.assign(data, data + size);
    maxFrames_ = maxFrames;
}

size_t SoundCharacter::MaxSamples() const
{
    // An MP3 stream may turn out stereo and end inside its last frame.
    return samples ? samples->size() : (maxFrames_ + 1152) * 2;
}

bool SoundCharacter::Decode(std::string& error, const std::atomic<bool>* cancel) const
{
    std::call_once(decoded_, [&]() {
        if (mp3_.empty())
            return;
        std::vector<int16_t> out = DecodeMp3(mp3_.data(), mp3_.size(), rate, channels, maxFrames_, cancel);
        std::vector<uint8_t>().swap(mp3_);
        if (out.empty())
            error_ = "no samples decoded";
        else
            samples = std::make_shared<const std::vector<int16_t>>(std::move(out));
    });
    error = error_;
    return samples != nullptr;
}

std::unique_ptr<SoundCharacter> ReadSound(BitReader& in, std::string& error, bool mp3Now)
{
    static const int kRates[4] = {5512, 11025, 22050, 44100};
    const unsigned format = in.UB(4);
    const unsigned rate = in.UB(2);
    const bool wide = in.UB(1) != 0;
    const bool stereo = in.UB(1) != 0;
    const uint32_t declared = in.U32();
    auto sound = std::make_unique<SoundCharacter>();
    sound->rate = kRates[rate];
    sound->channels = stereo ? 2 : 1;
    sound->declaredFrames = declared;
    sound->declaredRate = sound->rate;
    const size_t maxFrames = std::min<size_t>(declared, kMaxFrames);
    std::vector<int16_t> samples;
    const uint8_t* data = in.Current();
    const size_t size = in.Remaining();
    switch (format) {
    case 0:
    case 3: {
        const size_t bytesPerSample = wide ? 2 : 1;
        AppendPcm(wide, data, std::min(size, maxFrames * sound->channels * bytesPerSample), samples);
        break;
    }
    case 1:
        samples = DecodeAdpcm(data, size, sound->channels, maxFrames);
        break;
    case 2:
        if (size < 2) {
            error = "no MP3 data";
            return nullptr;
        }
        if (!mp3Now && size > 2) {
            sound->KeepMp3(data + 2, size - 2, maxFrames);
            return sound;
        }
        samples = DecodeMp3(data + 2, size - 2, sound->rate, sound->channels, maxFrames);
        break;
    default:
        error = "sound format " + std::to_string(format) + " is not played";
        return nullptr;
    }
    if (samples.empty()) {
        error = "no samples decoded";
        return nullptr;
    }
    sound->samples = std::make_shared<const std::vector<int16_t>>(std::move(samples));
    return sound;
}

} // namespace swf
