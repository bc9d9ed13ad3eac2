// The ceiling program alone: frames per second of the sprite scene drawn
// with one static vertex buffer and one draw call per frame (see
// SpriteCeiling.h), the median of five runs for each scene size.
// Usage: bench_sprite_ceiling [N ...] (default 1000 10000).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "SpriteCeiling.h"
#include "SpriteScene.h"

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {1000, 10000};
    const std::vector<uint32_t> texture = sprite_scene::TexturePixels();
    for (int sprites : sizes) {
        if (sprites <= 0)
            return 1;
        sprite_scene::SpriteCeiling ceiling;
        std::string error;
        // The texture handle is not used by the ceiling.
        if (!ceiling.Open(sprite_scene::Quads(sprites, 1), texture, error)) {
            std::fprintf(stderr, "the ceiling did not start: %s\n", error.c_str());
            return 1;
        }
        const int frames = std::max(20, 200000 / sprites);
        ceiling.Run(3);
        std::vector<double> fps;
        for (int run = 0; run < 5; ++run)
            fps.push_back(frames / ceiling.Run(frames));
        std::sort(fps.begin(), fps.end());
        std::printf("N=%d: %.2f fps (median of 5 runs of %d frames)\n", sprites, fps[2], frames);
    }
    return 0;
}
