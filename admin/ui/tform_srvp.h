#pragma once
// The security policy of one server (seven pages, each filled from the server on
// demand and saved back as one content) and, in two reduced modes, the display name
// of the server or of one of its cameras. Not modal; deleted when closed. It
// receives the policy replies while it exists and the main window's PrivacyShow is
// true; closing it clears PrivacyShow. Not closed by Esc: Tab runs through the page's
// controls, Save, Refresh, Unblock and the close button, Return or Space presses the
// button that has the focus (Return in a name box does nothing), Ctrl+Tab and
// Ctrl+Shift+Tab turn the policy pages.

#include <QByteArray>
#include <QList>
#include <functional>

#include <QHash>
#include <QPointer>

#include "admin/policy/policylogic.h"
#include "admin/ui/numberedits.h"
#include "foundation/ui/secondarywindow.h"
#include "session/dispatch/dispatchcallbacks.h"

namespace vsc::ui {
class AdvEdit;
class CheckBox;
class ComboBox;
class GlowButton;
class Label;
class Pager;
class PagerPage;
class StringGrid;
}  // namespace vsc::ui
namespace vsc::session {
class TForm_Oics;
}

namespace vsc::admin::ui {

class TForm_Srvp : public vsc::ui::SecondaryWindow, public session::PolicyWindowCallbacks {
    Q_OBJECT
public:
    static constexpr QSize kClient{600, 480};

    // Opened for a name (the server's or a camera's) it asks the server for no policy
    // page: such a window shows only its name page (GoEditNameMode / GoEditCamnMode).
    enum class OpenFor { Policy, Name };

    TForm_Srvp(session::TForm_Oics* oics, const QString& ip, QWidget* parent = nullptr,
               OpenFor openFor = OpenFor::Policy);
    ~TForm_Srvp() override;

    QString sIP;

    // The camera of the camera-name mode: shortName in the name box's hint, the
    // current display name as its text.
    void setCamera(const QString& shortName, const QString& displayName);
    void GoEditNameMode();
    void GoEditCamnMode();

    // Called after a name was sent: the server's new display name (the side panel's
    // information line), or a camera's (the camera list).
    std::function<void(const QString& ip, const QString& name)> onServerNamed;
    std::function<void(const QString& ip, const QString& shortName)> onCameraNamed;

    void UpdateComplexity(const QByteArray& cont) override;
    void UpdateBanlimit(const QByteArray& cont) override;
    void UpdateTimelimit(const QByteArray& cont) override;
    void UpdateUserlimit(const QByteArray& cont) override;
    void UpdateBlacklist(const QByteArray& cont, bool bl) override;
    void UpdateFailedlist(const QByteArray& cont) override;

    PolicyPage activePage() const;
    void setActivePage(PolicyPage page);
    vsc::ui::PagerPage* page(PolicyPage page) const { return m_pages[static_cast<int>(page)]; }

    void PagerChange();
    void BtnRefreshClick();
    void BtnSaveClick();
    void BtnUnblockClick();
    // The entry box's button (or Enter) of the black (tag 0) or white (tag 1) list.
    void ListEntryAdd(int tag);
    // The Delete key on a list grid.
    void ListGridDelete(vsc::ui::StringGrid* grid);

    vsc::ui::Label* LabelTitle;
    vsc::ui::Pager* PagerPolicy;
    vsc::ui::GlowButton* BtnSave;
    vsc::ui::GlowButton* BtnRefresh;
    vsc::ui::GlowButton* BtnUnblock;
    // Password structure.
    vsc::ui::CheckBox* cmpx_enabled;
    vsc::ui::CheckBox* cmpx_useAlphabet;
    vsc::ui::CheckBox* cmpx_useNumeral;
    vsc::ui::CheckBox* cmpx_useSigns;
    vsc::ui::CheckBox* cmpx_checkSuffix;
    vsc::ui::CheckBox* cmpx_allowNonLatin;
    vsc::ui::CheckBox* cmpx_useBothCases;
    // Spin edits of 1 to 20, 1 to 20 and 1 to 9999.
    RangeSpinEdit* cmpx_minLength;
    RangeSpinEdit* cmpx_pinLength;
    RangeSpinEdit* cmpx_defaultExpireDays;
    // Ban limits, block durations, user limits: numeric edits.
    vsc::ui::AdvEdit* ban_address;
    vsc::ui::AdvEdit* ban_hostname;
    vsc::ui::AdvEdit* ban_mac;
    vsc::ui::AdvEdit* ban_user;
    vsc::ui::AdvEdit* time_address;
    vsc::ui::AdvEdit* time_hostname;
    vsc::ui::AdvEdit* time_mac;
    vsc::ui::AdvEdit* time_user;
    vsc::ui::AdvEdit* user_cookie;
    vsc::ui::AdvEdit* user_expire;
    vsc::ui::AdvEdit* user_idle;
    vsc::ui::AdvEdit* user_signIns;
    // Lists.
    vsc::ui::StringGrid* GridBl;
    vsc::ui::StringGrid* GridWl;
    vsc::ui::ComboBox* cmbBl;
    vsc::ui::ComboBox* cmbWl;
    vsc::ui::AdvEdit* edtBl;
    vsc::ui::AdvEdit* edtWl;
    vsc::ui::StringGrid* GridFailed;
    // Names.
    vsc::ui::AdvEdit* EditSvName;
    vsc::ui::AdvEdit* EditCamName;

    // The list grid's rows whose type is set, in grid order.
    static QList<ListRow> listRows(const vsc::ui::StringGrid* grid);

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void skin() override;

private:
    // The number boxes of each page stand in one column; at a font whose captions would
    // leave the page, the column moves towards the page's start until they fit (at the
    // design's font nothing moves).
    void fitNumberColumns();
    // The number boxes of a page with the texts they were filled with.
    QList<FilledBox> numberBoxes(PolicyPage page) const;
    // Notes the page's number boxes as filled (what the server sent, or the design's
    // values before the first fill).
    void noteFilled(PolicyPage page);
    // The active page's content text (its number boxes checked already).
    bool buildContent(QString* text);
    void pageFilled(PolicyPage page);
    void fillListGrid(vsc::ui::StringGrid* grid, const QList<ListRow>& rows);

    QPointer<session::TForm_Oics> m_oics;  // the main window's, which may go first
    QList<vsc::ui::PagerPage*> m_pages;
    QHash<const QWidget*, QString> m_filled;  // number boxes: the text of their last fill
    QList<FailedRow> m_failed;  // the failed-logins rows below the header and blank row
    QString m_camera;           // the camera-name mode's shortName
    bool m_nameMode = false;
    bool m_closed = false;
    QHash<QWidget*, int> m_numberColumn;  // each number box and its designed left edge
};

}  // namespace vsc::admin::ui
