#include "frontend/HudRenderer.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "content/Fonts.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/UI.h"
#include "frontend/HudPanels.h"
#include "frontend/WorldText.h"

namespace frontend {

namespace {

using content::kBoldFontPath;
using content::kFontPath;
// The atlas holds glyphs this tall at 720 lines; texts of other sizes scale from it.
constexpr float kAtlasPixelsAt720 = 30.f;
constexpr float kOverlayPixelsAt720 = 15.f;
// Bold texts drawn more than twice the atlas's size (the menu's title) take glyphs made
// at about their own size: scaled up from the atlas's they would blur. Only the plain
// Latin letters, which keeps the atlas small; a text with others keeps the atlas font.
constexpr float kDisplayPixelsAt720 = 100.f, kDisplayFrom = 2.f;
constexpr ImWchar kBasicLatin[] = {0x20, 0x7E, 0};
// From this many pixels on, an element's fills are worth a draw of their own without
// a texture fetch; smaller ones cost more as a draw than their pixels save.
constexpr float kSolidFillPixels = 128.f * 128.f;
constexpr int kDimAlpha = 110;  // of the black over the view behind a modal panel

// Channels are clamped before rounding, so a colour brighter than 1 saturates at 255 instead of
// spilling into its neighbour's bits; 0.5 becomes 127.5 and rounds to 128. alphaScale is applied
// before the clamp too.
ImU32 ToU32(const engine::Color& c, float alphaScale = 1.f) {
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alphaScale));
}

// Asked before a font path is handed to ImGui, whose loader asserts when it cannot open the file.
bool Readable(const char* path) { return access(path, R_OK) == 0; }

// A GL name is 32 bits wide, so it is widened to pointer size before the cast to ImGui's texture
// handle.
ImTextureID ToImTexture(GLuint id) { return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(id)); }

// Removes the last UTF-8 character.
void PopCharacter(std::string& s) {
    // Continuation bytes have the form 10xxxxxx, so they are dropped until a byte of another form
    // has gone. For "é" (C3 A9), A9 goes and the loop runs on, then C3 goes and it stops. An empty
    // string is left as it is.
    while (!s.empty()) {
        const auto c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;  // stop after the lead byte
    }
}

}  // namespace

// Harmless after an explicit Shutdown or a failed Init, because ready_ is false then. Otherwise
// the GL context must still be current here, as GL objects are deleted.
HudRenderer::~HudRenderer() { Shutdown(); }

bool HudRenderer::Init(SDL_Window* window, void* glContext, bool gles, int drawableHeight) {
    window_ = window;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the HUD's state is kept between runs
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    // Lines are drawn as geometry: the fills' program has no texture to take them from.
    ImGui::GetStyle().AntiAliasedLinesUseTex = false;
    if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) ||
        !ImGui_ImplOpenGL3_Init(gles ? "#version 300 es" : "#version 330 core")) {
        engine::Debug::LogError("HUD: the ImGui back ends did not start");
        ImGui::DestroyContext();
        return false;
    }
    if (!gl_.Init(gles)) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return false;
    }
    worldTexts_ = std::make_unique<WorldTextGeometry>(ImGui::GetDrawListSharedData());
    ready_ = true;
    RebuildFonts(drawableHeight);
    return true;
}

