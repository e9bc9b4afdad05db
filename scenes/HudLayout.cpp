#include "scenes/HudLayout.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/GameObject.h"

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

void RowLayout::Layout() {
    float x = 0;
    for (engine::GameObject* child : ActiveChildren(transform())) {
        child->GetComponent<engine::RectTransform>()->Place({0, 1}, {x, 0}, cell, {0, 1});
        x += cell.x + spacing;
    }
}

int PagedGrid::PageCount() const {
    const int perPage = std::max(columns * rowsPerPage, 1);
    const int n = static_cast<int>(ActiveChildren(transform()).size());
    return std::max(1, (n + perPage - 1) / perPage);
}

void PagedGrid::Turn(int pages) {
    page += pages;
    Layout();
}

void PagedGrid::Layout() {
    const int perPage = std::max(columns * rowsPerPage, 1);
    const int cols = std::max(columns, 1);
    const auto children = ActiveChildren(transform());
    const int pages = PageCount();
    page = std::clamp(page, 0, pages - 1);
    for (std::size_t i = 0; i < children.size(); ++i) {
        const int index = static_cast<int>(i);
        const int slot = index % perPage;
        const glm::vec2 at{static_cast<float>(slot % cols) * (cell.x + spacing.x),
                           -static_cast<float>(slot / cols) * (cell.y + spacing.y)};
        children[i]->GetComponent<engine::RectTransform>()->Place({0, 1}, at, cell, {0, 1});
        if (engine::Transform* visuals = children[i]->transform().GetChild(0))
            visuals->gameObject().SetActive(index / perPage == page);
    }
    if (pageText) pageText->text = std::to_string(page + 1) + " / " + std::to_string(pages);
    if (previous) previous->interactable = page > 0;
    if (next) next->interactable = page < pages - 1;
}

}  // namespace scenes
