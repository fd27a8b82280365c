#include "foundation/text/codepage.h"

#include <QString>

#include <array>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vsc::codepage {

namespace {

// Windows-1256, bytes 0x80 to 0xFF. Bytes below 0x80 are ASCII. Every byte maps to
// a character, so a byte text survives the trip to characters and back unchanged.
constexpr std::array<char16_t, 128> kHigh = {
    0x20AC, 0x067E, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0679, 0x2039, 0x0152, 0x0686, 0x0698, 0x0688,
    0x06AF, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x06A9, 0x2122, 0x0691, 0x203A, 0x0153, 0x200C, 0x200D, 0x06BA,
    0x00A0, 0x060C, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x06BE, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x061B, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x061F,
    0x06C1, 0x0621, 0x0622, 0x0623, 0x0624, 0x0625, 0x0626, 0x0627,
    0x0628, 0x0629, 0x062A, 0x062B, 0x062C, 0x062D, 0x062E, 0x062F,
    0x0630, 0x0631, 0x0632, 0x0633, 0x0634, 0x0635, 0x0636, 0x00D7,
    0x0637, 0x0638, 0x0639, 0x063A, 0x0640, 0x0641, 0x0642, 0x0643,
    0x00E0, 0x0644, 0x00E2, 0x0645, 0x0646, 0x0647, 0x0648, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x0649, 0x064A, 0x00EE, 0x00EF,
    0x064B, 0x064C, 0x064D, 0x064E, 0x00F4, 0x064F, 0x0650, 0x00F7,
    0x0651, 0x00F9, 0x0652, 0x00FB, 0x00FC, 0x200E, 0x200F, 0x06D2,
};

// Best fits of characters outside the code page: each run first..last narrows to
// byte (all to the same byte, or, when `step`, to byte, byte + 1, ...).
struct BestFitRun {
    char16_t first;
    char16_t last;
    unsigned char byte;
    bool step;
};

constexpr BestFitRun kBestFit[] = {
    // Latin-1 letters and signs the code page lacks.
    {0x00A1, 0x00A1, '!', false},
    {0x00AA, 0x00AA, 'a', false},
    {0x00BA, 0x00BA, 'o', false},
    {0x00C0, 0x00C6, 'A', false},
    {0x00C7, 0x00C7, 'C', false},
    {0x00C8, 0x00CB, 'E', false},
    {0x00CC, 0x00CF, 'I', false},
    {0x00D0, 0x00D0, 'D', false},
    {0x00D1, 0x00D1, 'N', false},
    {0x00D2, 0x00D6, 'O', false},
    {0x00D8, 0x00D8, 'O', false},
    {0x00D9, 0x00DC, 'U', false},
    {0x00DD, 0x00DD, 'Y', false},
    {0x00E1, 0x00E1, 'a', false},
    {0x00E3, 0x00E6, 'a', false},
    {0x00EC, 0x00ED, 'i', false},
    {0x00F0, 0x00F0, 'd', false},
    {0x00F1, 0x00F1, 'n', false},
    {0x00F2, 0x00F3, 'o', false},
    {0x00F5, 0x00F6, 'o', false},
    {0x00F8, 0x00F8, 'o', false},
    {0x00FA, 0x00FA, 'u', false},
    {0x00FD, 0x00FD, 'y', false},
    {0x00FF, 0x00FF, 'y', false},
    // Latin Extended-A: the base letter.
    {0x0100, 0x0100, 'A', false}, {0x0101, 0x0101, 'a', false}, {0x0102, 0x0102, 'A', false},
    {0x0103, 0x0103, 'a', false}, {0x0104, 0x0104, 'A', false}, {0x0105, 0x0105, 'a', false},
    {0x0106, 0x0106, 'C', false}, {0x0107, 0x0107, 'c', false}, {0x0108, 0x0108, 'C', false},
    {0x0109, 0x0109, 'c', false}, {0x010A, 0x010A, 'C', false}, {0x010B, 0x010B, 'c', false},
    {0x010C, 0x010C, 'C', false}, {0x010D, 0x010D, 'c', false}, {0x010E, 0x010E, 'D', false},
    {0x010F, 0x010F, 'd', false}, {0x0110, 0x0110, 'D', false}, {0x0111, 0x0111, 'd', false},
    {0x0112, 0x0112, 'E', false}, {0x0113, 0x0113, 'e', false}, {0x0114, 0x0114, 'E', false},
    {0x0115, 0x0115, 'e', false}, {0x0116, 0x0116, 'E', false}, {0x0117, 0x0117, 'e', false},
    {0x0118, 0x0118, 'E', false}, {0x0119, 0x0119, 'e', false}, {0x011A, 0x011A, 'E', false},
    {0x011B, 0x011B, 'e', false}, {0x011C, 0x011C, 'G', false}, {0x011D, 0x011D, 'g', false},
    {0x011E, 0x011E, 'G', false}, {0x011F, 0x011F, 'g', false}, {0x0120, 0x0120, 'G', false},
    {0x0121, 0x0121, 'g', false}, {0x0122, 0x0122, 'G', false}, {0x0123, 0x0123, 'g', false},
    {0x0124, 0x0124, 'H', false}, {0x0125, 0x0125, 'h', false}, {0x0126, 0x0126, 'H', false},
    {0x0127, 0x0127, 'h', false}, {0x0128, 0x0128, 'I', false}, {0x0129, 0x0129, 'i', false},
    {0x012A, 0x012A, 'I', false}, {0x012B, 0x012B, 'i', false}, {0x012C, 0x012C, 'I', false},
    {0x012D, 0x012D, 'i', false}, {0x012E, 0x012E, 'I', false}, {0x012F, 0x012F, 'i', false},
    {0x0130, 0x0130, 'I', false}, {0x0131, 0x0131, 'i', false}, {0x0134, 0x0134, 'J', false},
    {0x0135, 0x0135, 'j', false}, {0x0136, 0x0136, 'K', false}, {0x0137, 0x0137, 'k', false},
    {0x0139, 0x0139, 'L', false}, {0x013A, 0x013A, 'l', false}, {0x013B, 0x013B, 'L', false},
    {0x013C, 0x013C, 'l', false}, {0x013D, 0x013D, 'L', false}, {0x013E, 0x013E, 'l', false},
    {0x0141, 0x0141, 'L', false}, {0x0142, 0x0142, 'l', false}, {0x0143, 0x0143, 'N', false},
    {0x0144, 0x0144, 'n', false}, {0x0145, 0x0145, 'N', false}, {0x0146, 0x0146, 'n', false},
    {0x0147, 0x0147, 'N', false}, {0x0148, 0x0148, 'n', false}, {0x014C, 0x014C, 'O', false},
    {0x014D, 0x014D, 'o', false}, {0x014E, 0x014E, 'O', false}, {0x014F, 0x014F, 'o', false},
    {0x0150, 0x0150, 'O', false}, {0x0151, 0x0151, 'o', false}, {0x0154, 0x0154, 'R', false},
    {0x0155, 0x0155, 'r', false}, {0x0156, 0x0156, 'R', false}, {0x0157, 0x0157, 'r', false},
    {0x0158, 0x0158, 'R', false}, {0x0159, 0x0159, 'r', false}, {0x015A, 0x015A, 'S', false},
    {0x015B, 0x015B, 's', false}, {0x015C, 0x015C, 'S', false}, {0x015D, 0x015D, 's', false},
    {0x015E, 0x015E, 'S', false}, {0x015F, 0x015F, 's', false}, {0x0160, 0x0160, 'S', false},
    {0x0161, 0x0161, 's', false}, {0x0162, 0x0162, 'T', false}, {0x0163, 0x0163, 't', false},
    {0x0164, 0x0164, 'T', false}, {0x0165, 0x0165, 't', false}, {0x0166, 0x0166, 'T', false},
    {0x0167, 0x0167, 't', false}, {0x0168, 0x0168, 'U', false}, {0x0169, 0x0169, 'u', false},
    {0x016A, 0x016A, 'U', false}, {0x016B, 0x016B, 'u', false}, {0x016C, 0x016C, 'U', false},
    {0x016D, 0x016D, 'u', false}, {0x016E, 0x016E, 'U', false}, {0x016F, 0x016F, 'u', false},
    {0x0170, 0x0170, 'U', false}, {0x0171, 0x0171, 'u', false}, {0x0172, 0x0172, 'U', false},
    {0x0173, 0x0173, 'u', false}, {0x0174, 0x0174, 'W', false}, {0x0175, 0x0175, 'w', false},
    {0x0176, 0x0176, 'Y', false}, {0x0177, 0x0177, 'y', false}, {0x0178, 0x0178, 'Y', false},
    {0x0179, 0x0179, 'Z', false}, {0x017A, 0x017A, 'z', false}, {0x017B, 0x017B, 'Z', false},
    {0x017C, 0x017C, 'z', false}, {0x017D, 0x017D, 'Z', false}, {0x017E, 0x017E, 'z', false},
    // Arabic-Indic and Persian (extended Arabic-Indic) digits: ASCII digits.
    {0x0660, 0x0669, '0', true},
    {0x06F0, 0x06F9, '0', true},
    {0x066A, 0x066A, '%', false},  // Arabic percent sign
    {0x066B, 0x066B, ',', false},  // Arabic decimal separator
    {0x066C, 0x066C, ',', false},  // Arabic thousands separator
    {0x066D, 0x066D, '*', false},  // Arabic five-pointed star
    // Persian and other Arabic-script letters outside the code page.
    {0x0671, 0x0671, 0xC7, false},  // Alef wasla -> Alef
    {0x06CC, 0x06CC, 0xED, false},  // Farsi Yeh -> Yeh
    {0x06D0, 0x06D0, 0xED, false},  // Yeh E -> Yeh
    {0x06C0, 0x06C0, 0xE5, false},  // Heh with Yeh above -> Heh
    {0x06D5, 0x06D5, 0xE5, false},  // Ae -> Heh
    {0x06D4, 0x06D4, '.', false},   // full stop
    // Arabic presentation forms A: the Persian letters.
    {0xFB56, 0xFB59, 0x81, false},  // Peh
    {0xFB66, 0xFB69, 0x8A, false},  // Tteh
    {0xFB7A, 0xFB7D, 0x8D, false},  // Tcheh
    {0xFB88, 0xFB89, 0x8F, false},  // Ddal
    {0xFB8A, 0xFB8B, 0x8E, false},  // Jeh
    {0xFB8C, 0xFB8D, 0x9A, false},  // Rreh
    {0xFB8E, 0xFB91, 0x98, false},  // Keheh
    {0xFB92, 0xFB95, 0x90, false},  // Gaf
    {0xFB9E, 0xFB9F, 0x9F, false},  // Noon ghunna
    {0xFBA6, 0xFBA9, 0xC0, false},  // Heh goal
    {0xFBAA, 0xFBAD, 0xAA, false},  // Heh doachashmee
    {0xFBAE, 0xFBAF, 0xFF, false},  // Yeh barree
    {0xFBFC, 0xFBFF, 0xED, false},  // Farsi Yeh
    // Arabic presentation forms B: marks and letters in their contextual forms.
    {0xFE70, 0xFE71, 0xF0, false},  // fathatan
    {0xFE72, 0xFE72, 0xF1, false},  // dammatan
    {0xFE74, 0xFE74, 0xF2, false},  // kasratan
    {0xFE76, 0xFE77, 0xF3, false},  // fatha
    {0xFE78, 0xFE79, 0xF5, false},  // damma
    {0xFE7A, 0xFE7B, 0xF6, false},  // kasra
    {0xFE7C, 0xFE7D, 0xF8, false},  // shadda
    {0xFE7E, 0xFE7F, 0xFA, false},  // sukun
    {0xFE80, 0xFE80, 0xC1, false},  // Hamza
    {0xFE81, 0xFE82, 0xC2, false},  // Alef with madda
    {0xFE83, 0xFE84, 0xC3, false},  // Alef with hamza above
    {0xFE85, 0xFE86, 0xC4, false},  // Waw with hamza
    {0xFE87, 0xFE88, 0xC5, false},  // Alef with hamza below
    {0xFE89, 0xFE8C, 0xC6, false},  // Yeh with hamza
    {0xFE8D, 0xFE8E, 0xC7, false},  // Alef
    {0xFE8F, 0xFE92, 0xC8, false},  // Beh
    {0xFE93, 0xFE94, 0xC9, false},  // Teh marbuta
    {0xFE95, 0xFE98, 0xCA, false},  // Teh
    {0xFE99, 0xFE9C, 0xCB, false},  // Theh
    {0xFE9D, 0xFEA0, 0xCC, false},  // Jeem
    {0xFEA1, 0xFEA4, 0xCD, false},  // Hah
    {0xFEA5, 0xFEA8, 0xCE, false},  // Khah
    {0xFEA9, 0xFEAA, 0xCF, false},  // Dal
    {0xFEAB, 0xFEAC, 0xD0, false},  // Thal
    {0xFEAD, 0xFEAE, 0xD1, false},  // Reh
    {0xFEAF, 0xFEB0, 0xD2, false},  // Zain
    {0xFEB1, 0xFEB4, 0xD3, false},  // Seen
    {0xFEB5, 0xFEB8, 0xD4, false},  // Sheen
    {0xFEB9, 0xFEBC, 0xD5, false},  // Sad
    {0xFEBD, 0xFEC0, 0xD6, false},  // Dad
    {0xFEC1, 0xFEC4, 0xD8, false},  // Tah
    {0xFEC5, 0xFEC8, 0xD9, false},  // Zah
    {0xFEC9, 0xFECC, 0xDA, false},  // Ain
    {0xFECD, 0xFED0, 0xDB, false},  // Ghain
    {0xFED1, 0xFED4, 0xDD, false},  // Feh
    {0xFED5, 0xFED8, 0xDE, false},  // Qaf
    {0xFED9, 0xFEDC, 0xDF, false},  // Kaf
    {0xFEDD, 0xFEE0, 0xE1, false},  // Lam
    {0xFEE1, 0xFEE4, 0xE3, false},  // Meem
    {0xFEE5, 0xFEE8, 0xE4, false},  // Noon
    {0xFEE9, 0xFEEC, 0xE5, false},  // Heh
    {0xFEED, 0xFEEE, 0xE6, false},  // Waw
    {0xFEEF, 0xFEF0, 0xEC, false},  // Alef maksura
    {0xFEF1, 0xFEF4, 0xED, false},  // Yeh
    // Spaces, dashes, quotes and signs.
    {0x2000, 0x200A, ' ', false},
    {0x2010, 0x2011, '-', false},
    {0x2012, 0x2012, '-', false},
    {0x2024, 0x2024, '.', false},
    {0x2032, 0x2032, '\'', false},
    {0x2033, 0x2033, '"', false},
    {0x2035, 0x2035, '`', false},
    {0x2044, 0x2044, '/', false},
    {0x2212, 0x2212, '-', false},
    {0x2215, 0x2215, '/', false},
    {0x2216, 0x2216, '\\', false},
    {0x2217, 0x2217, '*', false},
    {0x2223, 0x2223, '|', false},
    {0x2236, 0x2236, ':', false},
    {0x223C, 0x223C, '~', false},
    {0x3000, 0x3000, ' ', false},
    // Full-width ASCII.
    {0xFF01, 0xFF5E, '!', true},
};

// Byte -> character for all 256 bytes.
constexpr std::array<char16_t, 256> kAllBytes = [] {
    std::array<char16_t, 256> t{};
    for (int i = 0; i < 128; ++i) t[static_cast<size_t>(i)] = static_cast<char16_t>(i);
    for (int i = 0; i < 128; ++i) t[static_cast<size_t>(128 + i)] = kHigh[static_cast<size_t>(i)];
    return t;
}();

// Character -> byte for the characters of the upper half, sorted by character.
struct ReverseEntry {
    char16_t ch;
    char byte;
};
const std::array<ReverseEntry, 128>& reverseTable() {
    static const std::array<ReverseEntry, 128> table = [] {
        std::array<ReverseEntry, 128> t{};
        for (int i = 0; i < 128; ++i)
            t[static_cast<size_t>(i)] = {kHigh[static_cast<size_t>(i)], static_cast<char>(0x80 + i)};
        std::sort(t.begin(), t.end(), [](const ReverseEntry& a, const ReverseEntry& b) { return a.ch < b.ch; });
        return t;
    }();
    return table;
}

// How many bytes have their high bit set, eight at a time (most texts are ASCII
// all through or nearly so).
qsizetype highBytes(const char* p, qsizetype n) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    qsizetype high = 0, i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        // Each byte's high bit down to its lowest bit; the multiplication adds the
        // eight bytes into the top one (at most 8, so nothing carries).
        high += static_cast<qsizetype>((((w & kHighBits) >> 7) * 0x0101010101010101ULL) >> 56);
    }
    for (; i < n; ++i) high += static_cast<unsigned char>(p[i]) >> 7;
    return high;
}