void HudRenderer::Shutdown() {
    if (!ready_) return;
    ready_ = false;
    if (textInput_) SDL_StopTextInput();
    gl_.Shutdown();
    worldTexts_.reset();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void HudRenderer::RebuildFonts(int drawableHeight) {
    fontHeight_ = std::max(drawableHeight, 1);
    atlasPixels_ = std::clamp(std::round(kAtlasPixelsAt720 * static_cast<float>(fontHeight_) / 720.f), 14.f, 120.f);
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    regular_ = bold_ = display_ = nullptr;
    if (Readable(kFontPath)) {
        regular_ = io.Fonts->AddFontFromFileTTF(kFontPath, atlasPixels_);
        const char* boldPath = Readable(kBoldFontPath) ? kBoldFontPath : kFontPath;
        bold_ = boldPath == kFontPath ? regular_ : io.Fonts->AddFontFromFileTTF(boldPath, atlasPixels_);
        const float displayPixels =
            std::clamp(std::round(kDisplayPixelsAt720 * static_cast<float>(fontHeight_) / 720.f), 40.f, 200.f);
        display_ = io.Fonts->AddFontFromFileTTF(boldPath, displayPixels, nullptr, kBasicLatin);
    }
    if (!regular_) {
        if (!warnedFont_) {
            warnedFont_ = true;
            engine::Debug::LogWarning(std::string("HUD: cannot read ") + kFontPath +
                                      " (package fonts-dejavu-core); using ImGui's built-in font");
        }
        ImFontConfig config;
        config.SizePixels = atlasPixels_;
        regular_ = bold_ = io.Fonts->AddFontDefault(&config);
    }
    io.FontDefault = regular_;
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
}

void HudRenderer::ProcessEvent(const SDL_Event& event) {
    if (ready_) ImGui_ImplSDL2_ProcessEvent(&event);
}

// The engine::UI calls take no runtime argument, so nothing is routed while no runtime is current.
void HudRenderer::RoutePointer(PointerPhase phase, glm::vec2 position) {
    if (!engine::Runtime::TryCurrent()) return;
    switch (phase) {
        case PointerPhase::Down:
            engine::UI::PointerDown(position);
            // Remembered just for drawing, where DrawUiTree darkens a button while it is held. The
            // hit test runs after PointerDown, so it sees the tree as the press left it.
            pressed_ = engine::UI::HitTest(position);
            break;
        case PointerPhase::Drag: engine::UI::PointerDrag(position); break;
        case PointerPhase::Up: {
            // Comes before the focus is read below, so a focus change made by this release already
            // counts.
            engine::UI::PointerUp(position);
            pressed_ = nullptr;
            // A focused field asks for the keyboard (on a phone, the on-screen one).
            const bool wantText = engine::UI::focusedField() != nullptr;
            if (wantText && !textInput_) SDL_StartTextInput();
            textInput_ = wantText;
            break;
        }
    }
}

// Edits a copy and hands it over with one SetText at the end, however many characters arrive.
// Without a focused, interactable field the text is dropped.
void HudRenderer::TypeText(const char* utf8) {
    engine::InputField* field = engine::UI::focusedField();
    if (!field || !field->IsInteractable() || !utf8) return;
    // Whole characters only: a limit must never cut one in half.
    std::string text = field->text();
    for (const char* p = utf8; *p;) {
        // n grows over the continuation bytes that follow the lead byte. The terminating zero is
        // not one of them, so the scan stays inside the string.
        std::size_t n = 1;
        while ((static_cast<unsigned char>(p[n]) & 0xC0) == 0x80) ++n;
        // The limit is compared with a length in bytes, and zero or less means no limit. With a
        // limit of 5, "abcd" still takes "e" but not the two-byte "é". The first character that
        // does not fit ends the typing, even if a shorter one follows.
        if (field->characterLimit > 0 && text.size() + n > static_cast<std::size_t>(field->characterLimit)) break;
        text.append(p, n);
        p += n;
    }
    field->SetText(std::move(text));
}

void HudRenderer::Backspace() {
    // The same conditions as for typing: a field that is not interactable keeps its text.
    if (engine::InputField* field = engine::UI::focusedField(); field && field->IsInteractable()) {
        std::string t = field->text();
        PopCharacter(t);
        field->SetText(std::move(t));
    }
}

void HudRenderer::SubmitField() {
    if (engine::InputField* field = engine::UI::focusedField(); field && field->IsInteractable()) field->EndEdit();
}

namespace {

// Converts engine rectangles (drawable pixels, y up from the bottom) into ImGui coordinates (y
// down from the top). With a height of 1440 and 2 pixels per unit, a rectangle from y 1000 to 1200
// gets its top at (1440 - 1200) / 2 = 120 and its bottom at 220.
struct Frame {
    ImDrawList* list;
    float fbX, fbY;  // drawable pixels per ImGui unit
    float height;    // drawable height in pixels
    ImVec2 Top(const engine::Rect& r) const { return {r.min.x / fbX, (height - r.max.y) / fbY}; }
    ImVec2 Bottom(const engine::Rect& r) const { return {r.max.x / fbX, (height - r.min.y) / fbY}; }
};

// Works in two passes, because the first line's height on the screen is known only once the number
// of lines is. The line list holds pointers into text, which therefore must not change during the
// call.
void DrawTextIn(const Frame& f, ImFont* font, const std::string& text, float size, const ImVec2& a, const ImVec2& b,
                engine::TextAnchor anchor, ImU32 color) {
    if (text.empty() || size <= 0.5f) return;
    const float width = std::max(b.x - a.x, 1.f);
    // The wrap function takes a scale relative to the font's built size, not a size: 22.5 units
    // from a 45 pixel font is 0.5.
    const float scale = size / font->FontSize;
    // Wrap each paragraph to the box, then place the lines by the anchor.
    std::vector<std::pair<const char*, const char*>> lines;
    const char* s = text.c_str();
    const char* end = s + text.size();
    while (s < end) {
        const char* nl = std::find(s, end, '\n');
        const char* p = s;
        while (p < nl) {
            const char* cut = font->CalcWordWrapPositionA(scale, p, nl, width);
            // Also guarantees progress: a cut that stayed at p would keep this loop running for
            // ever.
            if (cut <= p) cut = p + 1;  // a glyph wider than the box still shows
            lines.emplace_back(p, cut);
            p = cut;
            while (p < nl && *p == ' ') ++p;
        }
        // An empty paragraph keeps its line, so "a\n\nb" gives three lines. A newline at the very
        // end adds none: "a\n" gives one.
        if (nl == s) lines.emplace_back(s, s);
        s = nl < end ? nl + 1 : end;
    }
    // The caller may have pushed the fill texture for a big element, and ImGui requires the font's
    // own atlas to be current when text is added.
    f.list->PushTextureID(font->ContainerAtlas->TexID);
    const float lineHeight = size * 1.12f;
    // With size 20 a line is 22.4 high and three lines take 67.2. Centred between y 100 and 200
    // they start at (300 - 67.2) / 2 = 116.4.
    const float total = lineHeight * static_cast<float>(lines.size());
    // Relies on TextAnchor counting row by row from the upper left: value 5 gives column 2 and row
    // 1, the middle right.
    const int col = static_cast<int>(anchor) % 3;  // left, centre, right
    const int row = static_cast<int>(anchor) / 3;  // upper, middle, lower
    float y = row == 0 ? a.y : row == 1 ? (a.y + b.y - total) * 0.5f : b.y - total;
    for (const auto& [ls, le] : lines) {
        const float w = font->CalcTextSizeA(size, FLT_MAX, 0.f, ls, le).x;
        const float x = col == 0 ? a.x : col == 1 ? (a.x + b.x - w) * 0.5f : b.x - w;
        // The glyphs sit in the middle of the slightly taller line, and whole coordinates keep
        // them from blurring between positions.
        f.list->AddText(font, size, ImVec2(std::round(x), std::round(y + (lineHeight - size) * 0.5f)), color, ls, le);
        y += lineHeight;
    }
    f.list->PopTextureID();
}

// The modal group's first element, when it is a plain panel, drawn with the dim
// behind it as one layer; false when it is not one or does not gain from it.
bool DimWithPanel(const Frame& f, Renderer& renderer, const engine::UIDrawItem& next, ImVec2 screenA, ImVec2 screenB,
                  ImU32 dim) {
    if (next.kind != engine::UIDrawItem::Kind::Image) return false;
    const auto* img = next.object->GetComponent<engine::Image>();
    if (!img || img->type != engine::Image::Type::Simple) return false;
    engine::Color color = img->color;
    if (img->sprite) {
        // A panel with a real texture cannot be reduced to one flat colour. The tint below follows
        // the Image case in DrawUiTree; if the two differed, a panel would change colour when it
        // opens behind a dim.
        if (renderer.TextureFor(img->sprite)) return false;
        color *= img->sprite->tint;
    }
    const float rounding = std::max(0.f, img->cornerRadius) * next.scale / f.fbY;
    // True means both dim and panel are in the list, so the caller must not draw the panel again.
    return AddPanelOverDim(*f.list, screenA, screenB, f.Top(next.rect), f.Bottom(next.rect), rounding, ToU32(color), dim);
}

// Darkens what was drawn before a modal panel's dim as the dim would have: blending
// is linear, so the view dimmed on its way to the window and these colours dimmed
// alike give the picture the dim drawn over both gives.
void DimVertices(ImDrawList& list, int count, float keep) {
    if (keep >= 1.f) return;  // no dim folded this frame: nothing to darken
    for (int i = 0; i < std::min(count, list.VtxBuffer.Size); ++i) {
        ImU32& c = list.VtxBuffer[i].col;
        auto channel = [&](int shift) {
            return static_cast<ImU32>(std::lround(static_cast<float>((c >> shift) & 0xFF) * keep)) << shift;
        };
        c = (c & IM_COL32_A_MASK) | channel(IM_COL32_R_SHIFT) | channel(IM_COL32_G_SHIFT) | channel(IM_COL32_B_SHIFT);
    }
}

}  // namespace

HudRenderer::FoldedDim HudRenderer::DrawUiTree(Renderer& renderer, int drawableWidth, int drawableHeight) {
    const ImGuiIO& io = ImGui::GetIO();
    Frame f{ImGui::GetBackgroundDrawList(), std::max(io.DisplayFramebufferScale.x, 0.01f),
            std::max(io.DisplayFramebufferScale.y, 0.01f), static_cast<float>(drawableHeight)};
    (void)drawableWidth;
    const double now = ImGui::GetTime();
    FoldedDim folded;
    const std::vector<engine::UIDrawItem> items = engine::UI::DrawList();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const engine::UIDrawItem& item = items[i];
        engine::GameObject& obj = *item.object;
        const ImVec2 a = f.Top(item.rect), b = f.Bottom(item.rect);
        if (b.x - a.x <= 0.f || b.y - a.y <= 0.f) continue;
        const float unit = item.scale / f.fbY;  // ImGui units per canvas unit
        // A big element's fills draw without a texture; a small one's stay with the
        // glyphs' texture (its white corner), so they go out in the texts' draws.
        const bool solid = (b.x - a.x) * (b.y - a.y) * f.fbX * f.fbY >= kSolidFillPixels;
        if (solid) f.list->PushTextureID(kSolidTexture);
        switch (item.kind) {
            case engine::UIDrawItem::Kind::Backdrop: {
                const ImU32 dim = IM_COL32(0, 0, 0, kDimAlpha);  // the view behind a modal panel, dimmed
                if (folded.keep == 1.f && renderer.presentPending()) {
                    // The scaled view dims on its way to the window, for no pixel more.
                    folded = {1.f - static_cast<float>(kDimAlpha) / 255.f, f.list->VtxBuffer.Size};
                    break;
                }
                // The modal's own panel, drawn next, takes the dim into its colour.
                if (i + 1 < items.size() && DimWithPanel(f, renderer, items[i + 1], a, b, dim)) ++i;
                else f.list->AddRectFilled(a, b, dim);
                break;
            }
            case engine::UIDrawItem::Kind::Image: {
                const auto* img = obj.GetComponent<engine::Image>();
                if (!img) break;
                ImVec2 bb = b;
                if (img->type == engine::Image::Type::Filled)
                    bb.x = a.x + (b.x - a.x) * std::clamp(std::isfinite(img->fillAmount) ? img->fillAmount : 1.f, 0.f, 1.f);
                if (bb.x <= a.x) break;
                const float rounding = std::max(0.f, img->cornerRadius) * unit;
                engine::Color color = img->color;
                GLuint tex = 0;
                if (img->sprite) {
                    tex = renderer.TextureFor(img->sprite);
                    if (!tex) color *= img->sprite->tint;
                }
                // Texture rows run bottom to top, as in GL, so v is flipped for the screen.
                if (tex) f.list->AddImageRounded(ToImTexture(tex), a, bb, ImVec2(0, 1), ImVec2(bb.x > a.x ? (bb.x - a.x) / (b.x - a.x) : 1.f, 0),
                                                 ToU32(color), rounding);
                else f.list->AddRectFilled(a, bb, ToU32(color), rounding);
                break;
            }
            case engine::UIDrawItem::Kind::Text: {
                const auto* text = obj.GetComponent<engine::Text>();
                if (!text) break;
                const float size = text->fontSize * unit;
                DrawTextIn(f, FontFor(*text, size), text->text, size, a, b, text->alignment, ToU32(text->color));
                break;
            }
            case engine::UIDrawItem::Kind::Button: {
                const auto* button = obj.GetComponent<engine::Button>();
                const float rounding = std::min(b.y - a.y, b.x - a.x) * 0.18f;
                if (!obj.GetComponent<engine::Image>())
                    f.list->AddRectFilled(a, b, IM_COL32(245, 245, 240, 235), rounding);
                if (button && !button->IsInteractable()) f.list->AddRectFilled(a, b, IM_COL32(120, 122, 128, 190), rounding);  // greyed out
                else if (pressed_.get() == &obj) f.list->AddRectFilled(a, b, IM_COL32(0, 0, 0, 60), rounding);
                break;
            }
            case engine::UIDrawItem::Kind::Slider: {
                const auto* slider = obj.GetComponent<engine::Slider>();
                if (!slider) break;
                const float h = b.y - a.y, cy = (a.y + b.y) * 0.5f;
                const float track = std::max(h * 0.25f, 4.f);
                const float t = std::clamp(slider->normalizedValue(), 0.f, 1.f);
                const float x = a.x + (b.x - a.x) * t;
                f.list->AddRectFilled(ImVec2(a.x, cy - track * 0.5f), ImVec2(b.x, cy + track * 0.5f), IM_COL32(60, 60, 70, 200), track * 0.5f);
                f.list->AddRectFilled(ImVec2(a.x, cy - track * 0.5f), ImVec2(x, cy + track * 0.5f), IM_COL32(70, 160, 90, 255), track * 0.5f);
                const float knob = std::max(h * 0.5f, 12.f);  // big enough for a thumb
                f.list->AddCircleFilled(ImVec2(x, cy), knob, slider->IsInteractable() ? IM_COL32(250, 250, 250, 255) : IM_COL32(170, 170, 170, 255), 24);
                f.list->AddCircle(ImVec2(x, cy), knob, IM_COL32(40, 40, 40, 120), 24, 1.5f);
                break;
            }
            case engine::UIDrawItem::Kind::Toggle: {
                const auto* toggle = obj.GetComponent<engine::Toggle>();
                if (!toggle) break;
                const float side = std::min(b.y - a.y, b.x - a.x);
                const ImVec2 ba(a.x, (a.y + b.y - side) * 0.5f), bb(a.x + side, ba.y + side);
                f.list->AddRectFilled(ba, bb, IM_COL32(250, 250, 250, 255), side * 0.15f);
                f.list->AddRect(ba, bb, IM_COL32(60, 60, 60, 255), side * 0.15f, 0, std::max(1.5f, side * 0.06f));
                if (toggle->isOn()) {
                    const ImVec2 p1(ba.x + side * 0.22f, ba.y + side * 0.52f), p2(ba.x + side * 0.42f, ba.y + side * 0.72f),
                        p3(ba.x + side * 0.78f, ba.y + side * 0.28f);
                    const float w = std::max(2.f, side * 0.12f);
                    f.list->AddLine(p1, p2, IM_COL32(40, 140, 70, 255), w);
                    f.list->AddLine(p2, p3, IM_COL32(40, 140, 70, 255), w);
                }
                break;
            }
            case engine::UIDrawItem::Kind::InputField: {
                const auto* field = obj.GetComponent<engine::InputField>();
                if (!field) break;
                const bool focused = engine::UI::focusedField() == field;
                const float h = b.y - a.y;
                if (!obj.GetComponent<engine::Image>()) f.list->AddRectFilled(a, b, IM_COL32(255, 255, 255, 245), h * 0.15f);
                f.list->AddRect(a, b, focused ? IM_COL32(60, 130, 220, 255) : IM_COL32(120, 120, 120, 200), h * 0.15f, 0,
                                focused ? 2.5f : 1.5f);
                const bool empty = field->text().empty();
                const std::string shown = empty ? field->placeholder : field->text();
                const float size = h * 0.5f;
                const ImVec2 ta(a.x + h * 0.25f, a.y), tb(b.x - h * 0.25f, b.y);
                DrawTextIn(f, regular_, shown, size, ta, tb, engine::TextAnchor::MiddleLeft,
                           empty ? IM_COL32(140, 140, 140, 255) : IM_COL32(25, 25, 25, 255));
                if (focused && std::fmod(now, 1.0) < 0.55) {
                    const float w = empty ? 0.f : regular_->CalcTextSizeA(size, FLT_MAX, 0.f, shown.c_str()).x;
                    const float x = std::min(ta.x + w + 2.f, tb.x);
                    f.list->AddLine(ImVec2(x, a.y + h * 0.2f), ImVec2(x, b.y - h * 0.2f), IM_COL32(25, 25, 25, 255), 2.f);
                }
                break;
            }
        }
        if (solid) f.list->PopTextureID();
    }
    return folded;
}

