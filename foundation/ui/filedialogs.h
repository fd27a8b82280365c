#pragma once
// Qt's own file dialog as the console's windows show it: Persian and right to left
// (never the desktop's dialog), but with what reads left to right kept so (file
// names, paths, sizes, dates, the name typed), and placed over the main window like
// the console's other windows (SecondaryWindow::overMainWindow) each time it opens.

class QFileDialog;

namespace vsc::ui {

// Prepares a dialog before its first show.
void PrepareFileDialog(QFileDialog& dialog);

}  // namespace vsc::ui
