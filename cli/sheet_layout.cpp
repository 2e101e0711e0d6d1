#include "cli/sheet_layout.h"

#include <algorithm>
#include <cmath>

namespace chainrig::cli {
namespace {

constexpr double kSingleWidth = 960;  // the widest a lone frame is drawn by default
constexpr double kCellWidth = 480;    // the widest a contact sheet's cell is drawn by default
constexpr double kGap = 6;            // between a sheet's cells and around them

struct Grid {
  int columns = 1, rows = 1;
  double gap = 0;
};

// About as many columns as rows, so a sheet of a wide composition stays wide.
Grid GridFor(int frames) {
  if (frames <= 1) {
    return {};
  }
  const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(frames))));
  return {columns, (frames + columns - 1) / columns, kGap};
}

}  // namespace

PictureSize DefaultPictureSize(double compWidth, double compHeight, int frames) {
  const Grid grid = GridFor(frames);
  const double width = std::min(compWidth, frames <= 1 ? kSingleWidth : kCellWidth);
  const double height = width * compHeight / compWidth;
  return {static_cast<int>(std::lround(grid.columns * width + (grid.columns + 1) * grid.gap)),
          static_cast<int>(std::lround(grid.rows * height + (grid.rows + 1) * grid.gap))};
}

std::vector<Rect> SheetCells(PictureSize size, int frames) {
  Grid grid = GridFor(frames);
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
