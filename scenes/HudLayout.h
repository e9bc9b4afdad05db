// Layout helpers for HUD containers: a row of equal cells, a paged grid, the HUD's top
// edge that fits any screen shape, and the note that says why a control cannot be pressed.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/UI.h"

namespace scenes {

// Lays the active children out left to right from the container's top-left corner, again
// only after the UI changed (its cell and spacing are set before its first frame).
class RowLayout : public engine::Behaviour {
public:
    glm::vec2 cell{120, 140};
    float spacing = 12;

    void LateUpdate() override {
        if (gate_.Stale()) Layout();
    }
    void Layout();

private:
    engine::UI::LayoutGate gate_;
};

// Lays the active children out in a grid, a page at a time, top-left first. Each child
// keeps its visuals in its first child, which is shown only on the child's page, so the
// children's own active flag stays theirs (a locked order row stays hidden).
class PagedGrid : public engine::Behaviour {
public:
    int columns = 3;
    int rowsPerPage = 4;
    glm::vec2 cell{370, 170};
    glm::vec2 spacing{15, 15};
    int page = 0;
    engine::Ref<engine::Text> pageText;
    engine::Ref<engine::Button> previous, next;

    void Start() override { Layout(); }
    void LateUpdate() override { Layout(); }
    void Layout();
    void Turn(int pages);
    int PageCount() const;
};

// Lays the HUD's top edge out on any screen shape. The readout groups go left to right
// from the top-left corner, spread across the row and wrapped onto a new row where the
// canvas is too narrow. Under them, one under another, come the lines (objective, guide
// band, waiting icons), each as wide as it wants or the canvas allows, keeping its own
// left, centre or right anchor. A line that avoids modal panels moves beside, above or
// below any open one (a canvas at or above `modalLayer`) rather than under it.
// It lays out again only after the UI changed: its settings and `groups` are set before
// it starts, and lines come through AddLine.
class HudTopBar : public engine::Behaviour {
public:
    struct Line {
        engine::Ref<engine::GameObject> object;
        glm::vec2 size{0};  // the size it asks for, in canvas units
        float side = 0.5f;  // 0 left, 0.5 centre, 1 right
        bool avoidsModals = false;
    };
    static constexpr float kNarrowestLine = 700, kThinnestLine = 40;
    float margin = 24, gap = 16;
    int modalLayer = 0;
    std::vector<engine::Ref<engine::GameObject>> groups;
    std::vector<Line> lines;

    // Adds a line under the last, at the size it is built with.
    void AddLine(engine::GameObject& obj, float side, bool avoidsModals);
    void Start() override { Layout(); }
    void LateUpdate() override {
        if (gate_.Stale()) Layout();
    }
    void Layout();

private:
    float LayOutGroups(float width);  // returns the bar's depth below the top edge
    void MoveClearOfModals(const std::vector<Line*>& avoiding, engine::Rect canvas, float barDepth);
    const std::vector<engine::Ref<engine::Canvas>>& ChildCanvases();

    // The children that carry a canvas, found again only when the object tree changed.
    std::vector<engine::Ref<engine::Canvas>> childCanvases_;
    std::uint64_t childCanvasesTree_ = 0;
    engine::UI::LayoutGate gate_;
};

// Keeps a button's availability current: while `whyNot` gives a reason the button is
// greyed out, and a tap shows the reason on the HUD's toast instead of doing nothing.
class ButtonGate : public engine::Behaviour {
public:
    std::function<std::string()> whyNot;
    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }
    void Refresh();
};

// Gates `button` by `whyNot`, telling its refusals on the toast.
void GateButton(engine::Button& button, std::function<std::string()> whyNot);

}  // namespace scenes
