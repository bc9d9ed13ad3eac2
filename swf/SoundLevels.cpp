#include "swf/SoundLevels.h"

namespace swf {

SoundLevels SoundLevels::Through(const SoundLevels& outer) const
{
    SoundLevels r;
    r.volume = volume * outer.volume / 100;
    r.ll = (outer.ll * ll + outer.rl * lr) / 100;
    r.rl = (outer.ll * rl + outer.rl * rr) / 100;
    r.lr = (outer.lr * ll + outer.rr * lr) / 100;
    r.rr = (outer.lr * rl + outer.rr * rr) / 100;
    return r;
}

} // namespace swf
