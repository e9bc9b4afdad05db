// Saves what the window shows as a PNG.
#pragma once

#include <string>

namespace frontend {

// Reads the current framebuffer (call before the swap) and writes it to `path`;
// false, with an error line, when the file cannot be written.
bool SaveScreenshot(const std::string& path, int width, int height);

}  // namespace frontend
