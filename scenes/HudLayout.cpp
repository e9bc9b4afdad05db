/*
 * Positions HUD containers' children from code, and keeps buttons' availability in step with a
 * reason callback. The row and the grid place whichever children are active at that moment, so
 * hidden ones leave no hole. The top bar works in passes: the groups go first and yield a depth,
 * the lines stack below that depth, and the lines that avoid modals are then moved if an open
 * panel overlaps one of them. Each pass starts again from the stored line sizes, so earlier
 * narrowing or moving does not build up.
 */
#include "scenes/HudLayout.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "progression/Toast.h"

namespace scenes {

namespace {

std::vector<engine::GameObject*> ActiveChildren(const engine::Transform& t) {
    std::vector<engine::GameObject*> out;
    for (engine::Transform* c : t.children())
        if (c->gameObject().activeSelf() && c->gameObject().GetComponent<engine::RectTransform>())
            out.push_back(&c->gameObject());
    return out;
}

}  // namespace

// With the default cell and spacing, the children land at x = 0, 132, 264 and so on.
void RowLayout::Layout() {
    float x = 0;
    for (engine::GameObject* child : ActiveChildren(transform())) {
        child->GetComponent<engine::RectTransform>()->Place({0, 1}, {x, 0}, cell, {0, 1});
        x += cell.x + spacing;
    }
    gate_.Done();
}

int PagedGrid::PageCount() const {
    const int perPage = std::max(columns * rowsPerPage, 1);
    const int n = static_cast<int>(ActiveChildren(transform()).size());
    // Rounds up: 25 children at 12 a page give (25 + 11) / 12 = 3 pages. An empty grid still
    // counts as one page, which keeps the clamp in Layout valid.
    return std::max(1, (n + perPage - 1) / perPage);
}

// May step past either end, because Layout clamps the page before using it.
void PagedGrid::Turn(int pages) {
    page += pages;
    Layout();
}

void PagedGrid::Layout() {
    const int perPage = std::max(columns * rowsPerPage, 1);
    const int cols = std::max(columns, 1);
    const auto children = ActiveChildren(transform());
    const int pages = PageCount();
    // The page can also fall out of range when children are hidden, so it is clamped on every
    // layout.
    page = std::clamp(page, 0, pages - 1);
    for (std::size_t i = 0; i < children.size(); ++i) {
        const int index = static_cast<int>(i);
        const int slot = index % perPage;
        // With the default sizes, index 16 is slot 4 of page 1: column 1, row 1, placed at (385,
        // -185). Y is negative because offsets run down from the top-left anchor.
        const glm::vec2 at{static_cast<float>(slot % cols) * (cell.x + spacing.x),
                           -static_cast<float>(slot / cols) * (cell.y + spacing.y)};
        children[i]->GetComponent<engine::RectTransform>()->Place({0, 1}, at, cell, {0, 1});
        // Hiding the child itself would drop it from ActiveChildren on the next pass and shift the
        // whole grid, so only its visuals are switched.
        if (engine::Transform* visuals = children[i]->transform().GetChild(0))
            visuals->gameObject().SetActive(index / perPage == page);
    }
    if (pageText) pageText->text = std::to_string(page + 1) + " / " + std::to_string(pages);
    if (previous) previous->interactable = page > 0;
    if (next) next->interactable = page < pages - 1;
}

namespace {

// Strict comparisons: rectangles that merely share an edge do not overlap.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Puts a line's top edge `depth` units below the canvas top, on its side.
void PlaceLine(engine::RectTransform& rt, float side, glm::vec2 size, float depth, float margin) {
    // The offset pushes inward from the chosen edge, as `side` serves as both anchor and pivot; a
    // centred line needs none.
    const float x = side <= 0.f ? margin : side >= 1.f ? -margin : 0.f;
    rt.Place({side, 1}, {x, -depth}, size, {side, 1});
}

}  // namespace

float HudTopBar::LayOutGroups(float width) {
    std::vector<engine::RectTransform*> row;
    float rowWidth = 0, rowHeight = 0, depth = margin;
    auto flush = [&] {
        const float spare = width - 2 * margin - rowWidth;
        // Spare width is shared between the gaps so the last group ends at the right margin. On a
        // 1000-wide canvas, groups of 300 and 400 leave 236 spare, so the second starts at 24 +
        // 300 + 252 = 576 and ends at 976. A lone group stays at the left.
        const float spread = row.size() > 1 ? gap + spare / static_cast<float>(row.size() - 1) : 0.f;
        float x = margin;
        for (engine::RectTransform* rt : row) {
            rt->Place({0, 1}, {x, -depth}, rt->sizeDelta, {0, 1});
            x += rt->sizeDelta.get().x + spread;
        }
        if (!row.empty()) depth += rowHeight + gap;
        row.clear();
        rowWidth = rowHeight = 0;
    };
    for (const auto& g : groups) {
        engine::RectTransform* rt = g && g->activeSelf() ? g->GetComponent<engine::RectTransform>() : nullptr;
        if (!rt) continue;
        const float w = rt->sizeDelta.get().x;
        // The check for a non-empty row lets a group wider than the canvas take a row of its own
        // instead of flushing nothing.
        if (!row.empty() && margin + rowWidth + gap + w + margin > width) flush();
        rowWidth += (row.empty() ? 0.f : gap) + w;
        rowHeight = std::max(rowHeight, rt->sizeDelta.get().y);
        row.push_back(rt);
    }
    flush();
    // Drops the gap added after the last row; Layout adds it back before the first line.
    return depth - gap;
}

void HudTopBar::AddLine(engine::GameObject& obj, float side, bool avoidsModals) {
    // The built size is stored because Layout overwrites sizeDelta with a narrowed width, and a
    // wider canvas must be able to restore it.
    if (const auto* rt = obj.GetComponent<engine::RectTransform>()) lines.push_back({&obj, rt->sizeDelta, side, avoidsModals});
    gate_.Invalidate();
}

void HudTopBar::Layout() {
    const engine::Rect canvas = engine::UI::CanvasRect(gameObject());
    const float width = canvas.size().x;
    const float barDepth = LayOutGroups(width) + gap;
    float depth = barDepth;
    std::vector<Line*> avoiding;
    for (Line& line : lines) {
        engine::GameObject* obj = line.object.get();
        engine::RectTransform* rt = obj && obj->activeSelf() ? obj->GetComponent<engine::RectTransform>() : nullptr;
        if (!rt) continue;
        // Puts even the modal-avoiding lines in their ordinary places first: the overlap test
        // needs those rectangles, and this is how lines return once the panels close.
        PlaceLine(*rt, line.side, {std::min(line.size.x, width - 2 * margin), line.size.y}, depth, margin);
        depth += rt->sizeDelta.get().y + gap;
        if (line.avoidsModals) avoiding.push_back(&line);
    }
    MoveClearOfModals(avoiding, canvas, barDepth);
    gate_.Done();
}

// `avoiding` points into `lines`, so nothing may add or remove lines during this call.
void HudTopBar::MoveClearOfModals(const std::vector<Line*>& avoiding, engine::Rect canvas, float barDepth) {
    std::vector<engine::Rect> modals;
    for (const auto& ref : ChildCanvases()) {
        const engine::Canvas* group = ref.get();
        if (group && group->overrideSorting && group->sortingOrder >= modalLayer && group->gameObject().activeSelf())
            modals.push_back(engine::UI::CanvasRect(group->gameObject()));
    }
    bool covered = false;
    for (const Line* line : avoiding)
        for (const engine::Rect& m : modals) covered = covered || Overlap(engine::UI::CanvasRect(*line->object), m);
    // Also covers the case of no open modals, so modals.front() below is never taken from an empty
    // list. One covered line is enough to move all the avoiding ones.
    if (!covered) return;
    engine::Rect all = modals.front();
    for (const engine::Rect& m : modals) {
        all.min = glm::min(all.min, m.min);
        all.max = glm::max(all.max, m.max);
    }
    // Beside the panels where there is room, keeping the line's depth, narrowed to the
    // wider side; else above them under the readouts, below them, or squeezed below
    // them; with no room for it clear of both the panels and the readouts, out of sight
    // above the screen until they close (under a panel it would show through). Depths
    // are measured down from the canvas top, which a banner below may have raised.
    const float edge = gap / 2, height = canvas.size().y, top = canvas.max.y;
    // Both are running depths: each line placed above or below the panels advances its own, so the
    // next line does not land on it.
    float underBar = barDepth, below = top - all.min.y + edge;
    const float aboveEnd = top - all.max.y - edge, belowEnd = height - edge;
    const float left = all.min.x - canvas.min.x, right = canvas.max.x - all.max.x;
    const float side = std::max(left, right) - 2 * margin;
    // The last line (the guide's band, the step to do now) gets the first place.
    for (auto it = avoiding.rbegin(); it != avoiding.rend(); ++it) {
        Line* line = *it;
        auto* rt = line->object->GetComponent<engine::RectTransform>();
        const float h = rt->sizeDelta.get().y;
        if (side >= kNarrowestLine) {
            const float depth = top - engine::UI::CanvasRect(*line->object).max.y;
            const float width = std::min(rt->sizeDelta.get().x, side);
            // Centres the line in the wider side. With 900 free on the left, `side` is 852, so a
            // 1000-wide line shrinks to 852 around 450 and starts at 24, the margin.
            const float centre = left >= right ? canvas.min.x + left / 2 : all.max.x + right / 2;
            rt->Place({0, 1}, {centre - width / 2 - canvas.min.x, -depth}, {width, h}, {0, 1});
        } else if (underBar + h <= aboveEnd) {
            PlaceLine(*rt, line->side, rt->sizeDelta, underBar, margin);
            underBar += h + edge;
        } else if (below + h <= belowEnd) {
            PlaceLine(*rt, line->side, rt->sizeDelta, below, margin);
            below += h + edge;
        } else if (belowEnd - below >= kThinnestLine) {
            // No room for the whole line: squeezed into the gap, words first.
            const float room = std::min(h, belowEnd - below);
            rt->Place({0.5f, 1}, {0, -below}, {rt->sizeDelta.get().x, room}, {0.5f, 1});
            below += room + edge;
        } else {
            // A canvas's height above its top: past the screen's edge, even over a banner.
            PlaceLine(*rt, line->side, rt->sizeDelta, -(h + height), margin);
        }
    }
}

const std::vector<engine::Ref<engine::Canvas>>& HudTopBar::ChildCanvases() {
    // The list includes inactive canvases; the caller checks activity and order on each pass.
    const std::uint64_t tree = gameObject().runtime().treeVersion();
    if (tree == childCanvasesTree_) return childCanvases_;
    childCanvasesTree_ = tree;
    childCanvases_.clear();
    for (engine::Transform* c : transform().children())
        if (auto* canvas = c->gameObject().GetComponent<engine::Canvas>()) childCanvases_.emplace_back(canvas);
    return childCanvases_;
}

void ButtonGate::Refresh() {
    auto* button = GetComponent<engine::Button>();
    if (!button || !whyNot) return;
    // Runs every frame, so a value set on `interactable` elsewhere is overwritten while the gate
    // is active.
    button->unavailableReason = whyNot();
    button->interactable = button->unavailableReason.empty();
}

// Each call adds another gate and another listener, so call it once per button.
void GateButton(engine::Button& button, std::function<std::string()> whyNot) {
    button.gameObject().AddComponent<ButtonGate>()->whyNot = std::move(whyNot);
    // Applies the reason at once instead of waiting for the gate's next Update.
    button.GetComponent<ButtonGate>()->Refresh();
    button.AddRefusedListener([](const std::string& reason) { Toast::Show(reason); });
}

}  // namespace scenes
