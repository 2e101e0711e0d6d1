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

// The picture when no size is asked for: each frame at the composition's size, scaled down to a
// width that keeps the file small.
PictureSize DefaultPictureSize(double compWidth, double compHeight, int frames);

// The cell of each frame, in order, row by row.
std::vector<Rect> SheetCells(PictureSize size, int frames);

// The composition's area inside a cell: as large as fits, keeping its shape, centred.
Rect FitComp(const Rect& cell, double compWidth, double compHeight);

}  // namespace chainrig::cli
