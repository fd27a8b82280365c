#pragma once
// The room a line of text needs at a font. The UI font keeps far more room above and
// below its letters than they take (for the marks that may stand over and under
// Persian letters), and Qt centres that whole line in a control: a control lower than
// the font's line still shows its letters whole as long as it is at least as high as
// lineHeightForLetters says. The skin gives labels, check boxes and radio buttons that
// height, so a larger interface font does not cut the tops or the descenders of their
// letters.

#include <QFont>
#include <QString>

class QAbstractButton;
class QWidget;

namespace vsc::ui {

// The interface font size the windows are designed at (a new profile on a 96-dpi
// screen).
inline constexpr int kDesignFontSize = 10;

// Letters that reach furthest above and below the line, Persian and Latin.
QString tallestLetters();

// The least height of a box in which one line of text at font, placed as Qt places it
// by the vertical part of alignment, keeps whole the letters of tallestLetters() and
// of text.
int lineHeightForLetters(const QFont& font, Qt::Alignment alignment = Qt::AlignVCenter, const QString& text = {});

// Grows w (unless a layout holds it) to lineHeightForLetters of its font when it is
// lower: centred text keeps its middle, text at the top its top, text at the bottom
// its bottom. Answers whether it grew.
bool fitHeightToLetters(QWidget* w, Qt::Alignment alignment, const QString& text = {});

// Widens a check box or radio button (unless a layout holds it) to the width its
// caption needs at its font, keeping the edge its mark stands at (the right one in a
// right-to-left window). Answers whether it grew.
bool fitWidthToCaption(QAbstractButton* button);

// After control grew downwards from oldBottom (its bottom edge before, in its
// parent): its siblings that stood below that edge move down by as much, and the
// window grows when they would leave it (the window's panel follows the window).
void makeRoomBelow(QWidget* control, int oldBottom);

}  // namespace vsc::ui
