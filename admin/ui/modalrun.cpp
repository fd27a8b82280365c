/*
 * Holds one process-wide modal runner. RunModal uses it when one is set and the dialog's own
 * exec() otherwise.
 */
#include "admin/ui/modalrun.h"

#include <QDialog>

namespace vsc::admin::ui {

namespace {
ModalRunner& runner() {
    static ModalRunner r;
    return r;
}
}  // namespace

void setModalRunner(ModalRunner r) { runner() = std::move(r); }

int RunModal(QDialog& dialog) {
    if (runner()) return runner()(dialog);
    return dialog.exec();
}

}  // namespace vsc::admin::ui
