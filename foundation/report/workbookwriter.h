#pragma once
// One .xlsx workbook written through libxlsxwriter, so that nothing the library
// refuses is lost without a word and no half-written workbook ever stands under the
// file's name.
//
//   WorkbookWriter out(file);
//   lxw_worksheet* sheet = out.open() ? out.addWorksheet() : nullptr;
//   if (sheet) out.writeString(sheet, 0, 0, text);          // a long text is cut
//   if (sheet) out.check(worksheet_write_number(sheet, 1, 0, 2.5, nullptr));
//   if (!out.commit()) tell(out.errorString());               // nothing at `file`
//   else if (out.cutCells() > 0) tell(CutCellsNotice(out.cutCells()));
//
// Every answer of the library goes through check() (or a helper here that calls it):
// the first refusal is kept, everything after it is refused too, and commit() then
// writes nothing. The workbook is written into a temporary file beside the target
// ("<name>.vsctmp-XXXXXX", the save helper's, foundation/core/savefile.h), which is
// synced and renamed over the target only after the library closed it without an
// error and the package reads back whole (PackageIsWhole: the library does not look
// at the writes of its own temporary files, so a part cut short by a full disk or a
// file-size limit would otherwise pass); any failure removes it and leaves what stood
// at the target untouched.
//
// A cell holds at most kCellTextMax characters; a longer text is cut to that, with
// kCutMark as its last character, and counted (cutCells()).

#include <QChar>
#include <QString>

#include <xlsxwriter.h>

#include "foundation/core/savefile.h"

namespace vsc {

// The longest text a cell holds: 32,767 characters. libxlsxwriter counts a text's
// code points and refuses a longer one (LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED); the
// spreadsheet counts UTF-16 units, so a text is measured in those (never fewer than
// its code points), and a cut never splits a surrogate pair, hence never a UTF-8
// sequence.
inline constexpr int kCellTextMax = 32767;
// The last character of a text cut to fit a cell ("…").
inline constexpr QChar kCutMark = QChar(0x2026);

// The text as a cell can hold it: unchanged when it fits, otherwise its beginning and
// kCutMark, at most kCellTextMax units in all. *cut (when given) tells which.
QString FitCellText(const QString& text, bool* cut = nullptr);

// What the operator is told once after a workbook with `cells` cut texts was written.
QString CutCellsNotice(int cells);

// True when the .xlsx package at file is whole: every member inflates to the size and
// checksum its directory records, and every XML part closes its root element.
bool PackageIsWhole(const QString& file);

// The reason of a library refusal as a Persian line; err is the errno value left by a
// failed file operation of the library (0 when none).
QString WorkbookErrorText(lxw_error rc, int err = 0);

class WorkbookWriter {
public:
    explicit WorkbookWriter(const QString& file);
    // A workbook not committed is dropped with its temporary file.
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Creates the temporary file (owner-only) and the workbook on it.
    bool open();
    // The workbook while open (for the calls that answer nothing, such as formats).
    lxw_workbook* book() const { return m_book; }

    // A worksheet (an empty name: the library's "Sheet1"); nullptr, and the export
    // failed, when the library refuses it.
    lxw_worksheet* addWorksheet(const QString& name = QString());
    // A new cell format; nullptr, and the export failed, when none could be made.
    lxw_format* addFormat();

    // Takes a library answer: true when it is LXW_NO_ERROR and nothing failed before.
    bool check(lxw_error rc);
    // Writes a text cell, cut to fit (and counted) when it is too long.
    bool writeString(lxw_worksheet* sheet, qint64 row, qint64 col, const QString& text, lxw_format* format = nullptr);

    // Closes the workbook and puts the file in place. False, with nothing at the
    // target's name written or removed, when anything failed on the way.
    bool commit();

    bool failed() const { return !m_reason.isEmpty(); }
    // Texts cut to fit so far.
    int cutCells() const { return m_cut; }
    // The first failure, naming the file, in Persian; empty while none.
    QString errorString() const;

private:
    bool fail(const QString& reason);
    void drop();

    QString m_file;
    AtomicFileWriter m_out;
    lxw_workbook* m_book = nullptr;
    int m_cut = 0;
    QString m_reason;
};

}  // namespace vsc
