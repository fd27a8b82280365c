#pragma once
// The profile login window. For now an empty window that stands where the login
// will be: the main window creates and shows it at the end of its first show.

#include "foundation/ui/secondarywindow.h"

namespace vsc::console {

class TForm_Lgin : public vsc::ui::SecondaryWindow {
    Q_OBJECT
public:
    explicit TForm_Lgin(QWidget* parent = nullptr);

protected:
    // Leaving the login ends the program.
    void closeButtonClicked() override;
};

}  // namespace vsc::console
