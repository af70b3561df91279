/*
 * Checks where a grid layout puts twelve cells on screen. The fixture builds one grid with known
 * cell size, spacing and padding; each test changes its settings and compares a cell's laid-out
 * corner with the one computed by CellAt. The last test also checks the size that the grid reports
 * and that a fitter gives it.
 */
#include "engine/ui/grid_layout_group.h"

#include <gtest/gtest.h>

#include "engine/ui/content_size_fitter.h"
#include "ui_fixture.h"

namespace ui_testing {
namespace {

class GridTest : public UiTest {
  protected:
    // A 700 x 900 grid with its top-left corner at (100, 1500) on screen.
    GridTest() {
        canvas = MakeCanvas();
        auto* rt = MakeElement("Grid", canvas, {0, 0}, {0, 0}, {100, 1500}, {700, 900}, {0, 1});
        grid = rt->gameObject().AddComponent<GridLayoutGroup>();
        grid->cellSize = {200, 100};
        grid->spacing = {10, 20};
        grid->padding = {30, 0, 40, 0};  // left, right, top, bottom
        // The cells are made with no size of their own; the 200 x 100 checked later comes from the
        // grid.
        for (int i = 0; i < 12; ++i) cells.push_back(MakeElement("Cell", rt, {}, {}, {}, {}));
    }
    // Top-left corner of a cell on screen.
    Vec2 Corner(int i) {
        // Lays out again on each call, so a test can change the grid and read a corner straight
        // away.
        canvas->UpdateLayout();
        const Rect r = cells[i]->screenRect();
        // Screen y grows upwards, so the top edge is yMax.
        return {r.x, r.yMax()};
    }
    // Expected corner when the block starts at the upper left. Cells repeat every 210 across and
    // 120 down, spacing included: column 1, row 1 is at (340, 1340).
    Vec2 CellAt(int column, int row) const {
        return {100 + 30 + column * 210.0f, 1500 - 40 - row * 120.0f};
    }

    Canvas* canvas;
    GridLayoutGroup* grid;
    std::vector<RectTransform*> cells;
};

TEST_F(GridTest, FillsRowsFromTheUpperLeftWithAFixedColumnCount) {
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    // With three columns, cell 7 lands in column 1 of row 2.
    for (int i : {0, 1, 2, 3, 7, 11}) EXPECT_EQ(Corner(i), CellAt(i % 3, i / 3)) << "cell " << i;
    EXPECT_EQ(cells[5]->size(), (Vec2{200, 100}));
}

TEST_F(GridTest, FlexibleColumnsAreAsManyAsFitTheWidth) {
    // (700 - 30 + 10) / 210: three whole columns.
    for (int i : {0, 2, 3, 11}) EXPECT_EQ(Corner(i), CellAt(i % 3, i / 3)) << "cell " << i;
    cells.back()->transform().parent()->gameObject().GetComponent<RectTransform>()->sizeDelta.x =
        900;  // four columns fit now
    EXPECT_EQ(Corner(3), CellAt(3, 0));
    EXPECT_EQ(Corner(4), CellAt(0, 1));
}

TEST_F(GridTest, InactiveChildrenLeaveNoGap) {
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    cells[1]->gameObject().SetActive(false);
    // Cell 2 moves into the slot of the hidden cell 1, and cell 4 becomes the fourth visible one,
    // which opens the second row.
    EXPECT_EQ(Corner(2), CellAt(1, 0));
    EXPECT_EQ(Corner(4), CellAt(0, 1));
}

TEST_F(GridTest, OtherStartCornersAndAxesMirrorTheOrder) {
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    grid->startCorner = GridLayoutGroup::Corner::LowerRight;
    // Four rows of three: the first cell goes to the last row's last column.
    EXPECT_EQ(Corner(0), CellAt(2, 3));
    // From the upper left, cell 4 would be at column 1, row 1. Mirrored in a grid of 3 by 4 it
    // goes to column 2 - 1 = 1 and row 3 - 1 = 2.
    EXPECT_EQ(Corner(4), CellAt(1, 2));

    grid->startCorner = GridLayoutGroup::Corner::UpperLeft;
    grid->startAxis = GridLayoutGroup::Axis::Vertical;
    grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
    grid->constraintCount = 4;
    EXPECT_EQ(Corner(1), CellAt(0, 1));
    // Columns fill first, four cells each, so cell 5 is the second cell of the second column.
    EXPECT_EQ(Corner(5), CellAt(1, 1));
}

TEST_F(GridTest, ChildAlignmentPlacesTheBlockAndAFitterSizesTheGrid) {
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    grid->childAlignment = TextAnchor::UpperCenter;
    // The block is 620 wide in 670 of room: 25 more from the left.
    EXPECT_EQ(Corner(0), (CellAt(0, 0) + Vec2{25, 0}));

    auto* fitter = grid->gameObject().AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    canvas->UpdateLayout();
    auto* rt = grid->gameObject().GetComponent<RectTransform>();
    // Twelve cells in three columns make four rows: 40 of padding, 400 of cells and 60 of gaps
    // give 500 instead of the original 900.
    EXPECT_EQ(rt->size().y, 40 + 4 * 100 + 3 * 20);
    EXPECT_EQ(grid->PreferredSize(700).x, 30 + 3 * 200 + 2 * 10);
}

}  // namespace
}  // namespace ui_testing
