/*
 * Holds the process-wide OperatorMessages pointer, which starts at a built-in silent instance that
 * shows nothing and answers No.
 */
#include "foundation/messages/operatormessages.h"

namespace vsc {

namespace {
class SilentMessages final : public OperatorMessages {
public:
    int dbPrsDlg(int, const QString&) override { return kAnswerNo; }
    int PrsDlg(const QString&, int, int) override { return kAnswerNo; }
    void DispalyMessage(int, const QString&, const QString&, int) override {}
};

SilentMessages g_silent;
OperatorMessages* g_current = &g_silent;
}  // namespace

OperatorMessages& messages() { return *g_current; }

// Passing null restores the silent instance, so messages() always has an object to return.
void setMessages(OperatorMessages* instance) { g_current = instance ? instance : &g_silent; }

}  // namespace vsc
