// The table file format.
//
// All numbers little-endian.
//   header   magic "VSCTABLE" (8 bytes), u16 version (1), u16 flags (0),
//            u32 CRC-32 of the body, u64 body size
//   body     u32 field count, then per field: u8 kind, u32 width, name (u32 size + UTF-8)
//            u32 key field count, then u32 field index each
//            u32 row count, then per row and field: u8 0 (null) or 1 followed by the value:
//              8-bit text, blob:  u32 size + bytes
//              Unicode text:      u32 units + UTF-16LE
//              integer, small:    i32
//              boolean:           u8 0 or 1
// Rows are written in key order (rows that share a key, where the table lets them, in
// the order they were added). Whether rows may share the key is the table's, not the
// file's. The reader checks everything (sizes, kinds, widths, ranges, checksum, order
// of keys) before a table takes the content.

#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "foundation/data/clientdataset_p.h"

namespace vsc::detail {

namespace {

// The 8 bytes at the start of every table file; the reader refuses any file whose first 8 bytes
// differ.
constexpr char kMagic[8] = {'V', 'S', 'C', 'T', 'A', 'B', 'L', 'E'};
constexpr quint16 kVersion = 1;
// 24 bytes in all. The checksum sits at offset 12 and the body size at offset 16, which are the
// offsets encodeTable patches.
constexpr qsizetype kHeaderSize = 8 + 2 + 2 + 4 + 8;
constexpr quint32 kMaxNameBytes = 1024;

// zlib's crc32 takes a uInt length, so the data is fed in chunks of at most 2^30 bytes. Chaining
// the running value gives the same result as one call over the whole range.
quint32 crc32Of(const char* data, qsizetype size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0) {
        const uInt chunk = uInt(std::min<qsizetype>(size, 1 << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), chunk);
        data += chunk;
        size -= chunk;
    }
    return quint32(crc);
}

// Appends to a buffer that grows by doubling; take() gives the bytes written.
class Writer {
public:
    // The buffer's size is capacity, not content: m_pos counts the bytes written, and take() trims
    // the rest. It starts at 64 bytes or more.
    explicit Writer(qsizetype expected) : m_buf(std::max<qsizetype>(expected, 64), Qt::Uninitialized) {}

    void raw(const void* data, qsizetype n) {
        if (n > 0) std::memcpy(room(n), data, std::size_t(n));
    }
    void u8(quint8 v) { *room(1) = char(v); }
    template <class T>
    void number(T v) {
        qToLittleEndian(v, room(sizeof(T)));
    }
    void bytes(const QByteArray& b) {
        number<quint32>(quint32(b.size()));
        raw(b.constData(), b.size());
    }
    // The count written is in UTF-16 units, not bytes; each unit then takes 2 bytes,
    // little-endian.
    void utf16(const QString& s) {
        number<quint32>(quint32(s.size()));
        qToLittleEndian<quint16>(s.utf16(), s.size(), room(s.size() * 2));
    }
    // A pointer into the buffer. It stays valid only until the next write, because room() may
    // resize and move the buffer, so it is used only after the last write.
    char* at(qsizetype offset) { return m_buf.data() + offset; }
    qsizetype size() const { return m_pos; }
    QByteArray take() {
        m_buf.truncate(m_pos);
        return std::move(m_buf);
    }

private:
    // Hands out the next n bytes and advances m_pos. When they do not fit, the buffer grows to the
    // larger of double its size and the size needed. Example: size 64, m_pos 60, n 10 grows it to
    // 128.
    char* room(qsizetype n) {
        if (m_pos + n > m_buf.size()) m_buf.resize(std::max(m_buf.size() * 2, m_pos + n));
        char* p = m_buf.data() + m_pos;
        m_pos += n;
        return p;
    }
    QByteArray m_buf;
    qsizetype m_pos = 0;
};

// A cursor over [p, p+size). Every read checks the bytes left first, and throws DataSetFileError
// through fail() instead of reading past the end.
class Reader {
public:
    Reader(const char* p, qsizetype size) : m_p(p), m_end(p + size) {}

