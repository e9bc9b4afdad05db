// The HUD seam: everything the player sees over the 3D view, drawn with Dear ImGui.
// It draws the UI model's active tree (canvases, images, texts, buttons, sliders,
// toggles, input fields) from engine/UI.h and routes the primary pointer to it
// through the model's own PointerDown/Drag/Up, so a tap clicks a button exactly as a
// test's ClickButton does. F1 adds a debug overlay (frame rate, scene, objects).
#pragma once

#include <SDL.h>

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/Runtime.h"
#include "frontend/HudGl.h"
#include "frontend/Renderer.h"
#include "frontend/WorldText.h"

struct ImFont;

namespace engine {
class Text;
}

namespace frontend {

struct HudFrameInfo {
    float fps = 0;
    float frameMs = 0;
    RenderStats render;
    std::string audioDriver;
    std::string glRenderer;
};

enum class PointerPhase { Down, Drag, Up };

class HudRenderer {
public:
    HudRenderer() = default;
    ~HudRenderer();
    HudRenderer(const HudRenderer&) = delete;
    HudRenderer& operator=(const HudRenderer&) = delete;

    bool Init(SDL_Window* window, void* glContext, bool gles, int drawableHeight);
    void Shutdown();

    // Lets ImGui see the event (keyboard for text fields, the mouse for the overlay).
    void ProcessEvent(const SDL_Event& event);
    // The primary pointer, in engine pixels (origin bottom-left).
    void RoutePointer(PointerPhase phase, glm::vec2 position);
    // Typing into the focused input field.
    void TypeText(const char* utf8);
    void Backspace();
    void SubmitField();

    void Draw(engine::Runtime& rt, Renderer& renderer, const HudFrameInfo& info, int drawableWidth, int drawableHeight);

    bool overlayVisible = false;

private:
    void RebuildFonts(int drawableHeight);
    // Returns how much of the view a modal panel's dim keeps (1 when none shows) when the
    // renderer takes the dim into its way to the window, with the vertices drawn before it.
    struct FoldedDim {
        float keep = 1.f;
        int vertices = 0;  // of the background list, drawn before the dim: dimmed with the view
    };
    FoldedDim DrawUiTree(Renderer& renderer, int drawableWidth, int drawableHeight);
    void DrawOverlay(engine::Runtime& rt, const HudFrameInfo& info);
    // The font a text is drawn with at `size` pixels.
    ImFont* FontFor(const engine::Text& text, float size) const;
    ImFont* BoldFont(const std::string& text, float size) const;

    SDL_Window* window_ = nullptr;
    HudGl gl_;
    std::unique_ptr<WorldTextGeometry> worldTexts_;  // made with the ImGui context
    bool ready_ = false;
    ImFont* regular_ = nullptr;
    ImFont* bold_ = nullptr;
    ImFont* display_ = nullptr;  // for big bold texts; null without the font file
    float atlasPixels_ = 0;
    int fontHeight_ = 0;   // drawable height the fonts were built for
    bool warnedFont_ = false;
    engine::Ref<engine::GameObject> pressed_;  // the control under the pointer's press
    bool textInput_ = false;
};

}  // namespace frontend
