// Bilinear resize against pixels worked out by hand.

#include <QImage>

#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/platform/bitmap.h"

using namespace vsc;

namespace {

QImage square(QRgb p00, QRgb p10, QRgb p01, QRgb p11) {
    QImage img(2, 2, QImage::Format_ARGB32);
    img.setPixel(0, 0, p00);
    img.setPixel(1, 0, p10);
    img.setPixel(0, 1, p01);
    img.setPixel(1, 1, p11);
    return img;
}

}  // namespace

TEST(ResizeBitmapBilinear, TwoByTwoToThreeByThree) {
    QImage b = square(qRgb(0, 0, 0), qRgb(100, 200, 50), qRgb(10, 20, 30), qRgb(255, 255, 255));
    ResizeBitmapBilinear(b, 3, 3);
    ASSERT_EQ(b.size(), QSize(3, 3));
    EXPECT_EQ(b.format(), QImage::Format_RGB888);
    // Source point of x (or y) = x * (2 - 1) / 3: 0, 1/3, 2/3; never the last pixel.
    struct Case {
        int x, y;
        QRgb expected;
    } cases[] = {
        {0, 0, qRgb(0, 0, 0)},
        // dx 1/3, dy 0: 2/3 * p00 + 1/3 * p10 = (33.33, 66.67, 16.67).
        {1, 0, qRgb(33, 67, 17)},
        // dx = dy = 1/3: weights 4/9, 2/9, 2/9, 1/9. Red: (200 + 20 + 255) / 9 = 52.78.
        // Green: (400 + 40 + 255) / 9 = 77.22. Blue: (100 + 60 + 255) / 9 = 46.11.
        {1, 1, qRgb(53, 77, 46)},
        // dx = dy = 2/3: weights 1/9, 2/9, 2/9, 4/9. Red: (200 + 20 + 1020) / 9 = 137.78.
        {2, 2, qRgb(138, 162, 131)},
        // dx 0, dy 2/3: 1/3 * p00 + 2/3 * p01 = (6.67, 13.33, 20).
        {0, 2, qRgb(7, 13, 20)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(b.pixel(c.x, c.y), c.expected) << "pixel " << c.x << "," << c.y << " is " << std::hex
                                                 << b.pixel(c.x, c.y);
}

TEST(ResizeBitmapBilinear, HalvesRoundToEven) {
    // Two pixels wide to two wide: x = 1 takes the source point 0.5, y = 0 the row 0.
    QImage b = square(qRgb(0, 2, 4), qRgb(1, 3, 7), qRgb(9, 9, 9), qRgb(9, 9, 9));
    ResizeBitmapBilinear(b, 2, 1);
    EXPECT_EQ(b.pixel(0, 0), qRgb(0, 2, 4));
    // 0.5 -> 0, 2.5 -> 2, 5.5 -> 6 (half up would give 1, 3, 6; truncation 0, 2, 5).
    EXPECT_EQ(b.pixel(1, 0), qRgb(0, 2, 6));
}

TEST(ResizeBitmapBilinear, LargeUpscaleStaysInsideTheSource) {
    QImage b = square(qRgb(10, 10, 10), qRgb(20, 20, 20), qRgb(30, 30, 30), qRgb(40, 40, 40));
    ResizeBitmapBilinear(b, 1000, 700);
    ASSERT_EQ(b.size(), QSize(1000, 700));
    EXPECT_EQ(b.pixel(0, 0), qRgb(10, 10, 10));
    // (999/1000, 699/700) is nearly the last source pixel.
    EXPECT_EQ(b.pixel(999, 699), qRgb(40, 40, 40));
}

TEST(ResizeBitmapBilinear, SourceSmallerThanTwoByTwoOrNegativeSizeIsRefused) {
    QImage thin(1, 5, QImage::Format_RGB888);
    thin.fill(Qt::red);
    EXPECT_THROW(ResizeBitmapBilinear(thin, 4, 4), std::invalid_argument);
    EXPECT_EQ(thin.size(), QSize(1, 5));
    QImage ok = square(0, 0, 0, 0);
    EXPECT_THROW(ResizeBitmapBilinear(ok, -1, 4), std::invalid_argument);
    EXPECT_EQ(ok.size(), QSize(2, 2));
    ResizeBitmapBilinear(ok, 0, 4);
    EXPECT_TRUE(ok.isNull());
}
