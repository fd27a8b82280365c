/*
 * Draws a synthetic camera picture straight into a planar YUV 4:2:0 AVFrame and keeps each
 * simulated camera's pan-tilt-zoom position. PtzState::apply changes pan, tilt and zoom one
 * request at a time, and draw only reads them to place the grid and the centre mark. The anonymous
 * Planes helper writes luma at full resolution and chroma at half resolution, clipping every
 * rectangle to the frame. draw paints in layers: the tinted background first, then the grid, the
 * centre mark, the moving mark and the texts, each painting over what came before.
 */
#include "tools/simhttp/simpicture.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/frame.h>
}

namespace vsc::sim {

// Steps 0 to 3 move one unit with no bound. Step 4 recentres pan and tilt but keeps the zoom.
// Steps 5 and 6 clamp the zoom to 0 ... maxZoom, so a zoom of 10 stays 10 after step 5.
bool PtzState::apply(int step) {
    switch (step) {
    case 0: --pan; return true;
    case 1: ++pan; return true;
    case 2: --tilt; return true;
    case 3: ++tilt; return true;
    case 4: pan = 0; tilt = 0; return true;
    case 5: zoom = std::min(zoom + 1, maxZoom); return true;
    case 6: zoom = std::max(zoom - 1, 0); return true;
    default: return false;
    }
}

namespace {

// A 5 x 7 pixel font for the characters the picture shows. Lower-case letters are
// drawn as capitals; anything else as '?'.
struct Glyph {
    char c;
    const char* rows;  // 7 rows of 5 cells, '#' set
};

// Each rows string holds 35 cells, read row by row, so row r, column c sits at index r * 5 + c.
constexpr Glyph kGlyphs[] = {
    {' ', "..................................."},
    {'0', ".###.#...##..###.#.###..##...#.###."},
    {'1', "..#...##....#....#....#....#...###."},
    {'2', ".###.#...#....#...#...#...#...#####"},
    {'3', "#####...#...#.....#.....##...#.###."},
    {'4', "...#...##..#.#.#..#.#####...#....#."},
    {'5', "######....####.....#....##...#.###."},
    {'6', "..##..#...#....####.#...##...#.###."},
    {'7', "#####....#...#...#...#....#....#..."},
    {'8', ".###.#...##...#.###.#...##...#.###."},
    {'9', ".###.#...##...#.####....#...#..##.."},
    {'A', ".###.#...##...#######...##...##...#"},
    {'B', "####.#...##...#####.#...##...#####."},
    {'C', ".###.#...##....#....#....#...#.###."},
    {'D', "###..#..#.#...##...##...##..#.###.."},
    {'E', "######....#....####.#....#....#####"},
    {'F', "######....#....####.#....#....#...."},
    {'G', ".###.#...##....#.####...##...#.####"},
    {'H', "#...##...##...#######...##...##...#"},
    {'I', ".###...#....#....#....#....#...###."},
    {'J', "..###...#....#....#....#.#..#..##.."},
    {'K', "#...##..#.#.#..##...#.#..#..#.#...#"},
    {'L', "#....#....#....#....#....#....#####"},
    {'M', "#...###.###.#.##.#.##...##...##...#"},
    {'N', "#...##...###..##.#.##..###...##...#"},
    {'O', ".###.#...##...##...##...##...#.###."},
    {'P', "####.#...##...#####.#....#....#...."},
    {'Q', ".###.#...##...##...##.#.##..#..##.#"},
    {'R', "####.#...##...#####.#.#..#..#.#...#"},
    {'S', ".#####....#.....###.....#....#####."},
    {'T', "#####..#....#....#....#....#....#.."},
    {'U', "#...##...##...##...##...##...#.###."},
    {'V', "#...##...##...##...##...#.#.#...#.."},
    {'W', "#...##...##...##.#.##.#.##.#.#.#.#."},
    {'X', "#...##...#.#.#...#...#.#.#...##...#"},
    {'Y', "#...##...#.#.#...#....#....#....#.."},
    {'Z', "#####....#...#...#...#...#....#####"},
    {':', "......##...##........##...##......."},
    {'.', "..........................##...##.."},
    {'-', "...............#####..............."},
    {'_', "..............................#####"},
    {'/', ".........#...#...#...#...#........."},
    {'=', "..........#####.....#####.........."},
    {'+', ".......#....#..#####..#....#......."},
    {'#', ".#.#..#.#.#####.#.#.#####.#.#..#.#."},
    {'?', ".###.#...#....#...#...#.........#.."},
};

// Characters outside ASCII become '?' first; ASCII characters missing from the table fall through
// to the second loop and also get the '?' entry.
const char* glyphRows(QChar qc) {
    char c = qc.unicode() < 128 ? static_cast<char>(qc.unicode()) : '?';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return g.rows;
    for (const Glyph& g : kGlyphs)
        if (g.c == '?') return g.rows;
    return nullptr;
}

struct Planes {
    AVFrame* f;
    int w, h;

