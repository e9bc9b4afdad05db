/*
 * Keeps the per-frame log of passes: BeginFrame empties it, Begin admits or refuses a pass, and
 * Count adds to its totals. Count does not check that the pass was admitted, so a caller asks
 * Begin first and skips Count on false.
 */
#include "frontend/RenderPasses.h"

namespace frontend {

std::string_view PassName(Pass pass) {
    switch (pass) {
        case Pass::Shadow: return "shadow";
        case Pass::Opaque: return "opaque";
        case Pass::Transparent: return "transparent";
        case Pass::Lines: return "lines";
        case Pass::WorldText: return "world text";
        case Pass::Hud: return "HUD";
        case Pass::Debug: return "debug";
    }
    return "?";
}

// WorldText is left out, so Begin accepts it even after the HUD has begun.
bool IsWorldPass(Pass pass) {
    return pass == Pass::Shadow || pass == Pass::Opaque || pass == Pass::Transparent || pass == Pass::Lines;
}

void PassLog::BeginFrame() {
    passes_ = {};
    order_.clear();
    hudBegun_ = false;
    refused_ = 0;
}

bool PassLog::Begin(Pass pass) {
    if (hudBegun_ && IsWorldPass(pass)) {
        ++refused_;
        return false;
    }
    if (pass == Pass::Hud) hudBegun_ = true;
    passes_[static_cast<std::size_t>(pass)].ran = true;
    order_.push_back(pass);
    return true;
}

void PassLog::Count(Pass pass, int drawCalls, int triangles) {
    PassStats& s = passes_[static_cast<std::size_t>(pass)];
    s.drawCalls += drawCalls;
    s.triangles += triangles;
}

int PassLog::worldDrawCalls() const {
    int n = 0;
    // Casting the index to Pass needs the enumerators to run from 0 to kPassCount - 1 without
    // gaps.
    for (int i = 0; i < kPassCount; ++i)
        if (IsWorldPass(static_cast<Pass>(i))) n += passes_[static_cast<std::size_t>(i)].drawCalls;
    return n;
}

int PassLog::worldTriangles() const {
    int n = 0;
    for (int i = 0; i < kPassCount; ++i)
        if (IsWorldPass(static_cast<Pass>(i))) n += passes_[static_cast<std::size_t>(i)].triangles;
    return n;
}

}  // namespace frontend
