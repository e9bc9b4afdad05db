/*
 * Reads the window's pixels back from GL, turns them the right way up, makes them opaque and
 * writes them out as a PNG.
 */
#include "frontend/Screenshot.h"

#include <stb_image_write.h>

#include <vector>

#include "engine/Log.h"
#include "frontend/Gl.h"

namespace frontend {

bool SaveScreenshot(const std::string& path, int width, int height) {
    // A window without area has nothing to read; this returns false without a log line.
    if (width <= 0 || height <= 0) return false;
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    std::vector<unsigned char> pixels(w * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Selects the window even if an offscreen target was bound, and leaves it bound afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows run bottom to top; a picture's top to bottom.
    std::vector<unsigned char> flipped(pixels.size());
    for (std::size_t y = 0; y < h; ++y) {
        // With three rows, output row 0 comes from GL's row 2, and row 2 from row 0.
        const unsigned char* src = pixels.data() + (h - 1 - y) * w * 4;
        unsigned char* dst = flipped.data() + y * w * 4;
        for (std::size_t x = 0; x < w; ++x) {
            dst[x * 4 + 0] = src[x * 4 + 0];
            dst[x * 4 + 1] = src[x * 4 + 1];
            dst[x * 4 + 2] = src[x * 4 + 2];
            dst[x * 4 + 3] = 255;  // the window is opaque, whatever the alpha channel holds
        }
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), width * 4)) {
        engine::Debug::LogError("Screenshot: could not write " + path);
        return false;
    }
    engine::Debug::Log("Screenshot: wrote " + path + " (" + std::to_string(width) + "x" + std::to_string(height) + ")");
    return true;
}

}  // namespace frontend