    // Chroma bounds are halved outward, so odd luma edges still get tinted: x0 = 3, x1 = 8 gives
    // chroma columns 1 to 3 (cx0 = 1, cx1 = 4).
    void fillRect(int x0, int y0, int rw, int rh, uint8_t y, uint8_t u, uint8_t v) const {
        const int x1 = std::clamp(x0 + rw, 0, w), y1 = std::clamp(y0 + rh, 0, h);
        x0 = std::clamp(x0, 0, w);
        y0 = std::clamp(y0, 0, h);
        if (x0 >= x1 || y0 >= y1) return;
        for (int yy = y0; yy < y1; ++yy) std::memset(f->data[0] + yy * f->linesize[0] + x0, y, x1 - x0);
        const int cx0 = x0 / 2, cx1 = (x1 + 1) / 2, cy0 = y0 / 2, cy1 = (y1 + 1) / 2;
        for (int yy = cy0; yy < cy1; ++yy) {
            std::memset(f->data[1] + yy * f->linesize[1] + cx0, u, cx1 - cx0);
            std::memset(f->data[2] + yy * f->linesize[2] + cx0, v, cx1 - cx0);
        }
    }
    // Touches only the Y plane, so lines and text keep the background's camera tint underneath.
    void lumaRect(int x0, int y0, int rw, int rh, uint8_t y) const {
        const int x1 = std::clamp(x0 + rw, 0, w), y1 = std::clamp(y0 + rh, 0, h);
        x0 = std::clamp(x0, 0, w);
        y0 = std::clamp(y0, 0, h);
        for (int yy = y0; yy < y1; ++yy)
            if (x0 < x1) std::memset(f->data[0] + yy * f->linesize[0] + x0, y, x1 - x0);
    }
    // Each set cell becomes a scale x scale square. The pen advances 6 * scale per character,
    // blank or not, which matches textWidth.
    void text(int x, int y, const QString& s, int scale, uint8_t luma) const {
        for (const QChar ch : s) {
            const char* rows = glyphRows(ch);
            if (rows) {
                for (int r = 0; r < 7; ++r)
                    for (int c = 0; c < 5; ++c)
                        if (rows[r * 5 + c] == '#') lumaRect(x + c * scale, y + r * scale, scale, scale, luma);
            }
            x += 6 * scale;
        }
    }
};

}  // namespace

// Counts UTF-16 code units and includes the blank sixth column after the last character: "AB" at
// scale 2 is 24 pixels.
int SimPicture::textWidth(const QString& text, int scale) { return static_cast<int>(text.size()) * 6 * scale; }
int SimPicture::textHeight(int scale) { return 7 * scale; }

void SimPicture::draw(AVFrame* frame, const QString& camera, qint64 msecsSinceEpoch, qint64 frameNumber,
                      const PtzState& ptz) {
    const Planes p{frame, frame->width, frame->height};
    const int w = p.w, h = p.h;

    // Background tinted per camera so that two cameras never look alike.
    const size_t hash = qHash(camera);
    // Two separate 6-bit fields of the hash give U and V in 96 ... 159, a mild tint around the
    // neutral 128.
    const auto u = static_cast<uint8_t>(96 + (hash & 0x3f));
    const auto v = static_cast<uint8_t>(96 + ((hash >> 6) & 0x3f));
    p.fillRect(0, 0, w, h, 72, u, v);

    // The scene grid: it moves against the camera's pan and tilt and widens with zoom.
    const int spacing = std::max(8, w / 8 * (4 + ptz.zoom) / 4);
    const int step = std::max(2, w / 32);
    // The second modulo keeps the offset in 0 ... spacing - 1 for either sign: pan 3, step 20,
    // spacing 80 gives -60 % 80 = -60, then (-60 + 80) % 80 = 20.
    const int offX = ((-ptz.pan * step) % spacing + spacing) % spacing;
    const int offY = ((-ptz.tilt * step) % spacing + spacing) % spacing;
    const int line = std::max(1, w / 320);
    for (int x = offX; x < w; x += spacing) p.lumaRect(x, 0, line, h, 110);
    for (int y = offY; y < h; y += spacing) p.lumaRect(0, y, w, line, 110);
    // The scene's centre mark, where the camera looked when centred.
    const int cx = w / 2 - ptz.pan * step, cy = h / 2 - ptz.tilt * step;
    // At w = 640 the arm is 32 pixels at zoom 0 and 32 * 14 / 4 = 112 at zoom 10.
    const int arm = std::max(4, w / 20) * (4 + ptz.zoom) / 4;
    p.lumaRect(cx - arm, cy - line, 2 * arm, 2 * line + 1, 200);
    p.lumaRect(cx - line, cy - arm, 2 * line + 1, 2 * arm, 200);

    // The moving mark: crosses the picture every four seconds.
    const int markSize = std::max(4, w / 16);
    const int travel = std::max(1, w - markSize);
    // The product is computed in qint64 before the division: at w = 640 the mark is 40 pixels and
    // travel is 600, so 2000 ms into the cycle puts mx at 300.
    const int mx = static_cast<int>((msecsSinceEpoch % 4000) * travel / 4000);
    p.fillRect(mx, h * 2 / 3, markSize, markSize, 235, 128, 128);

    // Texts: camera name, clock, frame counter, pan-tilt-zoom position.
    const int scale = std::max(1, w / 160);
    const int margin = 2 * scale;
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch);
    p.text(margin, margin, camera, 2 * scale, 235);
    p.text(margin, margin + 16 * scale, now.toString(QStringLiteral("HH:mm:ss.zzz")), scale, 235);
    p.text(margin, margin + 26 * scale, QStringLiteral("#%1").arg(frameNumber), scale, 200);
    // The top row sits 7 * scale above the bottom margin, so the glyphs end exactly margin pixels
    // above the frame's edge.
    p.text(margin, h - margin - 7 * scale,
           QStringLiteral("PAN %1 TILT %2 ZOOM %3").arg(ptz.pan).arg(ptz.tilt).arg(ptz.zoom), scale, 235);
}

}  // namespace vsc::sim
