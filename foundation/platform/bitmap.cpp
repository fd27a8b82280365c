/*
 * Implements the header's bilinear resize on a 24-bit copy of the source, one destination row at a
 * time, with a helper that clamps each float channel value into a byte.
 */
#include "foundation/platform/bitmap.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vsc {

namespace {

unsigned char roundToByte(float v) {
    // nearbyint rounds halves to even under the default rounding mode.
    const float r = std::nearbyint(v);
    // Clamping keeps rounding from leaving the byte range: for example -0.3 gives 0 and 255.4
    // gives 255.
    if (r <= 0.0f) return 0;
    if (r >= 255.0f) return 255;
    return static_cast<unsigned char>(r);
}

}  // namespace

void ResizeBitmapBilinear(QImage& b, int w, int h) {
    if (w < 0 || h < 0) throw std::invalid_argument("ResizeBitmapBilinear: negative size");
    // These checks run before anything is converted, so a throw leaves b untouched. The 2 x 2
    // minimum is what keeps row iy + 1 and column ix + 1 inside the source.
    if (b.width() < 2 || b.height() < 2)
        throw std::invalid_argument("ResizeBitmapBilinear: the source needs at least 2 x 2 pixels");
    const QImage src = b.convertToFormat(QImage::Format_RGB888);
    const int sw = src.width();
    const int sh = src.height();
    // The zero-size case is tested after the source checks, so even an empty result needs a 2 x 2
    // source.
    if (w == 0 || h == 0) {
        b = QImage();
        return;
    }
    QImage dst(w, h, QImage::Format_RGB888);
    // A null image means the allocation failed; b is still unchanged at this point.
    if (dst.isNull()) throw std::invalid_argument("ResizeBitmapBilinear: size too large");
    for (int y = 0; y < h; ++y) {
        // The product is taken in 64 bits so that y * (sh - 1) cannot overflow int. For example,
        // sh = 5, h = 8 and y = 3 give sy = 12 / 8 = 1.5, so iy = 1 and dy = 0.5.
        const float sy = static_cast<float>(static_cast<qint64>(y) * (sh - 1)) / static_cast<float>(h);
        // A float quotient may round up to sh - 1 for huge sizes: keep ix + 1 inside.
        const int iy = std::min(static_cast<int>(sy), sh - 2);
        const float dy = sy - static_cast<float>(iy);
        const uchar* row0 = src.constScanLine(iy);
        const uchar* row1 = src.constScanLine(iy + 1);
        uchar* out = dst.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const float sx = static_cast<float>(static_cast<qint64>(x) * (sw - 1)) / static_cast<float>(w);
            const int ix = std::min(static_cast<int>(sx), sw - 2);
            const float dx = sx - static_cast<float>(ix);
            const float w00 = (1.0f - dx) * (1.0f - dy);
            const float w10 = dx * (1.0f - dy);
            const float w01 = (1.0f - dx) * dy;
            const float w11 = dx * dy;
            const uchar* p00 = row0 + 3 * ix;
            const uchar* p10 = p00 + 3;
            const uchar* p01 = row1 + 3 * ix;
            const uchar* p11 = p01 + 3;
            for (int c = 0; c < 3; ++c) {
                const float v = float(p00[c]) * w00 + float(p10[c]) * w10 + float(p01[c]) * w01 + float(p11[c]) * w11;
                out[3 * x + c] = roundToByte(v);
            }
        }
    }
    // b is replaced only after the whole picture is built.
    b = dst;
}

}  // namespace vsc
