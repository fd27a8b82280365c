/*
 * Turns a table of rows, taken from a client data set or a SQL query, into an .xlsx list report
 * shaped by a plain-text template. ReportTemplate::load reads the template file and parse checks
 * its key=value lines, collecting the sheet name, dictionary values, up to three title lines, a
 * totals caption and the columns. ListReport::write loads the template and maps each column to a
 * table field. It puts the columns in the table's field order and layers the dictionary. It then
 * writes titles, headers, data rows and an optional totals row through WorkbookWriter, and commits
 * only after every step has succeeded.
 */
#include "foundation/report/listreport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

#include <xlsxwriter.h>

#include "foundation/core/programfolder.h"
#include "foundation/data/clientdataset.h"
#include "foundation/report/workbookwriter.h"

namespace vsc {

namespace {

// Titles fill zero-based rows 0 to 2; parse rejects a fourth title line, so titles never reach the
// header row.
constexpr int kTitleRows = 3;   // rows 1 to 3
constexpr int kHeaderRow = 3;   // row 4 (zero-based 3)
constexpr int kFirstDataRow = 4;  // row 5 (zero-based 4)
// Checked in parse before a column is added, so a template holds at most 200 columns.
constexpr int kMaxColumns = 200;

// Error messages name only the file, not its directory.
QString fileLabel(const QString& file) { return QFileInfo(file).fileName(); }

// "قالب گزارش «r_usrs.xls» معتبر نیست: <reason>"
QString templateError(const QString& fileName, const QString& reason) {
    return QStringLiteral("قالب گزارش «%1» معتبر نیست: %2").arg(fileName, reason);
}

// The line number comes from parse, which passes i + 1, so it counts from 1.
QString lineReason(int line, const QString& what) { return QStringLiteral("سطر %1، %2").arg(line).arg(what); }

// Bijective base 26 on a zero-based index. For col 27: n=28 gives r=1, 'B', then n=1 gives r=0,
// 'A' prepended, so "AB".
QString columnLetters(int col) {
    QString s;
    int n = col + 1;
    while (n > 0) {
        const int r = (n - 1) % 26;
        s.prepend(QChar('A' + r));
        n = (n - 1) / 26;
    }
    return s;
}

}  // namespace

// ---- Tables --------------------------------------------------------------------------------

ReportTable ReportTable::fromDataSet(const ClientDataSet& set) {
    // Field names follow the definition order, and every row gets exactly n values.
    ReportTable t;
    for (const FieldDef& d : set.fieldDefs()) t.fields << d.name;
    const int n = t.fields.size();
    set.forEachRecord([&](const RecordView& r) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) {
            const FieldReader f = r.field(i);
            // A null becomes an invalid QVariant, which write puts out as a blank cell. A blob is
            // turned into a string and so is written as text.
            if (f.isNull()) row << QVariant();
            else if (f.kind() == FieldKind::Blob) row << f.asString();
            else row << f.value();
        }
        t.rows << row;
    });
    return t;
}

// Field names come from the record even when there are no rows, so an empty result still yields
// the field list.
ReportTable ReportTable::fromQuery(QSqlQuery& query) {
    ReportTable t;
    const QSqlRecord rec = query.record();
    for (int i = 0; i < rec.count(); ++i) t.fields << rec.fieldName(i);
    // An inactive query or one with no rows returns the fields with no rows.
    if (!query.isActive() || !query.first()) return t;
    do {
        QVariantList row;
        for (int i = 0; i < rec.count(); ++i) {
            const QVariant v = query.value(i);
            // A typed null, such as a null Int, would still report its type and be written as 0.
            // An invalid QVariant sends it to the blank-cell case instead.
            row << (v.isNull() ? QVariant() : v);
        }
        t.rows << row;
    } while (query.next());
    return t;
}

// ---- Templates -----------------------------------------------------------------------------

