#pragma once

#include "engine/assets/registry.h"
#include "engine/ui/rect.h"
#include "engine/ui/text_anchor.h"

namespace engine {

// Space kept free inside a layout's rectangle, in canvas units.
struct RectOffset {
    ENGINE_STRUCT(RectOffset, "RectOffset")

    float left = 0, right = 0, top = 0, bottom = 0;

    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

// Lays out the active children of its object in cells of one size: rows filled from the
// start corner (columns first with the vertical start axis), with a fixed number of columns
// or rows, or as many columns as fit the width. Each laid-out child is pinned to the upper
// left of the grid's rectangle and sized to the cell; the block of cells is placed by
// childAlignment in the space the padding leaves.
class GridLayoutGroup : public Component {
    ENGINE_COMPONENT(GridLayoutGroup, "GridLayoutGroup")

    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    RectOffset padding;
    Vec2 cellSize{100, 100};
    Vec2 spacing{};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    // Places the children inside the grid's own rectangle (its local space).
    void LayoutChildren(const Rect& ownRect);
    // The size the cells need with padding, for a grid ownWidth wide (flexible columns
    // depend on it).
    Vec2 PreferredSize(float ownWidth) const;

    int laidOutChildCount() const;

  private:
    // Columns and rows before trimming to the number of children.
    void CellCounts(const Rect& ownRect, int children, int& columns, int& rows) const;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::GridLayoutGroup::Corner,
                  {"UpperLeft", engine::GridLayoutGroup::Corner::UpperLeft},
                  {"UpperRight", engine::GridLayoutGroup::Corner::UpperRight},
                  {"LowerLeft", engine::GridLayoutGroup::Corner::LowerLeft},
                  {"LowerRight", engine::GridLayoutGroup::Corner::LowerRight})
ENGINE_ENUM_NAMES(engine::GridLayoutGroup::Axis,
                  {"Horizontal", engine::GridLayoutGroup::Axis::Horizontal},
                  {"Vertical", engine::GridLayoutGroup::Axis::Vertical})
ENGINE_ENUM_NAMES(engine::GridLayoutGroup::Constraint,
                  {"Flexible", engine::GridLayoutGroup::Constraint::Flexible},
                  {"FixedColumnCount", engine::GridLayoutGroup::Constraint::FixedColumnCount},
                  {"FixedRowCount", engine::GridLayoutGroup::Constraint::FixedRowCount})
