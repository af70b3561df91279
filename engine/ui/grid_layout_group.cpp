/*
 * Places an object's children in a grid of equal cells and computes the size such a grid asks for.
 * LayoutChildren goes from the rectangle to column and row counts, aligns the block of used cells
 * and writes each child's anchors, size and position. PreferredSize goes from the child count to a
 * size, which ContentSizeFitter applies. In the canvas walk that fitter runs first, so
 * LayoutChildren gets the final rectangle.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Inactive children and those without a RectTransform take no cell, so later siblings move up to
// fill the place.
std::vector<RectTransform*> LaidOutChildren(const GameObject& object) {
    std::vector<RectTransform*> children;
    for (Transform* child : object.transform().children())
        if (child->gameObject().activeSelf())
            if (auto* rt = child->gameObject().GetComponent<RectTransform>())
                children.push_back(rt);
    return children;
}

int CeilDiv(int a, int b) {
    // Rounds up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
    return b <= 0 ? a : (a + b - 1) / b;
}

// How many cells of `cell` with `gap` between them fit in `space`.
int CellsThatFit(float space, float cell, float gap) {
    if (cell + gap <= 0) return INT_MAX;
    // A row has one gap fewer than cells, so one gap is added to the space: 320 with cells of 100
    // and gaps of 10 gives 330 / 110 = 3. The 0.001 keeps rounding from losing a cell that fits
    // exactly.
    return std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / (cell + gap))));
}

}  // namespace

int GridLayoutGroup::laidOutChildCount() const {
    return static_cast<int>(LaidOutChildren(gameObject()).size());
}

void GridLayoutGroup::CellCounts(const Rect& ownRect, int children, int& columns, int& rows) const {
    const int count = std::max(1, constraintCount);
    switch (constraint) {
        case Constraint::FixedColumnCount:
            columns = count;
            rows = CeilDiv(children, columns);
            break;
        case Constraint::FixedRowCount:
            rows = count;
            columns = CeilDiv(children, rows);
            break;
        case Constraint::Flexible:
            columns = CellsThatFit(ownRect.width - padding.horizontal(), cellSize.x, spacing.x);
            rows = CellsThatFit(ownRect.height - padding.vertical(), cellSize.y, spacing.y);
            break;
    }
}

void GridLayoutGroup::LayoutChildren(const Rect& ownRect) {
    const std::vector<RectTransform*> children = LaidOutChildren(gameObject());
    const int n = static_cast<int>(children.size());
    // std::clamp below needs an upper bound of at least 1, so an empty grid has to leave here.
    if (n == 0) return;
    int columns = 1, rows = 1;
    CellCounts(ownRect, n, columns, rows);

    int cellsPerMainAxis, actualColumns, actualRows;
    if (startAxis == Axis::Horizontal) {
        cellsPerMainAxis = std::max(1, columns);
        // Children wrap at the full count, but the block to align covers only the cells in use: 2
        // children in 5 fixed columns make a block 2 columns wide.
        actualColumns = std::clamp(columns, 1, n);
        actualRows = std::clamp(rows, 1, CeilDiv(n, cellsPerMainAxis));
    } else {
        cellsPerMainAxis = std::max(1, rows);
        actualRows = std::clamp(rows, 1, n);
        actualColumns = std::clamp(columns, 1, CeilDiv(n, cellsPerMainAxis));
    }

    // The block of cells, placed in the room the padding leaves by the child alignment.
    const Vec2 required{actualColumns * cellSize.x + (actualColumns - 1) * spacing.x,
                        actualRows * cellSize.y + (actualRows - 1) * spacing.y};
    // The alignment's fraction shares out the spare room: a block of 320 in 500 without padding
    // starts at 90 for a fraction of 0.5.
    const float startX = padding.left + (ownRect.width - padding.horizontal() - required.x) *
                                            HorizontalFraction(childAlignment);
    const float startY = padding.top + (ownRect.height - padding.vertical() - required.y) *
                                           VerticalFractionFromTop(childAlignment);

    const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int column, row;
        if (startAxis == Axis::Horizontal) {
            column = i % cellsPerMainAxis;
            row = i / cellsPerMainAxis;
        } else {
            column = i / cellsPerMainAxis;
            row = i % cellsPerMainAxis;
        }
        // Mirrored within the used columns: of 3, the first child gets column 2.
        if (fromRight) column = actualColumns - 1 - column;
        if (fromBottom) row = actualRows - 1 - row;
        // Offsets from the grid's upper-left corner, x right and y down.
        const float x = startX + (cellSize.x + spacing.x) * column;
        const float y = startY + (cellSize.y + spacing.y) * row;

        RectTransform& child = *children[i];
        child.anchorMin = child.anchorMax = {0, 1};
        child.sizeDelta = cellSize;
        // The position is that of the pivot, measured from the upper-left anchor with y up. A 100
        // x 100 cell at x 110, y 0 with a centred pivot gets (160, -50).
        child.anchoredPosition = {x + cellSize.x * child.pivot.x,
                                  -y - cellSize.y * (1 - child.pivot.y)};
    }
}

Vec2 GridLayoutGroup::PreferredSize(float ownWidth) const {
    const int n = laidOutChildCount();
    int columns = 1, rows = 1;
    switch (constraint) {
        case Constraint::FixedColumnCount:
            columns = std::max(1, constraintCount);
            rows = CeilDiv(n, columns);
            break;
        case Constraint::FixedRowCount:
            rows = std::max(1, constraintCount);
            columns = CeilDiv(n, rows);
            break;
        case Constraint::Flexible:
            // The width decides the columns, capped by the child count so that a few children do
            // not ask for empty cells. With 7 children and room for 3 across, the result is 3
            // columns and 3 rows.
            columns = std::min(std::max(1, n), CellsThatFit(ownWidth - padding.horizontal(),
                                                            cellSize.x, spacing.x));
            rows = CeilDiv(n, columns);
            break;
    }
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    auto span = [](int cells, float cell, float gap) {
        // Without the test, zero cells would give minus one gap; this way an axis with no cells
        // asks for its padding alone.
        return cells <= 0 ? 0.0f : cells * cell + (cells - 1) * gap;
    };
    return {padding.horizontal() + span(columns, cellSize.x, spacing.x),
            padding.vertical() + span(rows, cellSize.y, spacing.y)};
}

void RectOffset::Bind(ClassBuilder<RectOffset>& c) {
    c.Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);
}

void GridLayoutGroup::Bind(ClassBuilder<GridLayoutGroup>& c) {
    c.Field("padding", &GridLayoutGroup::padding)
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("startCorner", &GridLayoutGroup::startCorner)
        .Field("startAxis", &GridLayoutGroup::startAxis)
        .Field("childAlignment", &GridLayoutGroup::childAlignment)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

}  // namespace engine

ENGINE_REGISTER(engine::GridLayoutGroup)
