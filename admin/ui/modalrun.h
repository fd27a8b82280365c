#pragma once
// How the administration windows run a modal window: exec() in the program; tests
// install a runner that drives the window headless and returns its result.

#include <functional>

class QDialog;

namespace vsc::admin::ui {

using ModalRunner = std::function<int(QDialog&)>;
// Empty: exec().
void setModalRunner(ModalRunner runner);
int RunModal(QDialog& dialog);

}  // namespace vsc::admin::ui
