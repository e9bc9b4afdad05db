// The quality ladder: how much of the window the scene is drawn at, how fine the sun's
// shadow map is and whether the ambient occlusion term is on, chosen once at start
// from the measured time of the first frames that draw the world. The rungs run from
// best to cheapest; the choice is the best rung the measurement says fits the frame
// budget, never drawn below a readable image. The player's settings cap it: a lower
// resolution level lowers the scale, and the shadows toggle still turns shadows off.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace frontend {

enum class ShadowLevel { Low, High };

struct Quality {
    float renderScale = 1.f;
    ShadowLevel shadows = ShadowLevel::High;
    bool ambientOcclusion = true;
    friend bool operator==(const Quality&, const Quality&) = default;
};

inline constexpr double kFrameBudgetMs = 8.0;  // median frame the ladder aims for
inline constexpr int kReadableSceneHeight = 400;  // pixels: the scene is never drawn smaller
int ShadowMapSize(ShadowLevel level);

// What the choice rests on.
struct LadderInput {
    double probeMs = 0;  // the median of the measured frames
    Quality probe;       // the quality they were drawn at
    int drawableHeight = 720;
    std::optional<int> requestedHeight;  // the settings' resolution level, if it asks for one
};

// The rungs, best first.
const std::vector<Quality>& QualityRungs();
Quality ChooseQuality(const LadderInput& input);
// "85% render scale, fine shadows, ambient occlusion on"
std::string Describe(const Quality& q);

// Collects the first frames that draw the world and makes the choice once.
class QualityProbe {
public:
    static constexpr int kSkipped = 10;   // warm-up frames left out: uploads, first compiles
    static constexpr int kMeasured = 20;

    // One frame's time; `drawsWorld`: the frame drew the scene (menus and splash do not count).
    // Returns the choice on the frame it is made, once.
    std::optional<Quality> AddFrame(double ms, bool drawsWorld, const LadderInput& rest);
    bool measuring() const { return !done_ && seen_ >= kSkipped; }
    bool done() const { return done_; }
    double medianMs() const { return median_; }

private:
    int seen_ = 0;
    bool done_ = false;
    std::vector<double> ms_;
    double median_ = 0;
};

}  // namespace frontend