bool ReportTemplate::load(const QString& file, ReportTemplate* out, QString* error) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = templateError(fileLabel(file), QStringLiteral("پرونده خوانده نشد"));
        return false;
    }
    // One byte past the 1 MiB limit is read, so a file of exactly 1 MiB passes and a larger one is
    // caught without reading all of it.
    const QByteArray bytes = f.read(1024 * 1024 + 1);
    if (bytes.size() > 1024 * 1024) {
        if (error) *error = templateError(fileLabel(file), QStringLiteral("پرونده بیش از اندازه بزرگ است"));
        return false;
    }
    return parse(QString::fromUtf8(bytes), fileLabel(file), out, error);
}

// Builds into a local copy and assigns *out only on success, so out is untouched on failure; out
// must be non-null, while error may be null.
bool ReportTemplate::parse(const QString& text, const QString& fileName, ReportTemplate* out, QString* error) {
    ReportTemplate t;
    const QStringList names = ListReport::dictionaryNames();
    const auto fail = [&](int line, const QString& what) {
        // A line of 0 marks a whole-file fault, reported without the line prefix.
        if (error) *error = templateError(fileName, line > 0 ? lineReason(line, what) : what);
        return false;
    };
    QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // A byte-order mark is stripped only from the first line.
        if (i == 0 && line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
        line = line.trimmed();
        // A comment must start its line once the line is trimmed; a '#' after other text is kept
        // as part of the value.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const int eq = line.indexOf(QLatin1Char('='));
        // eq <= 0 rejects both a missing '=' and an empty key such as "=x".
        if (eq <= 0) return fail(i + 1, QStringLiteral("«=» ندارد"));
        // Keys are case-insensitive; values keep their case.
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        // Split on every '|'; only value and column lines use the parts, so title text may contain
        // '|' freely.
        const QStringList parts = value.split(QLatin1Char('|'));
        if (key == u"sheet") {
            // 31 characters is the Excel sheet-name limit; a later sheet line replaces an earlier
            // one.
            if (value.isEmpty() || value.size() > 31) return fail(i + 1, QStringLiteral("نام برگه نامعتبر است"));
            t.sheet = value;
        } else if (key == u"value") {
            // Names are matched case-sensitively against dictionaryNames; a repeated name replaces
            // the earlier text.
            if (parts.size() != 2 || !names.contains(parts[0].trimmed()))
                return fail(i + 1, QStringLiteral("مقدار باید به شکل «نام | متن» و با یکی از نامهای %1 باشد")
                                       .arg(names.join(QStringLiteral("، "))));
            t.values.insert(parts[0].trimmed(), parts[1].trimmed());
        } else if (key == u"title") {
            if (t.titles.size() >= kTitleRows) return fail(i + 1, QStringLiteral("بیش از سه سطر عنوان"));
            t.titles << value;
        } else if (key == u"totals") {
            t.totalsCaption = value;
        } else if (key == u"column") {
            // The form is field | header | width with an optional fourth part, the total.
            if (parts.size() < 3 || parts.size() > 4) return fail(i + 1, QStringLiteral("ستون باید به شکل «فیلد | سرستون | پهنا» باشد"));
            ReportColumn c;
            c.field = parts[0].trimmed();
            c.header = parts[1].trimmed();
            bool ok = false;
            // The width is a number in (0, 255]: "12.5" passes, while "0" or "wide" fails.
            c.width = parts[2].trimmed().toDouble(&ok);
            if (c.field.isEmpty()) return fail(i + 1, QStringLiteral("نام فیلد ستون خالی است"));
            if (!ok || c.width <= 0 || c.width > 255) return fail(i + 1, QStringLiteral("پهنای ستون نامعتبر است"));
            // The total keyword is case-insensitive; an empty fourth part leaves the column's
            // total as it was.
            if (parts.size() == 4) {
                const QString total = parts[3].trimmed().toLower();
                if (total == u"count") c.total = ReportColumn::Total::Count;
                else if (total == u"sum") c.total = ReportColumn::Total::Sum;
                else if (total == u"true") c.total = ReportColumn::Total::True;
                else if (!total.isEmpty()) return fail(i + 1, QStringLiteral("جمع ستون باید count، sum یا true باشد"));
            }
            // Duplicates are judged case-insensitively, matching how write finds fields. This also
            // ensures no two columns map to the same table field.
            for (const ReportColumn& other : t.columns)
                if (other.field.compare(c.field, Qt::CaseInsensitive) == 0)
                    return fail(i + 1, QStringLiteral("ستون %1 تکراری است").arg(c.field));
            if (t.columns.size() >= kMaxColumns) return fail(i + 1, QStringLiteral("ستونها بیش از اندازه است"));
            t.columns << c;
        } else {
            return fail(i + 1, QStringLiteral("کلید ناشناخته «%1»").arg(key));
        }
    }
    // Checked after all lines, so a template without any column line fails as a whole.
    if (t.columns.isEmpty()) return fail(0, QStringLiteral("هیچ ستونی ندارد"));
    *out = t;
    return true;
}

