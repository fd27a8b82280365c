/*
 * Text and byte helpers: Base64 with line breaks and a lenient reverse, zlib packing, hashing, and
 * small checks and conversions. PackContent narrows a text through the code page, puts a 4-byte
 * big-endian length before its zlib stream and Base64-encodes the whole; UnpackContent reverses
 * that, using the length only as a size hint for inflateBytes. Unpacking is capped by a
 * process-wide limit and counted, both held in relaxed atomics since only their values matter.
 * Inflating past the limit raises DecompressLimitError and a broken stream DecompressError.
 */
#include "foundation/text/textcodec.h"

#include <QCryptographicHash>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cfenv>
#include <string>
#include <cmath>
#include <cstring>
#include <limits>

#include "foundation/text/codepage.h"

namespace vsc {

namespace {

constexpr int kBase64LineLength = 76;

}  // namespace

// Breaks after every 76 characters with CRLF: 100 Base64 characters give 76, CRLF, 24. When the
// length is an exact multiple of 76 the output ends with a CRLF.
QByteArray Base64Lines(const QByteArray& bytes) {
    const QByteArray flat = bytes.toBase64();
    QByteArray out;
    out.reserve(flat.size() + flat.size() / kBase64LineLength * 2);
    qsizetype pos = 0;
    while (flat.size() - pos >= kBase64LineLength) {
        out.append(flat.constData() + pos, kBase64LineLength);
        out.append("\r\n");
        pos += kBase64LineLength;
    }
    out.append(flat.constData() + pos, flat.size() - pos);
    return out;
}

namespace {

// The value of each Base64 character; 0xFF for every other byte ('=' included).
constexpr std::array<unsigned char, 256> kBase64Values = [] {
    // 0xFF marks a non-alphabet byte; its high bit is what the decoder tests.
    std::array<unsigned char, 256> t{};
    for (auto& v : t) v = 0xFF;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (unsigned char i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = i;
    return t;
}();

}  // namespace

// The output buffer is sized for every input character being valid, since four characters never
// give more than three bytes.
QByteArray Base64DecodeLenient(const QByteArray& base64) {
    // Every character outside the alphabet is skipped and the rest decoded as one run;
    // bits left over at the end (fewer than 8) are dropped.
    const auto* p = reinterpret_cast<const unsigned char*>(base64.constData());
    const auto* const end = p + base64.size();
    QByteArray out(base64.size() / 4 * 3 + 3, Qt::Uninitialized);
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    quint32 acc = 0;
    int have = 0;  // characters in acc
    while (p < end) {
        if (have == 0) {
            // Whole groups of four: the lines between the breaks.
            while (end - p >= 4) {
                const quint32 a = kBase64Values[p[0]], b = kBase64Values[p[1]], c = kBase64Values[p[2]],
                              d = kBase64Values[p[3]];
                // Any byte outside the alphabet (a line break, '=') ends the fast path; the slow
                // path below then takes one character at a time until a group of four is whole
                // again.
                if ((a | b | c | d) & 0x80) break;
                const quint32 v = (a << 18) | (b << 12) | (c << 6) | d;
                o[0] = static_cast<unsigned char>(v >> 16);
                o[1] = static_cast<unsigned char>(v >> 8);
                o[2] = static_cast<unsigned char>(v);
                o += 3;
                p += 4;
            }
            if (p >= end) break;
        }
        const quint32 v = kBase64Values[*p++];
        if (v & 0x80) continue;
        acc = (acc << 6) | v;
        if (++have == 4) {
            o[0] = static_cast<unsigned char>(acc >> 16);
            o[1] = static_cast<unsigned char>(acc >> 8);
            o[2] = static_cast<unsigned char>(acc);
            o += 3;
            acc = 0;
            have = 0;
        }
    }
    // Two leftover characters hold 12 bits, one byte; three hold 18 bits, two bytes. A single
    // leftover holds 6 bits and gives nothing.
    if (have == 2) {
        *o++ = static_cast<unsigned char>(acc >> 4);
    } else if (have == 3) {
        *o++ = static_cast<unsigned char>(acc >> 10);
        *o++ = static_cast<unsigned char>(acc >> 2);
    }
    out.truncate(reinterpret_cast<char*>(o) - out.data());
    return out;
}

// Only the low 32 bits of the length are kept.
QByteArray BigEndianLength(qsizetype length) {
    const auto n = static_cast<quint32>(length);
    QByteArray out(4, '\0');
    out[0] = static_cast<char>((n >> 24) & 0xFF);
    out[1] = static_cast<char>((n >> 16) & 0xFF);
    out[2] = static_cast<char>((n >> 8) & 0xFF);
    out[3] = static_cast<char>(n & 0xFF);
    return out;
}

// compressBound gives zlib's worst-case output size; the buffer is cut to the real size
// afterwards.
QByteArray ZCompressBytes(const QByteArray& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    QByteArray out(static_cast<qsizetype>(size), '\0');
    const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                             reinterpret_cast<const Bytef*>(bytes.constData()),
                             static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK) throw std::runtime_error("zlib compression failed");
    out.resize(static_cast<qsizetype>(size));
    return out;
}

QByteArray ZCompressText(const QString& text) { return ZCompressBytes(codepage::fromUnicode(text)); }

namespace {
std::atomic<qsizetype> g_unpackLimit{kDefaultUnpackLimit};
std::atomic<qint64> g_unpackCount{0};
constexpr qsizetype kGrowAtOnceAfter = 1024 * 1024;
QByteArray inflateBytes(const char* data, qsizetype size, qsizetype limit, qsizetype sizeHint);
}  // namespace

qsizetype UnpackLimit() { return g_unpackLimit.load(std::memory_order_relaxed); }

// Zero or a negative value restores kDefaultUnpackLimit rather than disabling the cap.
void SetUnpackLimit(qsizetype bytes) {
    g_unpackLimit.store(bytes > 0 ? bytes : kDefaultUnpackLimit, std::memory_order_relaxed);
}

QByteArray ZDecompressText(const QByteArray& zlibStream) { return ZDecompressText(zlibStream, UnpackLimit()); }

QByteArray ZDecompressText(const QByteArray& zlibStream, qsizetype limit) {
    return inflateBytes(zlibStream.constData(), zlibStream.size(), limit, 0);
}

namespace {

// Inflates size bytes of a zlib stream straight into the result, which starts with
// room for sizeHint bytes (when it is believable) and grows only when the stream
// gives more. Nothing beyond limit is kept, nor inflated.
QByteArray inflateBytes(const char* data, qsizetype size, qsizetype limit, qsizetype sizeHint) {
    // Every path after a successful inflateInit reaches inflateEnd before throwing or returning.
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) throw DecompressError("zlib: cannot start inflating");
    // The whole input is handed over in pieces zlib's counters can hold.
    const auto* next = reinterpret_cast<const Bytef*>(data);
    qsizetype left = size;
    const auto feed = [&] {
        if (zs.avail_in != 0 || left == 0) return;
        // Input goes in pieces of at most 1 GiB because avail_in is a uInt.
        const auto n = static_cast<uInt>(std::min<qsizetype>(left, 1 << 30));
        zs.next_in = const_cast<Bytef*>(next);
        zs.avail_in = n;
        next += n;
        left -= n;
    };
    // deflate gives at most about 1032 bytes per input byte: a larger hint is a lie.
    const qsizetype believable = std::min<qsizetype>(size, limit / 1032 + 1) * 1032 + 1024;
    // Without a hint the first room is four times the input (at most 4 MiB plus 256 bytes), always
    // capped by the limit below.
    qsizetype room = sizeHint > 0 ? std::min(sizeHint, believable) : std::min<qsizetype>(size, 1 << 20) * 4 + 256;
    room = std::min(room, limit);
    QByteArray out(std::max<qsizetype>(room, 0), Qt::Uninitialized);
    qsizetype have = 0;
    int rc = Z_OK;
    bool tooLong = false;
    for (;;) {
        feed();
        // Once the room is full, a small spare buffer shows whether more comes.
        char spare[256];
        // Inflating into the spare buffer lets the result grow only when the stream really has
        // more output, so an output that ends exactly at the room never triggers a resize.
        const bool full = have == out.size();
        if (full) {
            zs.next_out = reinterpret_cast<Bytef*>(spare);
            zs.avail_out = sizeof spare;
        } else {
            zs.next_out = reinterpret_cast<Bytef*>(out.data() + have);
            zs.avail_out = static_cast<uInt>(std::min<qsizetype>(out.size() - have, 1 << 30));
        }
        const uInt before = zs.avail_out;
        // With all of the input handed over, one call may finish the stream, and then
        // zlib keeps no window of its own.
        rc = inflate(&zs, left == 0 ? Z_FINISH : Z_NO_FLUSH);
        // Z_BUF_ERROR only means no progress this call, so the loop goes on; any other error code
        // leaves the loop with rc not Z_STREAM_END.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) break;
        const auto produced = static_cast<qsizetype>(before - zs.avail_out);
        if (full && produced > 0) {
            // Fires when the new output would pass the limit; the check comes before the resize,
            // so the buffer never grows beyond limit.
            if (produced > limit - have) {
                tooLong = true;
                break;
            }
            // A large output takes its room up to the limit in a few steps: untouched
            // room costs nothing, while growing step by step would copy it again and again.
            const qsizetype grown = std::min(limit, std::max({out.size() * 2, have + produced, qsizetype(4096)}));
            out.resize(grown);
            std::memcpy(out.data() + have, spare, static_cast<size_t>(produced));
        }
        have += produced;
        if (rc == Z_STREAM_END) break;
        // All input is in, yet zlib left output room unused without reaching the end marker, so no
        // more output can come.
        if (zs.avail_in == 0 && left == 0 && zs.avail_out != 0) {
            rc = Z_DATA_ERROR;  // the stream ends before its end marker
            break;
        }
    }
    inflateEnd(&zs);
    if (tooLong)
        throw DecompressLimitError("zlib: the data inflates to more than " + std::to_string(limit) + " bytes");
    if (rc != Z_STREAM_END) throw DecompressError("zlib: the data is not a complete zlib stream");
    out.truncate(have);
    // Gives back spare room only when more than 1 MiB of it is unused.
    if (out.capacity() > have + kGrowAtOnceAfter) out.squeeze();
    return out;
}

}  // namespace

