#pragma once
// The text of the history window's view: a list of lines (the session's state list)
// or a log file. A file is read whole into memory and only indexed (the offset of
// each line); a line is decoded when the view asks for it, so a log of tens of
// megabytes opens at once and costs little more than its own size. Long lines are
// cut into display rows of at most kRowBytes bytes.
//
// Only a regular file of at most kMaxFileBytes is read, and one of at most kMaxRows
// rows is shown (see logfileread.h): a link to a device, a fifo, a folder or a file
// past the bounds is refused with a Persian reason and the view keeps its text.
//
// Log files are written in the 8-bit code page; a file that starts with the UTF-8
// byte order mark is read as UTF-8. Line ends are LF or CR LF.

#include <QAbstractListModel>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace vsc::console {

class LogTextModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr qsizetype kRowBytes = 4000;
    // The largest file the view opens: five times a busy day's traffic log.
    static constexpr qint64 kMaxFileBytes = qint64(256) * 1024 * 1024;
    // The most rows it shows (a file of very short lines; 64 MB of index).
    static constexpr int kMaxRows = 16 * 1024 * 1024;

    explicit LogTextModel(QObject* parent = nullptr);

    // Shows these lines, replacing the text.
    void setLines(const QStringList& lines);
    // Shows the file, replacing the text. A file that cannot be read or is past the
    // bounds changes nothing: false, with the reason (Persian) in *error.
    bool loadFile(const QString& path, QString* error = nullptr);
    // The file shown last ("" for a list of lines).
    QString fileName() const { return m_file; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The text of a row, and of the whole view (rows joined with LF).
    QString rowText(int row) const;
    QString text() const;
    // The rows with the most characters (at most count, longest first): where the
    // widest rows of the view are to be found without measuring every row.
    QList<int> longestRows(int count) const;

private:
    QStringList m_lines;       // a list of lines, or
    QByteArray m_bytes;        // a file's bytes with
    std::vector<quint32> m_starts;  // the start of every row; row r ends at m_starts[r + 1]
    bool m_utf8 = false;
    QString m_file;
};

}  // namespace vsc::console