// The bytes of the Arabic block (U+0600 to U+06FF), where most non-ASCII text of
// the program lies, looked up directly; 0 where the code page has none.
constexpr std::array<unsigned char, 256> kArabicBytes = [] {
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 128; ++i)
        if (kHigh[static_cast<size_t>(i)] >= 0x0600 && kHigh[static_cast<size_t>(i)] <= 0x06FF)
            t[kHigh[static_cast<size_t>(i)] - 0x0600] = static_cast<unsigned char>(0x80 + i);
    return t;
}();

}  // namespace

bool isAscii(QStringView text) {
    constexpr std::uint64_t kNonAscii = 0xFF80FF80FF80FF80ULL;
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w & kNonAscii) return false;
    }
    for (; i < n; ++i)
        if (p[i] >= 0x80) return false;
    return true;
}

bool isAscii(QByteArrayView bytes) { return highBytes(bytes.data(), bytes.size()) == 0; }

QChar byteToChar(unsigned char b) {
    return b < 0x80 ? QChar(b) : QChar(kHigh[b - 0x80]);
}

bool encodeChar(QChar c, char* out) {
    const char16_t u = c.unicode();
    if (u < 0x80) {
        *out = static_cast<char>(u);
        return true;
    }
    if (u >= 0x0600 && u <= 0x06FF) {
        const unsigned char b = kArabicBytes[u - 0x0600];
        if (b == 0) return false;
        *out = static_cast<char>(b);
        return true;
    }
    const auto& rev = reverseTable();
    const auto it = std::lower_bound(rev.begin(), rev.end(), u,
                                     [](const ReverseEntry& e, char16_t wanted) { return e.ch < wanted; });
    if (it == rev.end() || it->ch != u) return false;
    *out = it->byte;
    return true;
}

