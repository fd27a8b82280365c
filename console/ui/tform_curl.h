#pragma once
// The prompt for a stream address typed by the operator ("RTSP/URL" of a cell's camera
// menu): a small tool window with one edit. Enter with a text closes it with Yes (6);
// Esc empties the text and closes it; closing it any other way while the text is not
// empty also gives Yes.

#include <QDialog>

namespace vsc::ui {
class Edit;
}

namespace vsc::console {

class TForm_Curl : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Curl(QWidget* parent = nullptr);

    vsc::ui::Edit* edtRTSP;

    // The typed text.
    QString text() const;

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

}  // namespace vsc::console
