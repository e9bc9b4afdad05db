// A modal panel drawn with the dim behind it as one layer must give the picture the two
// layers give. The test fills both sets of ImGui triangles into a small picture on the
// CPU, over a busy background, and compares them pixel by pixel.
#include "frontend/HudPanels.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int kW = 160, kH = 120;
using Picture = std::vector<std::array<float, 3>>;

Picture Background() {
    Picture p(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            p[static_cast<std::size_t>(y * kW + x)] = {float((x * 7 + y * 3) % 256) / 255.f, float((x * 13) % 256) / 255.f,
                                                       float((y * 11) % 256) / 255.f};
    return p;
}

// Fills the list's triangles at pixel centres inside each command's clip (ties go to
// top and left edges, so triangles that share an edge cover each pixel once) and
// blends them in order.
void Fill(const ImDrawList& list, Picture& pic) {
    auto edge = [](ImVec2 a, ImVec2 b, float x, float y) { return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x); };
    for (const ImDrawCmd& cmd : list.CmdBuffer)
        for (unsigned t = cmd.IdxOffset; t + 2 < cmd.IdxOffset + cmd.ElemCount; t += 3) {
            const ImDrawVert* v[3] = {&list.VtxBuffer[list.IdxBuffer[static_cast<int>(t)]],
                                      &list.VtxBuffer[list.IdxBuffer[static_cast<int>(t + 1)]],
                                      &list.VtxBuffer[list.IdxBuffer[static_cast<int>(t + 2)]]};
            const float area = edge(v[0]->pos, v[1]->pos, v[2]->pos.x, v[2]->pos.y);
            if (area == 0.f) continue;
            const float s = area > 0 ? 1.f : -1.f;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const float px = x + 0.5f, py = y + 0.5f;
                    if (px < cmd.ClipRect.x || px > cmd.ClipRect.z || py < cmd.ClipRect.y || py > cmd.ClipRect.w) continue;
                    float w[3];
                    bool in = true;
                    for (int e = 0; e < 3 && in; ++e) {
                        const ImVec2 a = v[(e + 1) % 3]->pos, b = v[(e + 2) % 3]->pos;
                        w[e] = s * edge(a, b, px, py);
                        // With y down and a positive area, an edge going up (or flat,
                        // going left) is a top or left edge.
                        const float dx = (b.x - a.x) * s, dy = (b.y - a.y) * s;
                        const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
                        in = w[e] > 0 || (w[e] == 0 && topLeft);
                    }
                    if (!in) continue;
                    const float sum = w[0] + w[1] + w[2];
                    ImVec4 c(0, 0, 0, 0);
                    for (int k = 0; k < 3; ++k) {
                        const ImVec4 vc = ImGui::ColorConvertU32ToFloat4(v[k]->col);
                        const float f = w[k] / sum;
                        c.x += vc.x * f, c.y += vc.y * f, c.z += vc.z * f, c.w += vc.w * f;
                    }
                    auto& d = pic[static_cast<std::size_t>(y * kW + x)];
                    d = {c.x * c.w + d[0] * (1 - c.w), c.y * c.w + d[1] * (1 - c.w), c.z * c.w + d[2] * (1 - c.w)};
                }
        }
}

class HudPanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // no settings file left in the working folder
        io.DisplaySize = ImVec2(kW, kH);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        ImGui::NewFrame();  // sets up the shared tables the arcs come from
    }
    void TearDown() override {
        ImGui::EndFrame();
        ImGui::DestroyContext();
    }
    static ImDrawList& Fresh(ImDrawList& list) {
        list._ResetForNewFrame();
        list.PushClipRectFullScreen();
        list.PushTextureID(ImGui::GetIO().Fonts->TexID);
        return list;
    }
};

struct Case {
    const char* what;
    ImVec2 a, b;
    float rounding;
    ImU32 panel, dim;
};

TEST_F(HudPanelsTest, OneLayerGivesThePictureOfThePanelOverTheDim) {
    const Case cases[] = {
        {"a light panel, rounded", {20, 15}, {140, 100}, 8.f, IM_COL32(247, 247, 242, 247), IM_COL32(0, 0, 0, 110)},
        {"a round corner of a fraction", {30, 10}, {131, 111}, 11.4f, IM_COL32(40, 120, 220, 200), IM_COL32(0, 0, 0, 110)},
        {"square corners", {10, 10}, {150, 110}, 0.f, IM_COL32(250, 250, 250, 255), IM_COL32(20, 30, 40, 160)},
        {"the panel's edges off the pixels", {20.4f, 15.6f}, {139.7f, 99.2f}, 6.f, IM_COL32(200, 60, 60, 230),
         IM_COL32(0, 0, 0, 110)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two layers, as drawn before: the dim over everything, the panel over the dim.
        const ImVec2 a = c.a, b = c.b;
        ImDrawList two(ImGui::GetDrawListSharedData()), one(ImGui::GetDrawListSharedData());
        Fresh(two).AddRectFilled(ImVec2(0, 0), ImVec2(kW, kH), c.dim);
        two.AddRectFilled(a, b, c.panel, c.rounding);
        ASSERT_TRUE(frontend::AddPanelOverDim(Fresh(one), ImVec2(0, 0), ImVec2(kW, kH), c.a, c.b, c.rounding, c.panel, c.dim));
        Picture want = Background(), got = Background();
        Fill(two, want);
        Fill(one, got);
        // Every pixel matches to the rounding of the one colour.
        float worst = 0;
        for (std::size_t i = 0; i < want.size(); ++i)
            for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(want[i][k] - got[i][k]));
        EXPECT_LT(worst, 2.5f / 255.f);
    }
}

TEST_F(HudPanelsTest, APanelThatDoesNotGainIsLeftToTheTwoLayers) {
    const ImU32 panel = IM_COL32(250, 250, 250, 250), dim = IM_COL32(0, 0, 0, 110);
    const struct {
        const char* what;
        ImVec2 a, b;
        float rounding;
    } cases[] = {
        {"too small", {10, 10}, {60, 60}, 4.f},
        {"rounder than it is tall", {10, 10}, {150, 90}, 20.f},
        {"partly off the screen", {-10, 10}, {120, 100}, 4.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImDrawList list(ImGui::GetDrawListSharedData());
        EXPECT_FALSE(frontend::AddPanelOverDim(Fresh(list), ImVec2(0, 0), ImVec2(kW, kH), c.a, c.b, c.rounding, panel, dim));
        EXPECT_EQ(list.VtxBuffer.Size, 0);
    }
}

}  // namespace
