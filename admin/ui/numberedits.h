#pragma once
// Number boxes of the administration windows. A numeric edit takes only digits as the
// operator types (a value the program puts in shows as it is). A RangeSpinEdit steps
// within its range with its arrows and takes any typed whole number, which the window
// checks when it saves; a value the program puts in outside the range shows as it is.

#include <QList>
#include <QString>

#include "admin/users/userslogic.h"
#include "foundation/ui/edits.h"

class QLineEdit;
class QWidget;

namespace vsc::admin::ui {

using vsc::ui::MakeNumericEdit;

class RangeSpinEdit : public vsc::ui::AdvSpinEdit {
public:
    RangeSpinEdit(int min, int max, QWidget* parent = nullptr);

    int rangeMin() const { return m_min; }
    int rangeMax() const { return m_max; }
    // Shows v, also outside the range.
    void showValue(int v);

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    int m_min;
    int m_max;
};

// The text of a number box (a line edit or a spin edit) as the operator sees it.
QString NumberBoxText(const QWidget* box);

// A box with the text it was filled with; a spin edit brings its range.
struct FilledBox {
    QString caption;
    QWidget* box = nullptr;
    QString filled;
};
// The first box that cannot be sent (FirstRefusedNumberBox) after telling the
// operator which and why; nullptr when every box can.
QWidget* RefuseNumberBox(const QList<FilledBox>& boxes);

}  // namespace vsc::admin::ui