bool encodeBestFit(QChar c, char* out) {
    if (encodeChar(c, out)) return true;
    const char16_t u = c.unicode();
    for (const BestFitRun& run : kBestFit) {
        if (u < run.first || u > run.last) continue;
        *out = static_cast<char>(run.step ? run.byte + (u - run.first) : run.byte);
        return true;
    }
    return false;
}

bool canEncode(QChar c) {
    char ignored;
    return encodeChar(c, &ignored);
}

QByteArray fromUnicode(QStringView text) {
    if (text.isEmpty()) {
        QByteArray none;
        none.reserve(0);
        return none;
    }
    if (isAscii(text)) return text.toLatin1();  // ASCII is the same in both
    QByteArray out(text.size(), Qt::Uninitialized);
    char* to = out.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            *to++ = static_cast<char>(u);
            continue;
        }
        char b;
        *to++ = encodeBestFit(c, &b) ? b : kReplacement;
    }
    return out;
}

QString toUnicode(QByteArrayView bytes) {
    if (bytes.isEmpty()) {
        QString none;
        none.reserve(0);
        return none;
    }
    if (isAscii(bytes)) return QString::fromLatin1(bytes);
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    for (const char b : bytes) *to++ = kAllBytes[static_cast<unsigned char>(b)];
    return out;
}

QByteArray toUtf8(const QByteArray& bytes) {
    const qsizetype high = highBytes(bytes.constData(), bytes.size());
    if (high == 0) return bytes;
    QByteArray out(bytes.size() + 2 * high, Qt::Uninitialized);
    char* o = out.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            *o++ = c;
            continue;
        }
        const char16_t u = kAllBytes[b];  // never a surrogate
        if (u < 0x800) {
            *o++ = static_cast<char>(0xC0 | (u >> 6));
        } else {
            *o++ = static_cast<char>(0xE0 | (u >> 12));
            *o++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        }
        *o++ = static_cast<char>(0x80 | (u & 0x3F));
    }
    out.truncate(o - out.data());
    return out;
}

QString narrow(QStringView text) { return toUnicode(fromUnicode(text)); }

}  // namespace vsc::codepage
