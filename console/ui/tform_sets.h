#pragma once
// The settings dialog: the operator's personal settings on three pages (colours,
// personal, video; the stream page's tab is hidden), the font, language and folder
// pickers, the tools of its bottom strip and the kiosk switch. Filled from the
// settings when shown; every way out of it (the save button, Esc, the close button)
// reads the controls back (settingsform.h). A control that cannot be read keeps the
// dialog open with a message and applies nothing.
//
// The language picker and the language editor belong to the language editor's
// library; it installs them with setLanguagePicker() / setLanguageEditor(). Until
// then their buttons are shown disabled.

#include <QToolButton>

#include <QHash>

#include <functional>
#include <optional>

#include "console/settings/settingsform.h"
#include "foundation/ui/secondarywindow.h"

class QComboBox;

namespace vsc::ui {
class AdvEdit;
class AdvEditBtn;
class AdvSpinEdit;
class CheckBox;
class GlowButton;
class Label;
class Pager;
class PagerPage;
class RadioGroup;
}  // namespace vsc::ui

namespace vsc::console {

// The colour selector (a button that shows its colour and opens a colour dialog).
class ColorSelector : public QToolButton {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TAdvColorSelector")
public:
    explicit ColorSelector(QWidget* parent = nullptr);
    // A Windows colour value ($00BBGGRR).
    int selectedColor() const { return m_color; }
    void setSelectedColor(int color);
    // Replaces the colour dialog (tests): the chosen colour, or nothing.
    std::function<std::optional<int>(int current)> pickColor;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_color = 0;
};

class TForm_Sets : public vsc::ui::SecondaryWindow {
    Q_OBJECT
public:
    static constexpr QSize kClient{540, 470};

    explicit TForm_Sets(QWidget* parent = nullptr);
    ~TForm_Sets() override;

    // The language picker: the chosen language code, or nothing (answered other than 6).
    using LanguagePicker = std::function<std::optional<QString>(QWidget* parent)>;
    static void setLanguagePicker(LanguagePicker picker);
    static bool hasLanguagePicker();
    // The language editor, modal.
    using LanguageEditor = std::function<void(QWidget* parent)>;
    static void setLanguageEditor(LanguageEditor editor);
    static bool hasLanguageEditor();

    // Set while open: a setting that needs a restart was clicked.
    bool ResetReq = false;
    // Asked when the kiosk switch has written the shell value and asked for the
    // restart: end the program at once (nothing saved, no close sequence).
    std::function<void()> terminateProgram;
    // Replace the platform's font and folder dialogs (tests).
    struct PickedFont {
        QString family;
        int pointSize = 0;
        bool arabic = false, latin = false;
    };
    std::function<std::optional<PickedFont>(const QString& family, int size)> pickFont;
    std::function<std::optional<QString>(const QString& current)> pickFolder;

    // The controls' contents, and setting them (as the show fills them).
    SettingsForm form() const;
    void setForm(const SettingsForm& form);
    // Reads the controls back; false (message shown, nothing applied) when one
    // cannot be read.
    bool applySettings();

    // Reactions (also run by the controls).
    void rdoThemeClick(int item);
    void restartSettingClick();
    void btnFontClick();
    void btnLangClick();
    void btnFolderClick();
    void chkExpReplaceClick();
    void BtnDBErrorsClick();
    void BtnExcelToForegroungClick();
    void BtnMouseWheelClick();
    void BtnLanguagesClick();

    // Components.
    vsc::ui::Label* LabelTitle;
    vsc::ui::Pager* Pager;
    vsc::ui::PagerPage* PageColors;
    vsc::ui::PagerPage* PagePersonal;
    vsc::ui::PagerPage* PageVideo;
    vsc::ui::PagerPage* PageStream;  // its tab hidden
    vsc::ui::RadioGroup* rdoTheme;
    vsc::ui::AdvEditBtn* edt_fntn;
    vsc::ui::AdvEdit* edt_fnts;  // hidden
    QComboBox* cmb_chset;        // hidden
    vsc::ui::AdvEditBtn* edt_lang;
    vsc::ui::AdvEdit* edt_msgt;
    vsc::ui::AdvEdit* edt_rowh;
    vsc::ui::CheckBox* ChkShowHint;
    vsc::ui::AdvEdit* EditIdleTime;
    vsc::ui::AdvEdit* EditCPU;
    vsc::ui::AdvEdit* EditRAM;
    vsc::ui::AdvEdit* edtClCpu;
    vsc::ui::CheckBox* ChkMsgLog;
    vsc::ui::CheckBox* chkDisplayCPU;
    vsc::ui::CheckBox* ChkAutoLogin;  // hidden
    vsc::ui::AdvEditBtn* EditTempPath;
    vsc::ui::CheckBox* chkExpReplace;
    ColorSelector* ColorSelector1;
    vsc::ui::AdvEdit* edt_dmar;
    vsc::ui::AdvSpinEdit* SpinZF;
    vsc::ui::AdvEdit* EditStrVid;
    vsc::ui::CheckBox* chkAddCamQ;
    vsc::ui::CheckBox* chkStrAud;
    vsc::ui::CheckBox* ChkResize;
    vsc::ui::AdvEdit* edt_tour;
    vsc::ui::AdvEdit* EditAutoTime;
    vsc::ui::AdvEdit* EditFPS;
    vsc::ui::AdvEdit* EditPacket;
    vsc::ui::AdvEdit* EditVideoWait;
    vsc::ui::CheckBox* chkVideoBtns;  // hidden
    vsc::ui::RadioGroup* rdoStream;
    vsc::ui::RadioGroup* rdoVideo;   // hidden
    vsc::ui::RadioGroup* rdoResize;  // hidden
    vsc::ui::GlowButton* btnSave;
    vsc::ui::GlowButton* BtnLanguages;
    vsc::ui::GlowButton* BtnExcelToForegroung;
    vsc::ui::GlowButton* BtnDBErrors;
    vsc::ui::GlowButton* BtnMouseWheel;  // hidden

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void skin() override;

private:
    void FormShow();
    // Lays the pages' two columns out for the skin's font: the right column moves
    // right of the left one's labels, the check boxes take the width their captions
    // need, and the dialog grows to the right when its pages would not hold them (at
    // the design's font nothing moves).
    void fitColumns();
    vsc::ui::AdvEdit* numberEdit(QWidget* page, const QString& name, const QString& caption, int x, int y);
    vsc::ui::CheckBox* checkBox(QWidget* page, const QString& name, const QString& caption, int x, int y);
    vsc::ui::AdvEditBtn* pickerEdit(QWidget* page, const QString& name, const QString& caption, int y);

    bool m_filledOnce = false;
    bool m_closing = false;
    // The controls of the pages' columns and full rows, with their designed geometry.
    QList<QWidget*> m_leftColumn, m_rightColumn, m_fullRows;
    QHash<QWidget*, QRect> m_designed;
};

}  // namespace vsc::console
