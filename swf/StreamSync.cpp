#include "swf/Player.h"

#include <algorithm>

#include "swf/Sound.h"

namespace swf {

void Player::SyncStream(const Timeline& timeline, int frame, bool playing)
{
    if (!sounds_ || !movie_ || !timeline.stream || !timeline.stream->samples)
        return;
    auto it = streamNext_.find(&timeline);
    if (it != streamNext_.end() && playing && it->second == frame) {
        it->second = frame + 1;
        return;
    }
    if (it != streamNext_.end()) {
        sounds_->StopSound(kStreamSoundId);
        streamNext_.erase(it);
    }
    if (!playing || frame < timeline.streamFrame)
        return;
    // The stream plays in real time: each frame holds a frame period of it.
    const SoundCharacter& stream = *timeline.stream;
    const size_t channels = static_cast<size_t>(std::max(1, stream.channels));
    const size_t offset =
        static_cast<size_t>((frame - timeline.streamFrame) * static_cast<double>(stream.rate) / FrameRate()) * channels;
    if (offset >= stream.samples->size())
        return;
    if (offset == 0) {
        sounds_->StartSound(kStreamSoundId, stream, 1, true);
    } else {
        SoundCharacter rest;
        rest.rate = stream.rate;
        rest.channels = stream.channels;
        rest.samples = std::make_shared<const std::vector<int16_t>>(
            stream.samples->begin() + static_cast<std::ptrdiff_t>(offset), stream.samples->end());
        sounds_->StartSound(kStreamSoundId, rest, 1, true);
    }
    streamNext_[&timeline] = frame + 1;
}

} // namespace swf
