#include "swf/SoundEnvelope.h"

#include <algorithm>
#include <cmath>

namespace swf {

namespace {

// Levels (0..1 and more) of both sides at a position in 44.1 kHz samples.
void LevelAt(const std::vector<EnvelopePoint>& envelope, double pos44, double& left, double& right)
{
    if (envelope.empty()) {
        left = right = 1;
        return;
    }
    size_t next = 0;
    while (next < envelope.size() && envelope[next].pos44 <= pos44)
        ++next;
    if (next == 0 || next == envelope.size()) {
        const EnvelopePoint& p = envelope[next == 0 ? 0 : envelope.size() - 1];
        left = p.left / 32768.0;
        right = p.right / 32768.0;
        return;
    }
    const EnvelopePoint& a = envelope[next - 1];
    const EnvelopePoint& b = envelope[next];
    const double t = b.pos44 > a.pos44 ? (pos44 - a.pos44) / (b.pos44 - a.pos44) : 1;
    left = (a.left + (b.left - a.left) * t) / 32768.0;
    right = (a.right + (b.right - a.right) * t) / 32768.0;
}

int16_t Scaled(int16_t v, double level)
{
    const double s = std::floor(v * level + 0.5);
    return static_cast<int16_t>(std::max(-32768.0, std::min(32767.0, s)));
}

} // namespace

std::shared_ptr<const SoundCharacter> ShapeSound(const SoundCharacter& sound, const SoundShaping& shaping)
{
    auto out = std::make_shared<SoundCharacter>();
    out->rate = sound.rate;
    out->channels = sound.channels;
    const std::vector<int16_t> empty;
    const std::vector<int16_t>& in = sound.samples ? *sound.samples : empty;
    const int channels = std::max(1, sound.channels);
    const size_t frames = in.size() / static_cast<size_t>(channels);
    const double per44 = sound.rate / 44100.0; // frames per 44.1 kHz sample
    const size_t first = shaping.hasIn ? std::min(frames, static_cast<size_t>(shaping.in44 * per44)) : 0;
    const size_t last = shaping.hasOut ? std::min(frames, static_cast<size_t>(shaping.out44 * per44)) : frames;
    bool sided = false;
    for (const EnvelopePoint& p : shaping.envelope)
        sided = sided || p.left != p.right;
    if (channels == 1 && sided)
        out->channels = 2;
    auto samples = std::make_shared<std::vector<int16_t>>();
    samples->reserve(last > first ? (last - first) * static_cast<size_t>(out->channels) : 0);
    for (size_t f = first; f < last; ++f) {
        double left, right;
        LevelAt(shaping.envelope, f / per44, left, right);
        if (channels == 1) {
            samples->push_back(Scaled(in[f], out->channels == 2 ? left : (left + right) / 2));
            if (out->channels == 2)
                samples->push_back(Scaled(in[f], right));
        } else {
            samples->push_back(Scaled(in[f * channels], left));
            samples->push_back(Scaled(in[f * channels + 1], right));
        }
    }
    out->samples = std::move(samples);
    return out;
}

} // namespace swf
