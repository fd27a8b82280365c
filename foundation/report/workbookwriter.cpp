/*
 * Writes a libxlsxwriter workbook into a temporary file held by an AtomicFileWriter, and moves it
 * over the target only after the library closed it without error and the package reads back whole.
 * WorkbookWriter keeps the first failure reason in m_reason. Every later call checks failed() and
 * refuses, so commit() drops the temporary file instead of renaming it. Calls run in order:
 * open(), then worksheets, formats and cells, then commit(); the destructor drops anything not
 * committed. PackageIsWhole walks the ZIP central directory, and memberIsWhole inflates each
 * member and compares its CRC and size, parsing XML parts to their root's end.
 */
#include "foundation/report/workbookwriter.h"

#include <QFile>
#include <QXmlStreamReader>

#include <cerrno>
#include <cstring>

#include <zlib.h>

namespace vsc {

namespace {

// Reads a little-endian 16-bit field, as ZIP stores them; le32 joins two of these, low half first.
quint32 le16(const uchar* p) { return quint32(p[0]) | quint32(p[1]) << 8; }
quint32 le32(const uchar* p) { return le16(p) | le16(p + 2) << 16; }

// One member of the package: inflated piece by piece, its CRC and size compared with
// the directory's, and, for an XML part, read to the end of its root element.
bool memberIsWhole(const uchar* data, quint64 size, quint32 method, quint32 crc, quint64 plainSize, bool xml) {
    // Fed the inflated bytes chunk by chunk; depth counts open elements so the root's end tag can
    // be recognised.
    QXmlStreamReader reader;
    int depth = 0;
    bool rootClosed = false;
    bool broken = false;
    // crc32(0, nullptr, 0) gives zlib's starting value for a running checksum.
    quint32 sum = ::crc32(0, nullptr, 0);
    quint64 produced = 0;
    const auto take = [&](const char* bytes, qsizetype n) {
        sum = ::crc32(sum, reinterpret_cast<const Bytef*>(bytes), uInt(n));
        produced += quint64(n);
        // The CRC and size still cover every byte, but parsing stops once the root closed or the
        // XML broke.
        if (!xml || rootClosed || broken) return;
        reader.addData(QByteArray(bytes, n));
        for (;;) {
            const QXmlStreamReader::TokenType t = reader.readNext();
            if (reader.hasError()) {
                // A premature end only means the chunk ran out mid-token, and the next chunk
                // continues it; any other error marks the part broken.
                broken = reader.error() != QXmlStreamReader::PrematureEndOfDocumentError;
                return;
            }
            if (t == QXmlStreamReader::StartElement) ++depth;
            // Depth returns to 0 only at the root's end tag: <a><b/></a> goes 1, 2, 1, 0.
            if (t == QXmlStreamReader::EndElement && --depth == 0) {
                rootClosed = true;
                return;
            }
        }
    };
    // Method 0 is a stored member, so its bytes are taken as they are, 64 KiB at a time.
    if (method == 0) {
        for (quint64 done = 0; done < size;) {
            const qsizetype n = qsizetype(qMin<quint64>(size - done, 1 << 16));
            take(reinterpret_cast<const char*>(data + done), n);
            done += quint64(n);
        }
    } else if (method == Z_DEFLATED) {
        z_stream z{};
        // A negative window size asks zlib for raw deflate with no header, the form ZIP members
        // use.
        if (::inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
        QByteArray out(1 << 16, Qt::Uninitialized);
        quint64 fed = 0;
        int rc = Z_OK;
        while (rc == Z_OK) {
            if (z.avail_in == 0 && fed < size) {
                // Input is handed over in pieces of at most 1 GiB so the count fits zlib's uInt.
                const quint64 n = qMin<quint64>(size - fed, 1u << 30);
                z.next_in = const_cast<Bytef*>(data + fed);
                z.avail_in = uInt(n);
                fed += n;
            }
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            rc = ::inflate(&z, Z_NO_FLUSH);
            const qsizetype n = out.size() - qsizetype(z.avail_out);
            if (n > 0) take(out.constData(), n);
            // When the inflater makes no output at all, Z_BUF_ERROR ends the loop and the member
            // fails below.
            if (rc == Z_BUF_ERROR && n > 0) rc = Z_OK;  // more output room was all it needed
        }
        ::inflateEnd(&z);
        // Only a stream that reached its own end counts; input running out first returns false.
        if (rc != Z_STREAM_END) return false;
    } else {
        return false;
    }
    // Whole only when the XML did not break, an XML part closed its root, and both the checksum
    // and the inflated size equal the directory's.
    return !broken && (!xml || rootClosed) && sum == crc && produced == plainSize;
}

}  // namespace

// libxlsxwriter assembles every part of the package in a temporary file of its own
// and copies it into the package without looking at what its writes answered: a part
// cut short by a full disk or a file-size limit is packed as it stands and the close
// still answers "no error". So the package is read back: every member must inflate to
// its recorded size and checksum, and every XML part must reach the end of its root.
bool PackageIsWhole(const QString& file) {
    // 22 bytes is the smallest end-of-directory record, so a shorter file cannot be a package; the
    // file is then mapped whole.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 22) return false;
    const quint64 size = quint64(f.size());
    const uchar* base = f.map(0, f.size());
    if (!base) return false;
    // The end-of-directory record: within the last 22 + 65535 bytes (its comment).
    const quint64 lowest = size > 22 + 0xFFFF ? size - 22 - 0xFFFF : 0;
    const uchar* end = nullptr;
    // Scans backwards from the last place the record fits, taking the first match whose comment
    // length (offset 20) makes it end exactly at the file's end. For example, a 1000-byte file
    // with no comment finds it at 978.
    for (quint64 at = size - 22 + 1; at-- > lowest;) {
        if (le32(base + at) == 0x06054b50u && at + 22 + le16(base + at + 20) == size) {
            end = base + at;
            break;
        }
    }
    if (!end) return false;
    // Entry count is at offset 10, directory size at 12 and directory offset at 16; a package with
    // no entries is not whole.
    const quint32 entries = le16(end + 10);
    const quint64 dirSize = le32(end + 12);
    quint64 at = le32(end + 16);
    if (entries == 0 || at + dirSize > size) return false;
    for (quint32 i = 0; i < entries; ++i) {
        // Each directory entry has 46 fixed bytes, then its name, extra field and comment, whose
        // lengths (offsets 28, 30, 32) give the step to the next entry.
        if (at + 46 > size || le32(base + at) != 0x02014b50u) return false;
        const uchar* e = base + at;
        const quint32 method = le16(e + 10);
        const quint32 crc = le32(e + 16);
        const quint64 packed = le32(e + 20);
        const quint64 plain = le32(e + 24);
        const quint32 nameLength = le16(e + 28);
        const quint64 local = le32(e + 42);
        if (at + 46 + nameLength > size) return false;
        const QByteArray name(reinterpret_cast<const char*>(e + 46), nameLength);
        at += 46 + nameLength + le16(e + 30) + le16(e + 32);
        // The data begins after the 30-byte local header and the local name and extra lengths
        // (offsets 26 and 28), which may differ from the directory's.
        if (local + 30 > size || le32(base + local) != 0x04034b50u) return false;
        const quint64 data = local + 30 + le16(base + local + 26) + le16(base + local + 28);
        // Written as packed > size - data so the sum cannot wrap.
        if (data > size || packed > size - data) return false;
        // Members ending in .xml or .rels are also parsed to their root's end.
        const bool xml = name.endsWith(".xml") || name.endsWith(".rels");
        if (!memberIsWhole(base + data, packed, method, crc, plain, xml)) return false;
    }
    return true;
}

QString FitCellText(const QString& text, bool* cut) {
    const bool tooLong = text.size() > kCellTextMax;
    if (cut) *cut = tooLong;
    if (!tooLong) return text;
    qsizetype keep = kCellTextMax - 1;  // room for the mark
    // If the last kept unit opens a surrogate pair it goes too. A 40,000-unit text then keeps
    // 32,765 units instead of 32,766, plus the mark.
    if (text.at(keep - 1).isHighSurrogate()) --keep;
    return text.left(keep) + kCutMark;
}

QString CutCellsNotice(int cells) {
    return QStringLiteral("متن %1 خانه از حد %2 نویسه یک خانه اکسل بیشتر بود و کوتاه شد؛ "
                          "پایان هر متن کوتاه شده با «%3» نشان داده شده است.")
        .arg(cells)
        .arg(kCellTextMax)
        .arg(kCutMark);
}

// File-operation refusals use errno's text when one was captured, otherwise a general disk
// message. A malloc failure reads as ENOMEM, and codes not listed name their number.
QString WorkbookErrorText(lxw_error rc, int err) {
    switch (rc) {
    case LXW_NO_ERROR: return QString();
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return SystemErrorText(ENOMEM);
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        if (err != 0) return SystemErrorText(err);
        return QStringLiteral("نوشتن پرونده اکسل روی دیسک کامل نشد");
    case LXW_ERROR_ZIP_BAD_ZIP_FILE: return QStringLiteral("حجم پرونده اکسل از حد قالب این پرونده بیشتر می شود");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("ردیفها یا ستونها از حد یک برگه اکسل (%1 ردیف و %2 ستون) بیشتر است")
            .arg(LXW_ROW_MAX)
            .arg(LXW_COL_MAX);
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("متن یک خانه از حد %1 نویسه بیشتر است").arg(kCellTextMax);
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
    case LXW_ERROR_SHEETNAME_ALREADY_USED: return QStringLiteral("نام برگه پذیرفته نشد");
    default: return QStringLiteral("ساخت پرونده اکسل با خطای شماره %1 متوقف شد").arg(int(rc));
    }
}

WorkbookWriter::WorkbookWriter(const QString& file) : m_file(file), m_out(file) {}

WorkbookWriter::~WorkbookWriter() { drop(); }

void WorkbookWriter::drop() {
    if (m_book) {
        lxw_workbook_free(m_book);
        m_book = nullptr;
    }
    m_out.cancel();
}

bool WorkbookWriter::fail(const QString& reason) {
    // Only the first reason is kept. An empty reason becomes the numbered message for
    // LXW_MAX_ERRNO, so failed() turns true either way.
    if (m_reason.isEmpty()) m_reason = reason.isEmpty() ? WorkbookErrorText(LXW_MAX_ERRNO) : reason;
    return false;
}

bool WorkbookWriter::open() {
    // drop() first, so a second open() discards the earlier workbook and temporary file.
    drop();
    if (!m_out.open()) return fail(m_out.errorString());
    // QFile::encodeName gives the path in the local file-system encoding the library's C interface
    // takes.
    const QByteArray path = QFile::encodeName(m_out.temporaryPath());
    lxw_workbook_options options{};
    m_book = workbook_new_opt(path.constData(), &options);
    if (!m_book) {
        m_out.cancel();
        return fail(SystemErrorText(ENOMEM));
    }
    return true;
}

lxw_worksheet* WorkbookWriter::addWorksheet(const QString& name) {
    if (failed() || !m_book) return nullptr;
    const QByteArray utf8 = name.toUtf8();
    // An empty name goes as nullptr so the library picks its default. On refusal,
    // workbook_validate_sheet_name tells whether the name was at fault; otherwise the refusal
    // counts as an allocation failure.
    lxw_worksheet* sheet = workbook_add_worksheet(m_book, name.isEmpty() ? nullptr : utf8.constData());
    if (!sheet) {
        const lxw_error why = workbook_validate_sheet_name(m_book, utf8.constData());
        fail(WorkbookErrorText(name.isEmpty() || why == LXW_NO_ERROR ? LXW_ERROR_MEMORY_MALLOC_FAILED : why));
    }
    return sheet;
}

lxw_format* WorkbookWriter::addFormat() {
    if (failed() || !m_book) return nullptr;
    lxw_format* format = workbook_add_format(m_book);
    if (!format) fail(SystemErrorText(ENOMEM));
    return format;
}

// Once failed, every answer is refused, even LXW_NO_ERROR, so later steps see false.
bool WorkbookWriter::check(lxw_error rc) {
    if (failed()) return false;
    if (rc != LXW_NO_ERROR) return fail(WorkbookErrorText(rc));
    return true;
}

bool WorkbookWriter::writeString(lxw_worksheet* sheet, qint64 row, qint64 col, const QString& text,
                                 lxw_format* format) {
    if (failed()) return false;
    if (!sheet) return fail(WorkbookErrorText(LXW_ERROR_NULL_PARAMETER_IGNORED));
    // Checked here: a column past the type's range would otherwise wrap to another one.
    if (row < 0 || row >= LXW_ROW_MAX || col < 0 || col >= LXW_COL_MAX)
        return check(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
    bool cut = false;
    const QByteArray utf8 = FitCellText(text, &cut).toUtf8();
    if (!check(worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(col), utf8.constData(), format)))
        return false;
    // Counted only after the library accepted the cell.
    if (cut) ++m_cut;
    return true;
}

bool WorkbookWriter::commit() {
    // With no open workbook, fail(QString()) still records a reason, so errorString() is never
    // empty here.
    if (!m_book) {
        drop();
        return fail(QString());
    }
    if (failed()) {
        drop();
        return false;
    }
    lxw_workbook* book = m_book;
    m_book = nullptr;  // workbook_close frees it, whatever it answers
    // errno is cleared so the value read right after workbook_close comes from its own file
    // operations.
    errno = 0;
    const lxw_error rc = workbook_close(book);
    const int err = errno;
    if (rc != LXW_NO_ERROR) {
        m_out.cancel();
        return fail(WorkbookErrorText(rc, err));
    }
    // The readback runs on the temporary path before the rename, so a cut-short package never
    // reaches the target.
    if (!PackageIsWhole(m_out.temporaryPath())) {
        m_out.cancel();
        return fail(QStringLiteral("پرونده اکسل ناقص ماند: پرونده های موقت آن روی دیسک جا نشدند "
                                   "(فضای خالی دیسک یا حد اندازه پرونده)"));
    }
    // Only now is the temporary file put at the target; its failure becomes the reason.
    if (!m_out.commit()) return fail(m_out.errorString());
    return true;
}

// SaveFailureText joins the file name with the first reason.
QString WorkbookWriter::errorString() const { return failed() ? SaveFailureText(m_file, m_reason) : QString(); }

}  // namespace vsc
