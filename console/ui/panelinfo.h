#pragma once
// The main window's panel information action: a flag hint under a panel of the wall
// with its camera, its server and its size. No menu, button or key of the main
// window invokes it; it is kept for support builds and tests.

namespace vsc::console {

class TForm_Main;

// Shows the hint for the panel of the cell tag (page serial x 100 + n); false when the
// wall has no such panel.
bool ShowPanelInfo(TForm_Main& main, int tag);

}  // namespace vsc::console