// ---- Reports --------------------------------------------------------------------------------

QStringList ListReport::dictionaryNames() {
    // The names a template's value lines may set. expand itself replaces any {Letters} name
    // present in the dictionary.
    return {QStringLiteral("brcTITLE"), QStringLiteral("rptTITLE"), QStringLiteral("dscTITLE"),
            QStringLiteral("xdaTITLE"), QStringLiteral("dteTITLE")};
}

// Every name is present, so a placeholder always expands, if only to empty text; two names get
// fallback text.
QMap<QString, QString> ListReport::defaultDictionary() {
    QMap<QString, QString> d;
    for (const QString& n : dictionaryNames()) d.insert(n, QString());
    d[QStringLiteral("brcTITLE")] = QStringLiteral("Company");
    d[QStringLiteral("rptTITLE")] = QStringLiteral("TestReport");
    return d;
}

// Replaces {NAME} placeholders (ASCII letters only) and leaves unknown names as written. With the
// defaults, "{rptTITLE} {xyz}" gives "TestReport {xyz}". The result is trimmed, so a title made
// only of empty values comes out empty.
QString ListReport::expand(const QString& text, const QMap<QString, QString>& dictionary) {
    static const QRegularExpression re(QStringLiteral("\\{([A-Za-z]+)\\}"));
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // Copies the plain text between the previous match and this one.
        out += text.mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        out += dictionary.contains(name) ? dictionary.value(name) : m.captured(0);
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out.trimmed();
}

// completeBaseName drops only the last suffix, so "r_usrs.xls" gives "r_usrs-" plus a timestamp to
// the millisecond and ".xlsx", placed directly after tmpDir().
QString ListReport::outputFileFor(const ProgramFolder& folder, const QString& templateName) {
    const QString stem = QFileInfo(templateName).completeBaseName();
    return folder.tmpDir() + stem + QLatin1Char('-') +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmsszzz")) + QStringLiteral(".xlsx");
}

