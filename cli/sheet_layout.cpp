#include "cli/sheet_layout.h"

#include <algorithm>
#include <cmath>

namespace chainrig::cli {
namespace {

constexpr double kSingleWidth = 960;  // the widest a lone frame is drawn by default
constexpr double kCellWidth = 480;    // the widest a contact sheet's cell is drawn by default
constexpr double kGap = 6;            // between a sheet's cells and around them

// The picture of a grid of cells of that size.
PictureSize SheetOf(const SheetGrid& grid, double cellWidth, double cellHeight) {
  return {static_cast<int>(std::lround(grid.columns * cellWidth + (grid.columns + 1) * grid.gap)),
          static_cast<int>(std::lround(grid.rows * cellHeight + (grid.rows + 1) * grid.gap))};
}

}  // namespace

SheetGrid GridOf(int frames) {
  if (frames <= 1) {
    return {};
  }
  const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(frames))));
  return {columns, (frames + columns - 1) / columns, kGap};
}

PictureSize DefaultPictureSize(double compWidth, double compHeight, int frames) {
  const double fitted = std::min(compWidth, frames <= 1 ? kSingleWidth : kCellWidth);
  return SheetOf(GridOf(frames), std::max<double>(fitted, kSmallestCell.width),
                 std::max<double>(fitted * compHeight / compWidth, kSmallestCell.height));
}

PictureSize SmallestPicture(int frames) {
  return SheetOf(GridOf(frames), kSmallestCell.width, kSmallestCell.height);
}

bool CellsFit(PictureSize size, int frames) {
  const PictureSize smallest = SmallestPicture(frames);
  return size.width >= smallest.width && size.height >= smallest.height;
}

std::vector<Rect> SheetCells(PictureSize size, int frames) {
  SheetGrid grid = GridOf(frames);
  // A picture too small for the gaps gets none.
  if (size.width <= (grid.columns + 1) * grid.gap || size.height <= (grid.rows + 1) * grid.gap) {
    grid.gap = 0;
  }
  const double width = (size.width - (grid.columns + 1) * grid.gap) / grid.columns;
  const double height = (size.height - (grid.rows + 1) * grid.gap) / grid.rows;
  std::vector<Rect> cells;
  for (int i = 0; i < std::max(frames, 1); ++i) {
    const int column = i % grid.columns, row = i / grid.columns;
    cells.push_back({grid.gap + column * (width + grid.gap), grid.gap + row * (height + grid.gap),
                     width, height});
  }
  return cells;
}

Rect FitComp(const Rect& cell, double compWidth, double compHeight) {
  const double scale = std::min(cell.width / compWidth, cell.height / compHeight);
  const double width = compWidth * scale, height = compHeight * scale;
  return {cell.x + (cell.width - width) / 2, cell.y + (cell.height - height) / 2, width, height};
}

}  // namespace chainrig::cli
