#pragma once
// Bilinear resize of a bitmap to a new size, with the console's own arithmetic (the
// zoom and snapshot pictures depend on it pixel for pixel).

#include <QImage>

namespace vsc {

// Replaces b by a bilinear resample of w x h pixels in 24 bits per pixel
// (QImage::Format_RGB888). Destination pixel (x, y) takes the source point
// (x * (sw - 1) / w, y * (sh - 1) / h); with ix, iy its truncated coordinates and dx,
// dy their fractions, each colour byte is the sum of the source pixels (ix, iy),
// (ix + 1, iy), (ix, iy + 1), (ix + 1, iy + 1) weighted (1 - dx)(1 - dy), dx(1 - dy),
// (1 - dx)dy and dx dy, in single precision, rounded to the nearest integer (halves
// to even). The source needs at least 2 x 2 pixels; a smaller source, or a negative
// size, throws std::invalid_argument and leaves b as it was. A width or height of 0
// gives an empty picture.
void ResizeBitmapBilinear(QImage& b, int w, int h);

}  // namespace vsc
