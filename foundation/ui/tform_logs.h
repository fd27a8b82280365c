#pragma once
// The message log viewer: the rows of "uts_mlog" (newest first), sorted by a click on
// any column's header, printed through the list report "c_mlog.xls", and emptied by
// the built-in profile "root" after message 12133. It reads the log through a model
// of its own, so messages shown while it is open leave its rows as they are. Its
// columns have Persian headers; a log that cannot be read (no log table, a database
// that does not answer) leaves the grid empty with the reason over it, naming the file.

#include <QSqlDatabase>

#include "foundation/ui/secondarywindow.h"

namespace vsc {
class MessageLogModel;
}

namespace vsc::ui {

class DBAdvGrid;
class GlowButton;
class Label;

class TForm_Logs : public SecondaryWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 470;

    // Reads the log of `db` (the data module's connection).
    explicit TForm_Logs(const QSqlDatabase& db, QWidget* parent = nullptr);
    ~TForm_Logs() override;

    Label* LabelTitle;
    DBAdvGrid* DBGridLogs;
    GlowButton* AdvGlowButton5;  // print
    GlowButton* BtnEmptyLogs;    // "root" only
    Label* LabelWhyEmpty;        // over the empty grid when the log cannot be read

    MessageLogModel& model() const { return *m_model; }

    // A click on a column's header: sorts by its field in the direction the grid now
    // shows; false for the marker column (no field) or a refused statement.
    bool DBGridLogsCanSort(int column, Qt::SortOrder order);
    // Prints the rows in their current order; answers the workbook written (empty
    // when none was).
    QString AdvGlowButton5Click();
    // Empties the log after 12133 (for "root" only) and closes the viewer.
    void BtnEmptyLogsClick();
    // Home and End in the grid.
    void DBGridLogsKeyDown(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Shows over the empty grid why the log could not be read (hidden otherwise).
    void showWhyEmpty();

    QSqlDatabase m_db;
    MessageLogModel* m_model;
};

}  // namespace vsc::ui