QByteArray PackContent(const QByteArray& byteText) {
    return Base64Lines(BigEndianLength(byteText.size()) + ZCompressBytes(byteText));
}

QByteArray PackContent(const QString& text) { return PackContent(codepage::fromUnicode(text)); }

qint64 UnpackContentCount() { return g_unpackCount.load(std::memory_order_relaxed); }

QByteArray UnpackContent(const QByteArray& packed) {
    // Counted before decoding, so failed unpacks are counted too.
    g_unpackCount.fetch_add(1, std::memory_order_relaxed);
    const QByteArray bytes = Base64DecodeLenient(packed);
    // With no input, inflateBytes ends in DecompressError, so data too short for a length field
    // fails like an empty zlib stream.
    if (bytes.size() < 4) return inflateBytes(nullptr, 0, UnpackLimit(), 0);
    // The length field is not checked, but it sizes the output: the 8-bit text has
    // one byte per character.
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    // Big-endian, matching BigEndianLength: bytes 00 00 01 00 give 256.
    const qsizetype length = (qsizetype(p[0]) << 24) | (qsizetype(p[1]) << 16) | (qsizetype(p[2]) << 8) | p[3];
    return inflateBytes(bytes.constData() + 4, bytes.size() - 4, UnpackLimit(), length);
}

