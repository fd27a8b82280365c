#pragma once
// The message rows of "uts_errs" as the catalogue editor shows and edits them
// (the data module's `TableMessage`): every language's messages together, in code
// order (ordered by err_lang, then err_code).
//
// The text column shows the stored Base64 decoded from UTF-8; a text typed into it is
// stored as Base64 of its UTF-8 bytes in 76-character lines, the form every reader of
// the table decodes. A stored text that does not decode is shown as it stands and kept
// as it stands until it is typed over.
//
// Editing works like a data set's edit buffer: changing a cell puts its row into
// editing; post() writes the row (one bound UPDATE by its old key), cancel() drops
// the changes. Changing a cell of another row posts the row being edited first. A
// posted key that repeats another row's key is refused by the table's unique key: the
// database's own error is answered and the row stays in editing.

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace vsc {
class LocalDatabase;
struct ReportTable;
}

namespace vsc::langedit {

// Codes of new messages: one more than the highest code of the language, or this for
// the first message of a language that has none.
inline constexpr int kFirstNewMessageCode = 15001;

// The code of a new message of language lang; no value when the lookup fails or the
// language's highest code leaves no next one (the file can hold any number).
std::optional<int> NextMessageCode(LocalDatabase& db, const QString& lang);
// Why no message was added when the highest code leaves no next one.
QString NoNextMessageCodeText();

// What typing into the messages grid stores: Keheh (U+06A9) becomes Arabic Kaf (U+0643).
QString gridTypedText(const QString& typed);

class MessageTable : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColLang, ColCode, ColText, ColKind, ColumnCount };

    explicit MessageTable(LocalDatabase& db, QObject* parent = nullptr);

    // (Re)reads every row; an edit in progress is dropped. False when the read fails.
    bool reload();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Field names under Qt::UserRole, captions under Qt::DisplayRole.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Puts the row into editing (posting another row being edited first). False when
    // that post fails (see lastError()).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The row's values as shown (the text decoded).
    QString lang(int row) const;
    int code(int row) const;
    QString text(int row) const;
    QVariant kind(int row) const;
    // The row holding (code, lang), or -1.
    int rowOf(int code, const QString& lang) const;

    bool isEditing() const { return m_editRow >= 0; }
    int editingRow() const { return m_editRow; }
    // Writes the row being edited. False, with the reason in lastError() and the row
    // still in editing, when it is refused: an empty language code, a code or kind
    // that is not a number, or the database's error (a repeated key, for instance).
    // True when nothing is being edited.
    bool post();
    void cancel();

    // A new message of language lang (the current row's; see the window): its code
    // from NextMessageCode, stored at once with empty text and kind. Answers its row,
    // or -1 (lastError()) when the insert fails.
    // Without a language (an empty table has none to give) the row is not stored: it
    // waits in editing, its code 15001 and its language empty for the operator to
    // type; post() stores it once a language is typed, cancel() drops it.
    int appendMessage(const QString& lang);
    // Deletes the row (an edit of it is dropped; a row not yet stored just goes).
    // False when the delete fails.
    bool deleteRow(int row);

    QString lastError() const { return m_error; }

    // The rows as the messages print lists them (texts decoded), in the table's order.
    ReportTable reportTable() const;

signals:
    // The editing state changed (the post button follows it).
    void editingChanged(bool editing);

private:
    struct Row {
        QString lang;
        int code = 0;
        QString text;        // as shown
        QVariant stored;     // err_text as stored
        bool textEdited = false;
        QVariant kind;       // err_pidx
        bool inTable = true;  // false: a new row waiting for its language
    };
    void setEditRow(int row);
    bool fail(const QString& error);

    LocalDatabase& m_db;
    QList<Row> m_rows;
    int m_editRow = -1;
    Row m_before;  // the edited row as it was read
    QString m_error;
};

}  // namespace vsc::langedit
