// Layout helpers for HUD containers: a row of equal cells, and a paged grid.
#pragma once

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/UI.h"

namespace scenes {

// Lays the active children out left to right from the container's top-left corner.
class RowLayout : public engine::Behaviour {
public:
    glm::vec2 cell{120, 140};
    float spacing = 12;

    void LateUpdate() override { Layout(); }
    void Layout();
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

}  // namespace scenes
