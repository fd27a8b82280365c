#pragma once
// The history window ("فهرست سوابق دستورات"): the files of the log folder on the left,
// the view of the session's state list or of the file chosen, and along the bottom
// the hidden diagnostic grids of the shared tables that typed codes bring up (their
// passwords, sessions and address credentials masked). Created anew for each
// opening and shown modally.
//
// Hidden test fields, never made visible by the console: the text cipher (Enter
// encrypts, a double click decrypts, with the pass phrase of "vsc.conf"), the packed
// content and the date conversions.

#include <QListView>
#include <QStringList>

#include <functional>

#include "console/history/typedcodes.h"
#include "foundation/ui/secondarywindow.h"

namespace vsc {
class ClientDataSet;
}

namespace vsc::ui {
class AdvEdit;
class AdvEditBtn;
class DBAdvGrid;
class FileListBox;
class Label;
}  // namespace vsc::ui

namespace vsc::console {

class LogTextModel;

class LogRowDelegate;

// The read-only view of the window: one row per line, loaded lazily, every row as
// wide as the widest (a memo without word wrap: a long line is read whole by
// scrolling sideways). The widest rows are measured when a text is shown (those
// with the most characters) and as rows are painted, so a large log still opens at
// once and no row is ever cut short.
class LogMemo : public QListView {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TMemo")
public:
    explicit LogMemo(QWidget* parent = nullptr);
    void setModel(QAbstractItemModel* model) override;
    // The width every row is laid out at.
    int rowWidth() const;
    // Ctrl+C copies the selected lines; Left and Right scroll the text sideways.
    void keyPressEvent(QKeyEvent* event) override;

protected:
    void updateGeometries() override;

private:
    void measureWidestRows();
    LogRowDelegate* m_rows;
    QMetaObject::Connection m_modelReset;
};

class TForm_Hist : public vsc::ui::SecondaryWindow {
    Q_OBJECT
public:
    static constexpr QSize kClient{640, 600};
    static constexpr int kGridShownHeight = 240;

    // logPath: the log folder; states: the session's state list at each show.
    TForm_Hist(const QString& logPath, std::function<QStringList()> states, QWidget* parent = nullptr);
    ~TForm_Hist() override;

    vsc::ui::Label* LabelTitle;
    vsc::ui::FileListBox* FileListBoxLog;
    LogMemo* MemoLog;
    vsc::ui::DBAdvGrid* GridServers;
    vsc::ui::DBAdvGrid* GridUsers;
    vsc::ui::DBAdvGrid* GridCameras;
    vsc::ui::DBAdvGrid* GridPages;
    vsc::ui::DBAdvGrid* GridPanels;
    vsc::ui::AdvEdit* edtData;
    vsc::ui::AdvEdit* edtIV;
    vsc::ui::AdvEditBtn* EditContentEn;
    vsc::ui::AdvEditBtn* EditContentDe;
    vsc::ui::AdvEditBtn* EditDateG;
    vsc::ui::AdvEditBtn* EditDateP;

    LogTextModel* memoText() const { return m_text; }
    const TypedCodes& typedCodes() const { return m_codes; }

    // Shows the named component (240 pixels high); nothing for an unknown name.
    void ShowHiddenGrid(const QString& componentName);
    // Loads a file of the list into the view (a click on it, or Return or Enter while
    // it is the list's current item); a file that cannot be read is reported
    // and the view keeps its text.
    bool FileListBoxLogClick(const QString& fileName);
    // The test fields' actions.
    void EncryptData();
    void DecryptData();
    void EditContentEnClickBtn();
    void EditContentDeClickBtn();
    void EditDateGClickBtn();
    void EditDatePClickBtn();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutContent();
    vsc::ui::DBAdvGrid* makeGrid(const QString& name, ClientDataSet* table);

    QString m_logPath;
    std::function<QStringList()> m_states;
    LogTextModel* m_text;
    QWidget* m_content;
    TypedCodes m_codes;
    QString m_cipherPhrase;
};

}  // namespace vsc::console
