// The frame as a fixed sequence of named passes: the sun's shadow map, the solid
// world with the sky, the see-through world, debug lines, the texts standing in the
// world, the HUD, and the debug overlay. Each pass counts its draw calls and
// triangles; once the HUD pass has begun no world pass may draw in the same frame
// (the HUD must stay on top), and a late one is refused and counted instead.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace frontend {

enum class Pass { Shadow, Opaque, Transparent, Lines, WorldText, Hud, Debug };
inline constexpr int kPassCount = 7;

std::string_view PassName(Pass pass);
// A pass that draws into the 3D scene (its depth, its camera).
bool IsWorldPass(Pass pass);

struct PassStats {
    bool ran = false;
    int drawCalls = 0;
    int triangles = 0;
};

// What the frame drew, pass by pass, in the order the passes ran.
class PassLog {
public:
    void BeginFrame();
    // Starts a pass; false (and counted) for a world pass after the HUD has begun.
    bool Begin(Pass pass);
    void Count(Pass pass, int drawCalls, int triangles);

    const PassStats& operator[](Pass pass) const { return passes_[static_cast<std::size_t>(pass)]; }
    const std::vector<Pass>& order() const { return order_; }
    int refusedAfterHud() const { return refused_; }
    // Draw calls and triangles of the world passes together.
    int worldDrawCalls() const;
    int worldTriangles() const;

private:
    std::array<PassStats, kPassCount> passes_{};
    std::vector<Pass> order_;
    bool hudBegun_ = false;
    int refused_ = 0;
};

}  // namespace frontend
