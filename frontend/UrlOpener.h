// Opens web and mail addresses in the desktop's browser or mail client through
// xdg-open, run directly (never through a shell, so an address cannot run commands).
#pragma once

#include <string>

namespace frontend {

// Where xdg-open lives on the PATH, or empty when it is not there.
std::string FindOnPath(const std::string& program);

// Starts xdg-open for an http(s) or mailto address and does not wait for it. False,
// with a warning, when the address is of another kind or xdg-open is missing.
bool OpenUrlWithDesktop(const std::string& url);

}  // namespace frontend
