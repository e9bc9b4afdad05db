#include "frontend/QualityLadder.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

// A frame's cost as a share of one at full quality: a part that does not depend on
// the pixels (the game, draw submission, the HUD), the scaled scene's way to the
// window (a pass over every window pixel, as dear as a sixth of a full-size frame),
// and the scene's pixels, dearer with fine shadows and the occlusion term. Measured on
// the software rasteriser, by the CPU time of frames at 100, 85, 70 and 56 %; on a GPU
// the choice is simply the top rung.
double Cost(const Quality& q) {
    constexpr double kFixed = 0.2, kUpscale = 0.16, kPixels = 0.8;
    constexpr double kFinePerPixel = 1.0 + 0.04 + 0.05;
    const double perPixel = 1.0 + (q.shadows == ShadowLevel::High ? 0.04 : 0.0) + (q.ambientOcclusion ? 0.05 : 0.0);
    const double upscale = q.renderScale < 0.999f ? kUpscale : 0.0;
    return kFixed + upscale + kPixels * q.renderScale * q.renderScale * perPixel / kFinePerPixel;
}

}  // namespace

int ShadowMapSize(ShadowLevel level) { return level == ShadowLevel::High ? 1024 : 512; }

const std::vector<Quality>& QualityRungs() {
    static const std::vector<Quality> rungs{
        {1.0f, ShadowLevel::High, true}, {0.85f, ShadowLevel::High, true}, {0.75f, ShadowLevel::High, true},
        {0.7f, ShadowLevel::Low, true},  {0.6f, ShadowLevel::Low, false},  {0.5f, ShadowLevel::Low, false},
    };
    return rungs;
}

Quality ChooseQuality(const LadderInput& in) {
    const int height = std::max(in.drawableHeight, 1);
    const float floorScale = std::min(1.f, static_cast<float>(kReadableSceneHeight) / static_cast<float>(height));
    float cap = 1.f;
    if (in.requestedHeight && *in.requestedHeight > 0)
        cap = std::clamp(static_cast<float>(*in.requestedHeight) / static_cast<float>(height), floorScale, 1.f);
    // Without a usable measurement the frames go on as they were drawn.
    const bool measured = std::isfinite(in.probeMs) && in.probeMs > 0;
    if (!measured) return in.probe;
    Quality chosen = QualityRungs().back();
    for (Quality rung : QualityRungs()) {
        // A rung finer than the settings allow is drawn at the settings' size.
        rung.renderScale = std::min(rung.renderScale, cap);
        if (in.probeMs * Cost(rung) / Cost(in.probe) <= kFrameBudgetMs) {
            chosen = rung;
            break;
        }
    }
    chosen.renderScale = std::clamp(std::min(chosen.renderScale, cap), floorScale, 1.f);
    return chosen;
}

std::string Describe(const Quality& q) {
    return std::to_string(static_cast<int>(std::lround(q.renderScale * 100))) + "% render scale, " +
           (q.shadows == ShadowLevel::High ? "fine" : "coarse") + " shadows, ambient occlusion " +
           (q.ambientOcclusion ? "on" : "off");
}

std::optional<Quality> QualityProbe::AddFrame(double ms, bool drawsWorld, const LadderInput& rest) {
    if (done_ || !drawsWorld) return std::nullopt;
    if (++seen_ <= kSkipped) return std::nullopt;
    if (std::isfinite(ms) && ms >= 0) ms_.push_back(ms);
    if (static_cast<int>(ms_.size()) < kMeasured) return std::nullopt;
    done_ = true;
    std::nth_element(ms_.begin(), ms_.begin() + static_cast<long>(ms_.size() / 2), ms_.end());
    LadderInput in = rest;
    in.probeMs = median_ = ms_[ms_.size() / 2];
    return ChooseQuality(in);
}

}  // namespace frontend
