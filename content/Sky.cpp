/*
 * Paints the day's sky pictures pixel by pixel in memory, so no image files are needed. One
 * painter serves all of them, given different colours, and the finished set is built once and then
 * shared.
 */
#include "content/Sky.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

// A vertical gradient from the horizon colour to the zenith colour, with a soft glow
// low on one side (the sun or the moon) and, at night, a sprinkle of stars.
engine::TextureRef Gradient(const char* name, engine::Color horizon, engine::Color zenith, engine::Color glow, bool stars) {
    auto tex = std::make_shared<engine::Texture>();
    tex->name = name;
    tex->width = 128;
    tex->height = 64;
    tex->rgba.resize(static_cast<std::size_t>(tex->width * tex->height * 4));
    unsigned seed = 12345;
    for (int y = 0; y < tex->height; ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(tex->height - 1);  // 0 horizon, 1 zenith
        for (int x = 0; x < tex->width; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(tex->width);
            // Distance from the glow's centre, a quarter of the way across at the horizon. The
            // glow fades to nothing half a picture width to the side or two thirds of the way up.
            const float d = std::hypot((u - 0.25f) * 2.f, t * 1.5f);
            const float g = std::clamp(1.f - d, 0.f, 1.f);
            // The exponent below 1 keeps the horizon band narrow: at half height the colour is
            // already about 66% zenith.
            engine::Color c = horizon + (zenith - horizon) * std::pow(t, 0.6f);
            c += glow * (g * g);
            if (stars) {
                // The generator starts from a fixed seed and steps for each pixel, starred or not,
                // so the night sky comes out the same on every run.
                seed = seed * 1103515245u + 12345u;
                if (t > 0.3f && (seed >> 16) % 211 == 0) c = {0.9f, 0.9f, 1.0f, 1};
            }
            unsigned char* px = &tex->rgba[static_cast<std::size_t>((y * tex->width + x) * 4)];
            // Horizon plus glow can exceed 1, as sunrise red does at 0.98 + 0.6, so clamp before
            // converting to a byte.
            for (int k = 0; k < 3; ++k) px[k] = static_cast<unsigned char>(std::clamp(c[k], 0.f, 1.f) * 255);
            px[3] = 255;
        }
    }
    return tex;
}

}  // namespace

const SkySet& MakeSkies() {
    static const SkySet skies{
        Gradient("SkySunrise", {0.98f, 0.72f, 0.52f, 1}, {0.42f, 0.58f, 0.85f, 1}, {0.6f, 0.35f, 0.1f, 0}, false),
        Gradient("SkyDay", {0.78f, 0.88f, 0.97f, 1}, {0.30f, 0.55f, 0.92f, 1}, {0.25f, 0.22f, 0.15f, 0}, false),
        Gradient("SkySunset", {0.98f, 0.55f, 0.35f, 1}, {0.35f, 0.30f, 0.60f, 1}, {0.6f, 0.25f, 0.05f, 0}, false),
        Gradient("SkyNight", {0.10f, 0.12f, 0.22f, 1}, {0.02f, 0.03f, 0.08f, 1}, {0.08f, 0.08f, 0.12f, 0}, true),
    };
    return skies;
}

}  // namespace content