ImFont* HudRenderer::FontFor(const engine::Text& text, float size) const {
    return text.bold ? BoldFont(text.text, size) : regular_;
}

ImFont* HudRenderer::BoldFont(const std::string& text, float size) const {
    if (!display_ || size < atlasPixels_ * kDisplayFrom) return bold_;
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u == '\n' || (u >= kBasicLatin[0] && u <= kBasicLatin[1]);
    });
    return plain ? display_ : bold_;
}

void HudRenderer::DrawOverlay(engine::Runtime& rt, const HudFrameInfo& info) {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + 10.f, vp->Pos.y + 10.f));
    ImGui::SetNextWindowBgAlpha(0.6f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    if (ImGui::Begin("##debug-overlay", nullptr, flags)) {
        ImGui::SetWindowFontScale(kOverlayPixelsAt720 / kAtlasPixelsAt720);
        ImGui::Text("%.0f fps  %.1f ms", static_cast<double>(info.fps), static_cast<double>(info.frameMs));
        ImGui::Text("scene: %s", rt.activeScene().name.c_str());
        ImGui::Text("objects: %zu", rt.ObjectCount());
        ImGui::Text("draw calls: %d  triangles: %d  shadows: %s", info.render.drawCalls, info.render.triangles,
                    info.render.shadows ? "on" : "off");
        ImGui::Text("game time: %.1f s  x%.2f", rt.time().time, static_cast<double>(rt.time().timeScale));
        ImGui::Text("audio: %s", info.audioDriver.c_str());
        ImGui::Text("gl: %s", info.glRenderer.c_str());
        ImGui::TextDisabled("F1 overlay  F3 debug lines  F11 full screen  F12 screenshot");
    }
    // ImGui wants End for every Begin, even one that returned false, so it stays outside the if.
    ImGui::End();
}

