#pragma once
// The language data editor: the message catalogue (its first page), the form text and
// layout records (second page) and one sample control of each recorded kind (third
// page). For the profile "root" only; the settings dialog opens it modally. Esc does
// not close it: Tab reaches the page's buttons and the close button, Return or Space
// presses them, Ctrl+Tab turns the pages.

#include <QPointer>

#include <functional>

#include "foundation/ui/secondarywindow.h"

namespace vsc {
class LocalDatabase;
}

namespace vsc::ui {
class AdvEdit;
class DBAdvGrid;
class GlowButton;
class Label;
class Pager;
class PagerPage;
}  // namespace vsc::ui

namespace vsc::langedit {
class LayoutTable;
class MessageTable;
}  // namespace vsc::langedit

namespace vsc::langedit::ui {

class TForm_Lang : public vsc::ui::SecondaryWindow {
    Q_OBJECT
public:
    static constexpr QSize kClient{1024, 480};

    explicit TForm_Lang(LocalDatabase& db, QWidget* parent = nullptr);
    ~TForm_Lang() override;

    MessageTable& TableMessage() { return *m_messages; }
    LayoutTable& TableLang() { return *m_layout; }

    // Actions (also run by the buttons and keys).
    void BtnInsClick();
    void BtnPostClick();
    void BtnDelClick();
    void BtnPrintClick();
    // Ctrl+F10: the picker, then the editor's own records in the picked language.
    void SaveThroughPicker();
    void BtnLoadClick();
    void BtnSaveClick();
    void BtnAutoFlipClick();

    // The form the layout page's Reload and Save act on: the open window named in the
    // Form box, or the editor itself.
    QWidget* layoutTargetForm() const;
    // The language they use: the Lang box, or the interface language when it is empty.
    QString layoutLanguage() const;

    vsc::ui::Label* LabelTitle;
    vsc::ui::Pager* PagerLang;
    vsc::ui::PagerPage* pg_msg;
    vsc::ui::PagerPage* pg_lng;
    vsc::ui::PagerPage* pg_cmp;
    vsc::ui::DBAdvGrid* DBPGridErrors;
    vsc::ui::GlowButton* BtnIns;
    vsc::ui::GlowButton* BtnPost;
    vsc::ui::GlowButton* BtnDel;
    vsc::ui::GlowButton* BtnPrint;
    vsc::ui::DBAdvGrid* DBPGrid_2;
    vsc::ui::AdvEdit* EditCode;
    vsc::ui::AdvEdit* EditForm;
    vsc::ui::AdvEdit* EditName;
    vsc::ui::GlowButton* BtnLoad;
    vsc::ui::GlowButton* BtnSave;
    vsc::ui::GlowButton* BtnAutoFlip;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMessagesPage();
    void buildLayoutPage();
    void buildSamplesPage();
    void FormCreate();
    void updateButtons();
    int currentMessageRow() const;
    bool postOrSay();
    void showError(const QString& text);

    LocalDatabase& m_db;
    MessageTable* m_messages;
    LayoutTable* m_layout;
    bool m_rowChosen = false;  // a row was chosen since the window opened (delete waits for it)
};

// Opens the editor modally (the settings dialog's languages button). Tests replace
// the modal run with setRunHook.
void runLanguageEditor(QWidget* parent);
void setLanguageEditorRunHook(std::function<void(TForm_Lang&)> hook);

}  // namespace vsc::langedit::ui
