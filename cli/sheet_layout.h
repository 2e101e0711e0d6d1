// Where the frames of a picture go: one frame fills it; several make a contact sheet, a grid of
// cells with a gap between them, each showing the composition at the largest scale that fits.
#pragma once

#include <vector>

namespace chainrig::cli {

struct PictureSize {
  int width = 0, height = 0;
};

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
};

// The least room a frame is drawn in, its label and a glimpse of the rig: a picture's size, or on a
// sheet each cell's.
inline constexpr PictureSize kSmallestCell{160, 90};

// The picture when no size is asked for: each frame at the composition's size, scaled down to a
// width that keeps the file small (never up), in a cell no smaller than kSmallestCell.
PictureSize DefaultPictureSize(double compWidth, double compHeight, int frames);

// A sheet's grid: about as many columns as rows, so a sheet of a wide composition stays wide, with
// a gap between the cells and around them; a lone frame has no gap.
struct SheetGrid {
  int columns = 1, rows = 1;
  double gap = 0;
};
SheetGrid GridOf(int frames);

// The smallest picture whose cells are each kSmallestCell.
PictureSize SmallestPicture(int frames);

// Whether every cell of a picture of `size` holds kSmallestCell.
bool CellsFit(PictureSize size, int frames);

// The cell of each frame, in order, row by row.
std::vector<Rect> SheetCells(PictureSize size, int frames);

// The composition's area inside a cell: as large as fits, keeping its shape, centred.
Rect FitComp(const Rect& cell, double compWidth, double compHeight);

}  // namespace chainrig::cli
