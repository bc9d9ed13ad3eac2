// The player's side of the sounds scripts start, and the levels scripts
// set for a clip's sounds, which every sound the clip plays is mixed with.
#include <algorithm>

#include "swf/Player.h"
#include "swf/Sound.h"
#include "swf/script/Interpreter.h"

namespace swf {

namespace {
// Clips with levels of their own; past this the levels of clips that are
// gone are dropped, and then new ones refused.
constexpr size_t kMaxLevelClips = 4096;
} // namespace

SoundLevels Player::LevelsOf(uint64_t clip)
{
    SoundLevels levels;
    if (soundLevels_.empty())
        return levels;
    for (const TimelineState* t = interpreter_->FindClip(clip); t; t = t->parent) {
        auto it = soundLevels_.find(t->id);
        if (it != soundLevels_.end())
            levels = levels.Through(it->second);
    }
    auto movie = soundLevels_.find(0);
    return movie == soundLevels_.end() ? levels : levels.Through(movie->second);
}

void Player::PlaySound(uint16_t id, const SoundCharacter& sound, int loops, bool noMultiple, uint64_t clip)
{
    if (!sounds_)
        return;
    sounds_->StartSound(id, sound, loops, noMultiple);
    sounds_->SetLevels(id, LevelsOf(clip));
    soundClips_[id] = clip;
}

uint16_t Player::ExportedSound(const std::string& name, double& seconds) const
{
    const uint16_t id = movie_ ? movie_->Exported(name) : 0;
    const SoundCharacter* decoded = id ? movie_->FindSound(id) : nullptr;
    if (!decoded)
        return 0;
    const SoundCharacter& sound = *decoded;
    const size_t channels = static_cast<size_t>(std::max(1, sound.channels));
    if (sound.declaredRate > 0)
        seconds = static_cast<double>(sound.declaredFrames) / sound.declaredRate;
    else
        seconds = sound.samples && sound.rate > 0 ? static_cast<double>(sound.samples->size() / channels) / sound.rate : 0;
    return id;
}

void Player::StartScriptSound(uint16_t id, uint64_t clip, double offset, int loops)
{
    const SoundCharacter* decoded = sounds_ && movie_ ? movie_->FindSound(id) : nullptr;
    if (!decoded || !decoded->samples)
        return;
    const SoundCharacter& sound = *decoded;
    const size_t channels = static_cast<size_t>(std::max(1, sound.channels));
    const size_t skip = std::min(sound.samples->size() / channels, static_cast<size_t>(std::max(0.0, offset) * sound.rate));
    if (skip == 0) {
        PlaySound(id, sound, loops, false, clip);
        return;
    }
    SoundCharacter rest;
    rest.rate = sound.rate;
    rest.channels = sound.channels;
    rest.samples = std::make_shared<const std::vector<int16_t>>(
        sound.samples->begin() + static_cast<std::ptrdiff_t>(skip * channels), sound.samples->end());
    if (!rest.samples->empty())
        PlaySound(id, rest, loops, false, clip);
}

void Player::SetSoundLevels(uint64_t clip, const SoundLevels& levels)
{
    if (soundLevels_.size() >= kMaxLevelClips && !soundLevels_.count(clip))
        for (auto it = soundLevels_.begin(); it != soundLevels_.end();)
            it = it->first != 0 && !interpreter_->FindClip(it->first) ? soundLevels_.erase(it) : std::next(it);
    if (soundLevels_.size() < kMaxLevelClips || soundLevels_.count(clip))
        soundLevels_[clip] = levels;
    // Sounds already playing follow.
    if (sounds_)
        for (const auto& [id, owner] : soundClips_)
            sounds_->SetLevels(id, LevelsOf(owner));
}

} // namespace swf