QString Md5HexLower(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    // Each non-ASCII character is hashed as '?', so "é" and "?" give the same digest.
    for (const QChar c : text) bytes.append(c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '?');
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QByteArray Sha1Digest(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

QString Base64EncodeText(const QString& text) { return QString::fromLatin1(Base64Lines(text.toUtf8())); }

QString Base64DecodeText(const QString& base64) {
    return QString::fromUtf8(Base64DecodeLenient(base64.toLatin1()));
}

QString NormalizePersian(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        // Arabic Yeh (U+064A) becomes Persian Yeh (U+06CC) and Arabic Kaf (U+0643) becomes Keheh
        // (U+06A9).
        if (c.unicode() == 0x064A) c = QChar(0x06CC);
        else if (c.unicode() == 0x0643) c = QChar(0x06A9);
    }
    return out;
}

QByteArray ToUtf8Text(const QString& text) {
    const QString normal = NormalizePersian(text);
    QByteArray utf8 = normal.toUtf8();
    // Up to 254 bytes comes back whole, over 255 gives the empty array, and exactly 255 drops the
    // last character (both halves of a surrogate pair).
    if (utf8.size() <= 254) return utf8;
    if (utf8.size() > 255) return {};
    QString shorter = normal;
    shorter.chop(shorter.size() >= 2 && shorter.back().isLowSurrogate() ? 2 : 1);
    return shorter.toUtf8();
}

QString JoinLines(const QStringList& lines) {
    const QStringList copy = lines;
    return copy.join(QString());
}

bool IsAllDigits(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < u'0' || c.unicode() > u'9') return false;
    return true;
}

