#pragma once
// Reads a shown window as it is laid out and says where a text does not read whole
// or two controls lie over each other:
// - a label whose text is wider or taller than the label (descenders included), or
//   whose letters reach past what holds it;
// - a button, check box or radio button smaller than its size hint (a glow button:
//   whose caption does not fit the place it is painted in, wrapped or not);
// - an edit, number box, date or time box or combo box whose current text is wider
//   or taller than the place it is drawn in;
// - an item of a list, grid or side list, or a grid's column title, shown elided;
// - a status panel that shows its text shortened;
// - a control that lies (partly) outside what holds it, or over a sibling control.
// Run it on a window that has been shown and laid out (the offscreen platform
// measures as a display does).

#include <QList>
#include <QString>

#include <string>

class QWidget;

namespace vsc::test {

struct LayoutFinding {
    QString widget;  // the control, by the names from its window down
    QString kind;    // what is wrong: "label cut", "overlap", ...
    QString text;    // the text concerned
    QString detail;  // the sizes measured
};

// Two controls that lie over each other on purpose, in any window (by object name,
// either order), and why.
struct OverlapAllowance {
    const char* first;
    const char* second;
    const char* reason;
};

// The pairs every window may have.
const QList<OverlapAllowance>& overlapAllowances();

QList<LayoutFinding> CheckLayout(QWidget* window);

// One finding per line, for a test's message.
std::string describeFindings(const QList<LayoutFinding>& findings);

}  // namespace vsc::test
