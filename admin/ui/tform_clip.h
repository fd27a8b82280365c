#pragma once
// The clip list of one server ("یافتن و نمایش کلیپهای ضبط شده"): the text of the
// server's list of recorded clips from its HTTP port, one line as it came; when the
// list cannot be read, the reason. Modal, not dragged, closed by its close button
// (Tab reaches it from the list; Space or Return presses it), not by Esc.

#include "foundation/ui/secondarywindow.h"

namespace vsc::ui {
class Label;
class Memo;
}  // namespace vsc::ui

namespace vsc::admin::ui {

class TForm_Clip : public vsc::ui::SecondaryWindow {
    Q_OBJECT
public:
    static constexpr QSize kClient{488, 281};

    explicit TForm_Clip(const QString& ip, QWidget* parent = nullptr);

    QString sIP;
    vsc::ui::Label* LabelTitle;
    vsc::ui::Memo* MemoClips;

    // Asks the server for the list and appends it (done at the first show).
    void LoadClipList();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_loaded = false;
};

}  // namespace vsc::admin::ui