    bool atEnd() const { return m_p == m_end; }
    quint8 u8() {
        need(1);
        return quint8(*m_p++);
    }
    template <class T>
    T number() {
        need(sizeof(T));
        const T v = qFromLittleEndian<T>(m_p);
        m_p += sizeof(T);
        return v;
    }
    QByteArray bytes(quint32 limit) {
        const quint32 n = number<quint32>();
        // The limit is checked before the bytes left, so a length beyond the field's width reports
        // that reason rather than truncation.
        if (n > limit) fail("a value is longer than its field allows");
        need(n);
        QByteArray b(m_p, qsizetype(n));
        m_p += n;
        return b;
    }
    QString utf16(quint32 limit) {
        const quint32 n = number<quint32>();
        if (n > limit) fail("a value is longer than its field allows");
        // n units take 2n bytes; widening to qsizetype first keeps the product from overflowing 32
        // bits.
        need(qsizetype(n) * 2);
        QString s(qsizetype(n), Qt::Uninitialized);
        qFromLittleEndian<quint16>(m_p, qsizetype(n), s.data());
        m_p += qsizetype(n) * 2;
        return s;
    }
    // A count of items that each take at least minBytes: never more than the rest allows.
    quint32 count(qsizetype minBytes) {
        const quint32 n = number<quint32>();
        // Rejects counts the remaining bytes cannot hold before anything is reserved. Example:
        // minBytes 9 with 90 bytes left allows at most 10 items.
        if (minBytes > 0 && qsizetype(n) > (m_end - m_p) / minBytes) fail("the file is truncated");
        return n;
    }
    [[noreturn]] static void fail(const char* why) { throw DataSetFileError(QString::fromLatin1(why)); }

private:
    void need(qsizetype n) {
        // Refuses negative sizes, and sizes beyond the bytes left.
        if (n < 0 || m_end - m_p < n) fail("the file is truncated");
    }
    const char* m_p;
    const char* m_end;
};

}  // namespace

QByteArray encodeTable(const QList<FieldDef>& defs, const std::vector<int>& keys, const RowSet& rows) {
    // The initial size is only an estimate, about 6 bytes per value and 8 per row plus headroom;
    // the Writer grows if it is exceeded.
    Writer w(kHeaderSize + qsizetype(64 + rows.size() * (std::size_t(defs.size()) * 6 + 8)));
    w.raw(kMagic, sizeof kMagic);
    w.number<quint16>(kVersion);
    w.number<quint16>(0);
    // Zero placeholders. The checksum and body size are only known once the body is written, and
    // are patched in below.
    w.number<quint32>(0);  // checksum and body size, filled in at the end
    w.number<quint64>(0);

    w.number<quint32>(quint32(defs.size()));
    for (const FieldDef& f : defs) {
        w.u8(quint8(f.kind));
        w.number<quint32>(quint32(f.size));
        w.bytes(f.name.toUtf8());
    }
    w.number<quint32>(quint32(keys.size()));
    for (const int k : keys) w.number<quint32>(quint32(k));
    w.number<quint32>(quint32(rows.size()));
    // RowSet iterates in KeyLess order, so rows are written in key order, and rows sharing a key
    // in the order they were added.
    for (const Row* row : rows) {
        for (qsizetype i = 0; i < defs.size(); ++i) {
            const Value& v = row->values[std::size_t(i)];
            // Alternative 0 is std::monostate, which means null; it is written as marker 0 with no
            // value.
            if (v.index() == 0) {
                w.u8(0);
                continue;
            }
            w.u8(1);
            // The value's alternative must match the field's kind, because std::get throws
            // std::bad_variant_access otherwise.
            switch (defs[i].kind) {
            case FieldKind::AnsiText:
            case FieldKind::Blob:
                w.bytes(std::get<QByteArray>(v));
                break;
            case FieldKind::WideText:
                w.utf16(std::get<QString>(v));
                break;
            case FieldKind::Integer:
            case FieldKind::SmallInt:
                w.number<qint32>(std::get<qint32>(v));
                break;
            case FieldKind::Boolean:
                w.u8(std::get<bool>(v) ? 1 : 0);
                break;
            }
        }
    }

    // The checksum and the size cover the body only, everything after the 24-byte header.
    const qsizetype bodySize = w.size() - kHeaderSize;
    qToLittleEndian<quint32>(crc32Of(w.at(kHeaderSize), bodySize), w.at(12));
    qToLittleEndian<quint64>(quint64(bodySize), w.at(16));
    return w.take();
}