bool ListReport::write(const ListReportJob& job, const ReportTable& table, QString* error, int* cutCells) {
    const auto fail = [&](const QString& reason) {
        if (error) *error = reason;
        return false;
    };
    // Reset first, so callers read 0 on every failure path.
    if (cutCells) *cutCells = 0;
    ReportTemplate tpl;
    if (!ReportTemplate::load(job.templateFile, &tpl, error)) return false;

    // The columns in the table's field order.
    struct Col {
        ReportColumn def;
        int source;
    };
    QList<Col> cols;
    for (const ReportColumn& c : tpl.columns) {
        int index = -1;
        // The loop does not break, so if the table repeats a field name, the last one wins.
        for (int i = 0; i < table.fields.size(); ++i)
            if (table.fields[i].compare(c.field, Qt::CaseInsensitive) == 0) index = i;
        if (index < 0)
            return fail(templateError(fileLabel(job.templateFile),
                                      QStringLiteral("فیلد «%1» در این فهرست نیست").arg(c.field)));
        cols << Col{c, index};
    }
    // Sheet columns follow the table's field order, not the template's order.
    std::stable_sort(cols.begin(), cols.end(), [](const Col& a, const Col& b) { return a.source < b.source; });

    // Job entries override template values, which override the defaults.
    QMap<QString, QString> dict = defaultDictionary();
    for (auto it = tpl.values.cbegin(); it != tpl.values.cend(); ++it) dict[it.key()] = it.value();
    for (auto it = job.dictionary.cbegin(); it != job.dictionary.cend(); ++it) dict[it.key()] = it.value();

    // Checked after the template load, so template errors are reported first.
    if (job.outputFile.isEmpty()) return fail(QStringLiteral("نام پرونده گزارش خالی است"));
    // The result is not checked here; a directory that cannot be made shows up when out.open
    // fails.
    QDir().mkpath(QFileInfo(job.outputFile).absolutePath());

    // Every answer of the library is taken by `out`; the first refusal ends the report
    // and nothing is left at the output file's name.
    WorkbookWriter out(job.outputFile);
    const auto refused = [&] { return fail(out.errorString()); };
    if (!out.open()) return refused();

    // Holds the UTF-8 bytes that props.title points into, for the rest of the method.
    QByteArray titleProp = job.title.toUtf8();
    lxw_doc_properties props{};
    if (!job.title.isEmpty()) {
        props.title = titleProp.data();
        if (!out.check(workbook_set_properties(out.book(), &props))) return refused();
    }
    // The sheet name comes from the job first, then the template, then "List".
    const QString sheetName = !job.sheet.isEmpty() ? job.sheet : (!tpl.sheet.isEmpty() ? tpl.sheet : QStringLiteral("List"));
    lxw_worksheet* ws = out.addWorksheet(sheetName);
    if (!ws) return fail(templateError(fileLabel(job.templateFile), QStringLiteral("نام برگه نامعتبر است")));
    worksheet_right_to_left(ws);

    lxw_format* titleFmt = out.addFormat();
    lxw_format* headFmt = out.addFormat();
    lxw_format* cellFmt = out.addFormat();
    lxw_format* totalFmt = out.addFormat();
    // One check covers all four formats before any of them is used.
    if (out.failed()) return refused();
    format_set_bold(titleFmt);
    format_set_font_size(titleFmt, 13);
    format_set_bold(headFmt);
    format_set_bg_color(headFmt, 0xDDE6F0);
    format_set_border(headFmt, LXW_BORDER_THIN);
    format_set_align(headFmt, LXW_ALIGN_CENTER);
    format_set_border(cellFmt, LXW_BORDER_THIN);
    format_set_align(cellFmt, LXW_ALIGN_VERTICAL_CENTER);
    format_set_bold(totalFmt);
    format_set_border(totalFmt, LXW_BORDER_THIN);

    // The row-height hook: every written row after row 4.
    const auto rowWritten = [&](int row) {
        // Rows numbered 1 to 4 from 1 (titles and header) keep the default height, and a rowHeight
        // of 0 or less turns the hook off; data rows and the totals row get the height.
        return job.rowHeight <= 0 || row + 1 <= 4 ||
               out.check(worksheet_set_row(ws, static_cast<lxw_row_t>(row), job.rowHeight, nullptr));
    };

    for (int i = 0; i < tpl.titles.size(); ++i) {
        const QString text = expand(tpl.titles[i], dict);
        // Title i goes to row i, column 0; an empty expanded title leaves its row blank.
        if (!text.isEmpty() && !out.writeString(ws, i, 0, text, titleFmt)) return refused();
    }
    for (int c = 0; c < cols.size(); ++c) {
        if (!out.check(worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                            cols[c].def.width, nullptr)) ||
            !out.writeString(ws, kHeaderRow, c, cols[c].def.header, headFmt))
            return refused();
    }

    struct Sum {
        qint64 count = 0;
        double sum = 0;
        qint64 trues = 0;
    };
    // One accumulator per sheet column, filled while the cells are written, so the totals row can
    // carry its values without a second pass.
    QList<Sum> sums(cols.size());
    const int total = static_cast<int>(table.rows.size());
    for (int r = 0; r < total; ++r) {
        const QVariantList& values = table.rows[r];
        const qint64 row = qint64(kFirstDataRow) + r;
        // Past the sheet's last row the library would refuse the cell; the row number
        // is checked before it is narrowed to the library's type.
        if (row >= LXW_ROW_MAX) {
            out.check(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
            return refused();
        }
        const auto xr = static_cast<lxw_row_t>(row);
        for (int c = 0; c < cols.size(); ++c) {
            // A row shorter than the field list gives blank cells instead of failing.
            const QVariant v = cols[c].source < values.size() ? values[cols[c].source] : QVariant();
            const auto xc = static_cast<lxw_col_t>(c);
            Sum& s = sums[c];
            bool written = true;
            // Invalid values give blanks, bools give booleans and the listed numeric types give
            // numbers; every other type is written as its toString text.
            switch (v.typeId()) {
            case QMetaType::UnknownType:
                written = out.check(worksheet_write_blank(ws, xr, xc, cellFmt));
                break;
            case QMetaType::Bool:
                written = out.check(worksheet_write_boolean(ws, xr, xc, v.toBool() ? 1 : 0, cellFmt));
                // count grows only for non-blank cells, mirroring what COUNTA counts.
                ++s.count;
                if (v.toBool()) ++s.trues;
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Double:
            case QMetaType::Float:
                written = out.check(worksheet_write_number(ws, xr, xc, v.toDouble(), cellFmt));
                ++s.count;
                s.sum += v.toDouble();
                break;
            default: {
                const QString text = v.toString();
                if (text.isEmpty()) {
                    written = out.check(worksheet_write_blank(ws, xr, xc, cellFmt));
                } else {
                    written = out.writeString(ws, row, c, text, cellFmt);
                    ++s.count;
                }
                break;
            }
            }
            if (!written) return refused();
        }
        if (!rowWritten(int(row))) return refused();
        // Reports every 50 rows and at the last one: 120 rows give calls at 50, 100 and 120.
        if (job.progress && (r % 50 == 49 || r + 1 == total)) job.progress(r + 1, total);
    }

    const bool anyTotal = std::any_of(cols.cbegin(), cols.cend(),
                                      [](const Col& c) { return c.def.total != ReportColumn::Total::None; });
    if (anyTotal) {
        // The totals row comes right after the data. With 10 rows, the data fills zero-based rows
        // 4 to 13 and the totals go to 14.
        const int row = kFirstDataRow + total;
        const int lastRow = row;  // 1-based number of the last data row
        for (int c = 0; c < cols.size(); ++c) {
            // With 10 rows, column 0 gives "A5:A14".
            const QString range = QStringLiteral("%1%2:%1%3").arg(columnLetters(c)).arg(kFirstDataRow + 1).arg(lastRow);
            QString formula;
            double value = 0;
            switch (cols[c].def.total) {
            case ReportColumn::Total::None: break;
            case ReportColumn::Total::Count:
                formula = QStringLiteral("=COUNTA(%1)").arg(range);
                value = static_cast<double>(sums[c].count);
                break;
            case ReportColumn::Total::Sum:
                formula = QStringLiteral("=SUM(%1)").arg(range);
                value = sums[c].sum;
                break;
            case ReportColumn::Total::True:
                formula = QStringLiteral("=COUNTIF(%1,TRUE)").arg(range);
                value = static_cast<double>(sums[c].trues);
                break;
            }
            // With no rows the range would read e.g. A5:A4, so a constant zero stands in for it.
            if (!formula.isEmpty() && total == 0) formula = QStringLiteral("=0");  // no data rows to cover
            bool written = true;
            if (!formula.isEmpty()) {
                const QByteArray f = formula.toUtf8();
                // The value from the accumulators is stored as the formula's cached result, so the
                // total shows before any recalculation.
                written = out.check(worksheet_write_formula_num(ws, static_cast<lxw_row_t>(row),
                                                                static_cast<lxw_col_t>(c), f.constData(), totalFmt,
                                                                value));
            } else if (c == 0 && !tpl.totalsCaption.isEmpty()) {
                written = out.writeString(ws, row, 0, tpl.totalsCaption, totalFmt);
            }
            if (!written) return refused();
        }
        if (!rowWritten(row)) return refused();
    }

    // cutCells is read only after a successful commit.
    if (!out.commit()) return refused();
    if (cutCells) *cutCells = out.cutCells();
    return true;
}

}  // namespace vsc