void HudRenderer::Draw(engine::Runtime& rt, Renderer& renderer, const HudFrameInfo& info, int drawableWidth,
                       int drawableHeight) {
    if (!ready_) {
        renderer.Present();
        return;
    }
    // Fonts follow the window height; rebuild only on a real change, it costs a few ms.
    if (std::abs(drawableHeight - fontHeight_) > fontHeight_ / 12) RebuildFonts(drawableHeight);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // The world texts go over the scene, tested against its depth; the HUD (the
    // background list) covers them, and the overlay, a window of its own, both.
    DrawWorldTexts(rt, *worldTexts_, [this](const std::string& text, float size) { return BoldFont(text, size); });
    ImDrawList* back = ImGui::GetBackgroundDrawList();
    const FoldedDim folded = DrawUiTree(renderer, drawableWidth, drawableHeight);
    ImDrawList& words = worldTexts_->list;
    // A dim folded into the scaled scene's way to the window darkens all drawn before it:
    // the HUD's first controls and every world text.
    DimVertices(*back, folded.vertices, folded.keep);
    DimVertices(words, words.VtxBuffer.Size, folded.keep);
    // The scaled scene reaches the window before the texts are drawn over it.
    renderer.Present(folded.keep);
    const int textDraws = gl_.RenderWorld(words, worldTexts_->depth, renderer.sceneDepthTexture(), ImGui::GetIO().DisplaySize,
                                          drawableWidth, drawableHeight);
    renderer.RecordPass(Pass::WorldText, textDraws, words.IdxBuffer.Size / 3);
    if (overlayVisible) DrawOverlay(rt, info);
    ImGui::Render();
    const ImDrawData* data = ImGui::GetDrawData();
    int overlayCmds = 0, overlayIdx = 0;
    for (int i = 0; i < data->CmdListsCount; ++i)
        if (data->CmdLists[i] != back) overlayCmds += data->CmdLists[i]->CmdBuffer.Size, overlayIdx += data->CmdLists[i]->IdxBuffer.Size;
    int hudCmds = 0;
    for (const ImDrawCmd& cmd : back->CmdBuffer) hudCmds += cmd.ElemCount > 0 ? 1 : 0;
    renderer.RecordPass(Pass::Hud, hudCmds, back->IdxBuffer.Size / 3);
    if (overlayVisible) renderer.RecordPass(Pass::Debug, overlayCmds, overlayIdx / 3);
    gl_.Render(*data, drawableWidth, drawableHeight);
}

}  // namespace frontend