// Checks run cheapest first: size cap, magic, version, flags, exact body size, checksum, then the
// body. Any failure throws, leaving out partly filled. Every row is pushed into out.rows as soon
// as it is allocated, so LoadedTable's destructor frees it even when a later read throws.
void decodeTable(const QByteArray& bytes, LoadedTable& out) {
    if (bytes.size() > detail::kMaxFileBytes)
        throw DataSetFileError(QStringLiteral("the file is larger than a table file may be (%1 bytes)").arg(bytes.size()));
    if (bytes.size() < qsizetype(sizeof kMagic) || std::memcmp(bytes.constData(), kMagic, sizeof kMagic) != 0)
        Reader::fail("not a table file");
    // If the file is shorter than the header, these reads throw "the file is truncated".
    Reader header(bytes.constData() + sizeof kMagic, bytes.size() - qsizetype(sizeof kMagic));
    const quint16 version = header.number<quint16>();
    if (version != kVersion)
        throw DataSetFileError(QStringLiteral("unsupported table file version %1").arg(version));
    const quint16 flags = header.number<quint16>();
    const quint32 crc = header.number<quint32>();
    const quint64 size = header.number<quint64>();
    if (flags != 0) Reader::fail("unsupported table file flags");
    // Not negative, because the header reads above proved that 24 bytes exist.
    const quint64 rest = quint64(bytes.size() - kHeaderSize);
    if (size > rest) Reader::fail("the file is truncated");
    if (size < rest) Reader::fail("the file has bytes after its end");
    const char* body = bytes.constData() + kHeaderSize;
    // The whole body is checksummed before any of it is parsed.
    if (crc32Of(body, qsizetype(size)) != crc) Reader::fail("the file is damaged (checksum mismatch)");

    Reader in(body, qsizetype(size));
    // Each field takes at least 9 bytes: a kind byte, a width and a name length.
    const quint32 fieldCount = in.count(9);
    if (fieldCount == 0 || fieldCount > quint32(kMaxFields)) Reader::fail("the file has an invalid field count");
    QStringList lowerNames;
    for (quint32 i = 0; i < fieldCount; ++i) {
        const quint8 kind = in.u8();
        const quint32 width = in.number<quint32>();
        // The name is read before the kind is checked; a name longer than 1024 UTF-8 bytes is
        // refused.
        const QString name = QString::fromUtf8(in.bytes(kMaxNameBytes));
        if (!validKind(kind)) Reader::fail("the file has a field of an unknown kind");
        const FieldKind k = FieldKind(kind);
        // Kinds for which isTextKind() is true need a width from 1 to kMaxTextWidth; every other
        // kind must have width 0.
        if (isTextKind(k) ? (width < 1 || width > quint32(kMaxTextWidth)) : width != 0)
            Reader::fail("the file has a field of an invalid width");
        // Names must be non-empty and distinct regardless of case. A ';' is refused, the character
        // that separates names in the key lists given to setIndexFieldNames() in tdmvsc.cpp.
        if (name.isEmpty() || name.contains(QLatin1Char(';')) || lowerNames.contains(name.toLower()))
            Reader::fail("the file has an invalid or repeated field name");
        lowerNames << name.toLower();
        out.defs.append(FieldDef{name, k, int(width)});
    }
    const quint32 keyCount = in.count(4);
    if (keyCount > fieldCount) Reader::fail("the file has an invalid key");
    for (quint32 i = 0; i < keyCount; ++i) {
        const quint32 k = in.number<quint32>();
        // Each key index must name an existing field and appear only once.
        if (k >= fieldCount || std::find(out.keys.begin(), out.keys.end(), int(k)) != out.keys.end())
            Reader::fail("the file has an invalid key");
        out.keys.push_back(int(k));
    }
    // Every row takes at least one marker byte per field, which bounds the count. The cell cap
    // then limits wide tables: 100 fields allow at most 40000 rows.
    const quint32 rowCount = in.count(qsizetype(fieldCount));
    if (rowCount > kMaxRows || quint64(rowCount) * fieldCount > kMaxCells)
        throw DataSetFileError(QStringLiteral("the file holds %1 rows of %2 fields, more than a table may hold")
                                   .arg(rowCount)
                                   .arg(fieldCount));
    out.rows.reserve(rowCount);
    for (quint32 r = 0; r < rowCount; ++r) {
        auto* row = new Row;
        out.rows.push_back(row);
        // Values start as std::monostate, so a null marker needs nothing more.
        row->values.resize(fieldCount);
        for (quint32 i = 0; i < fieldCount; ++i) {
            const quint8 present = in.u8();
            if (present == 0) continue;
            if (present != 1) Reader::fail("the file has an invalid value marker");
            const FieldDef& f = out.defs[qsizetype(i)];
            Value& v = row->values[i];
            switch (f.kind) {
            case FieldKind::AnsiText:
                // AnsiText is limited to the field's width in bytes, and WideText to it in UTF-16
                // units. Blob has no limit of its own beyond the file's size.
                v = in.bytes(quint32(f.size));
                break;
            case FieldKind::Blob:
                v = in.bytes(std::numeric_limits<quint32>::max());
                break;
            case FieldKind::WideText:
                v = in.utf16(quint32(f.size));
                break;
            case FieldKind::Integer:
                v = in.number<qint32>();
                break;
            case FieldKind::SmallInt: {
                const qint32 n = in.number<qint32>();
                // Small integers are stored as 32 bits on disk, but must fit a qint16, from -32768
                // to 32767.
                if (n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
                    Reader::fail("the file has a small integer out of range");
                v = n;
                break;
            }
            case FieldKind::Boolean: {
                const quint8 b = in.u8();
                if (b > 1) Reader::fail("the file has an invalid boolean");
                v = (b == 1);
                break;
            }
            }
            // Empty texts and blobs are stored as null; a file never holds them otherwise.
            if (const auto* b = std::get_if<QByteArray>(&v); b && b->isEmpty()) v = Value();
            if (const auto* s = std::get_if<QString>(&v); s && s->isEmpty()) v = Value();
        }
    }
    // The rows must end exactly where the body ends.
    if (!in.atEnd()) Reader::fail("the file has bytes after its rows");
}

}  // namespace vsc::detail