double PasswordCrackSeconds(const QString& password, int rate) {
    bool upper = false, lower = false, digit = false, symbol = false;
    for (const QChar c : password) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z') upper = true;
        else if (u >= u'a' && u <= u'z') lower = true;
        else if (u >= u'0' && u <= u'9') digit = true;
        else if ((u >= 0x20 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60) ||
                 (u >= 0x7B && u <= 0x7E))
            symbol = true;
    }
    // The alphabet counts only the classes present: "ab12" has lower case and digits, so 36.
    const int alphabet = (upper ? 26 : 0) + (lower ? 26 : 0) + (digit ? 10 : 0) + (symbol ? 33 : 0);
    const float combinations = std::pow(static_cast<float>(alphabet), static_cast<float>(password.size()));
    // Half the combinations over rate gives the average time: "ab12" at rate 1000 gives 36^4 /
    // 1000 / 2 = 839.808 seconds.
    return static_cast<double>(combinations) / rate * 0.5;
}

QString PadNumber(int width, double value) {
    const double t = std::trunc(value);
    // The negated test also sends NaN to the all-zero result.
    if (!(t > 0)) return QString(width, QChar('0'));
    // Values at or above 9.2e18 are clamped to the largest qint64 instead of overflowing the cast.
    const qint64 n = t >= 9.2e18 ? std::numeric_limits<qint64>::max() : static_cast<qint64>(t);
    // rightJustified does not cut, so a number longer than width keeps all its digits: width 5 and
    // 42.9 give "00042".
    return QString::number(n).rightJustified(width, QChar('0'));
}

namespace {
// Decimal digits with an optional sign; anything else (or nothing) fails.
bool toInteger(const QString& part, qint64* out) {
    if (part.isEmpty()) return false;
    qsizetype i = 0;
    bool negative = false;
    if (part[0] == '+' || part[0] == '-') {
        negative = part[0] == '-';
        i = 1;
    }
    if (i == part.size()) return false;
    qint64 v = 0;
    for (; i < part.size(); ++i) {
        const char16_t u = part[i].unicode();
        if (u < u'0' || u > u'9') return false;
        v = v * 10 + (u - u'0');
        // Stopping as soon as the value passes 2^31 keeps v from overflowing on long digit runs;
        // 2^31 itself is let through so "-2147483648" still parses.
        if (v > std::numeric_limits<qint32>::max() + qint64(1)) return false;  // beyond a 32-bit integer
    }
    v = negative ? -v : v;
    if (v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min()) return false;
    *out = v;
    return true;
}
}  // namespace

bool IsInvalidIPv4(const QString& text) {
    // Exactly three dots are needed, so each of the four parts below is bounded by them.
    if (text.count(QChar('.')) != 3) return true;
    const qsizetype d1 = text.indexOf('.');
    const qsizetype d2 = text.indexOf('.', d1 + 1);
    const qsizetype d3 = text.indexOf('.', d2 + 1);
    const QString parts[4] = {text.left(d1), text.mid(d1 + 1, d2 - d1 - 1), text.mid(d2 + 1, d3 - d2 - 1),
                              text.mid(d3 + 1, 10)};
    for (const QString& p : parts) {
        qint64 v = 0;
        if (!toInteger(p, &v) || v > 255) return true;
    }
    return false;
}

bool IsInvalidMac(const QString&) { return false; }

qint64 DateTimeToUnixSeconds(double dt) {
    // The caller's rounding mode is saved and restored so that the rounding to the nearest second
    // does not depend on it.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    // dt counts days with a fraction; the offset is taken off before scaling by 86400 seconds per
    // day.
    const double r = std::nearbyint((dt - 25569.0) * 86400.0);
    std::fesetround(saved);
    return static_cast<qint64>(r);
}

QByteArray WithoutLineBreaks(const QByteArray& bytes) {
    // Input without CR or LF comes back as it is.
    if (!bytes.contains('\r') && !bytes.contains('\n')) return bytes;
    QByteArray out = bytes;
    out.removeIf([](char c) { return c == '\r' || c == '\n'; });
    return out;
}

}  // namespace vsc
