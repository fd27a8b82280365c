// The six policy readers over a server's content (packed as it comes, or the JSON
// packed here): each reads or refuses it. What a reader reads, written back by the
// page's save and read again, reads the same (strings without their line breaks, which
// the writer leaves out); the unblock content of every failed login row names that row.

#include "admin/policy/policylogic.h"
#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace vsc::admin;

namespace {

QByteArray packed(const QString& text) { return vsc::PackContent(vsc::codepage::fromUnicode(text)); }

// The JSON writer leaves line breaks out of strings, as the platform's writer does.
QString withoutLineBreaks(QString text) { return text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')); }

bool sameLists(const QList<ListRow>& read, const QList<ListRow>& again) {
    if (read.size() != again.size()) return false;
    for (qsizetype i = 0; i < read.size(); ++i)
        if (read[i].type != again[i].type || withoutLineBreaks(read[i].value) != again[i].value) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vsc::fuzz::ensureApp();
    const QByteArray content = vsc::fuzz::packedContentOf(data, size);

    Complexity c;
    if (ReadComplexity(content, &c)) {
        Complexity again;
        if (!ReadComplexity(packed(ComplexityContentText(c)), &again)) vsc::fuzz::failProperty("complexity not read back");
        if (again.enabled != c.enabled || again.useAlphabet != c.useAlphabet || again.useNumeral != c.useNumeral ||
            again.useSigns != c.useSigns || again.checkSuffix != c.checkSuffix || again.allowNonLatin != c.allowNonLatin ||
            again.useBothCases != c.useBothCases || again.minLength != c.minLength || again.pinLength != c.pinLength ||
            again.defaultExpireDays != c.defaultExpireDays)
            vsc::fuzz::failProperty("complexity changes over a save and a fill");
    }
    FourLimits limits;
    if (ReadFourLimits(content, &limits)) {
        FourLimits again;
        if (!ReadFourLimits(packed(BanLimitContentText(limits)), &again) || again.address != limits.address ||
            again.hostname != limits.hostname || again.mac != limits.mac || again.user != limits.user)
            vsc::fuzz::failProperty("ban limits change over a save and a fill");
        (void)TimeLimitContentText(limits);
    }
    UserLimits users;
    if (ReadUserLimits(content, &users)) {
        UserLimits again;
        if (!ReadUserLimits(packed(UserLimitContentText(users)), &again) || again.cookie != users.cookie ||
            again.expiration != users.expiration || again.idleTime != users.idleTime || again.signIns != users.signIns)
            vsc::fuzz::failProperty("user limits change over a save and a fill");
    }
    QList<ListRow> list;
    if (ReadList(content, &list)) {
        QList<ListRow> again;
        if (!ReadList(packed(ListContentText(list)), &again) || !sameLists(list, again))
            vsc::fuzz::failProperty("a black or white list changes over a save and a fill");
    }
    QList<FailedRow> failed;
    if (ReadFailedList(content, &failed)) {
        for (const FailedRow& r : failed) {
            if (r.value.size() > 10) vsc::fuzz::failProperty("a failed-login value over 10 characters");
            QList<ListRow> named;
            // The name goes as its bytes, less the line breaks the writer leaves out.
            const QByteArray sent = QByteArray(r.name).replace('\r', "").replace('\n', "");
            if (!ReadList(packed(UnblockContentText(r.type, r.name)), &named) || named.size() != 1 ||
                named[0].type != r.type || named[0].value != QString::fromUtf8(sent))
                vsc::fuzz::failProperty("an unblock content does not name its row");
        }
    }
    return 0;
}
