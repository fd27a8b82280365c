#include "console/profile/profilelogin.h"

#include <QFile>
#include <QFileInfo>

#include <botan/hash.h>
#include <botan/mem_ops.h>

#include "console/profile/profilecipher.h"
#include "console/profile/profilestore.h"
#include "foundation/core/savefile.h"
#include "foundation/core/sharedstate.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/text/codepage.h"

namespace vsc::console {

namespace {
constexpr int kMsgWrongPassword = 12105;
constexpr int kMsgGiveUpProfile = 12106;
constexpr int kMsgCreateProfile = 12107;
constexpr int kMsgRootRefused = 12173;
}  // namespace

bool IsProfileText(const QString& text) { return codepage::isAscii(text); }

QString ProfileNameRefusedText() {
    return QStringLiteral(
        "نام پروفایل جدید فقط می تواند حروف لاتین، اعداد، نمادهای صفحه کلید انگلیسی و فاصله داشته باشد؛ "
        "زیرا در نام پرونده های پروفایل هر حرف دیگری (مانند حروف فارسی) یکسان شمرده می شود و دو نام هم طول "
        "به یک پروفایل می رسند.");
}

QString ProfilePasswordRefusedText() {
    return QStringLiteral(
        "رمز پروفایل فقط می تواند حروف لاتین، اعداد، نمادهای صفحه کلید انگلیسی و فاصله داشته باشد؛ "
        "زیرا در کلید رمزگذاری پروفایل هر حرف دیگری (مانند حروف فارسی) یکسان شمرده می شود و هر رمز "
        "هم طول دیگری هم پروفایل را باز می کند.");
}

bool SecretsEqual(const QString& a, const QString& b) {
    auto digest = [](const QString& text) {
        std::unique_ptr<Botan::HashFunction> sha = Botan::HashFunction::create_or_throw("SHA-256");
        const QByteArray utf8 = text.toUtf8();
        sha->update(reinterpret_cast<const uint8_t*>(utf8.constData()), static_cast<size_t>(utf8.size()));
        return sha->final();
    };
    const Botan::secure_vector<uint8_t> da = digest(a);
    const Botan::secure_vector<uint8_t> db = digest(b);
    return Botan::constant_time_compare(da.data(), db.data(), da.size());
}

void GiveProfileUp(const QString& stem) {
    const QString ini = stem + QStringLiteral(".ini");
    const QString old = stem + QStringLiteral(".old");
    // Only the profile's own settings file goes, and only once a copy of it is kept: a
    // link, a folder, a file that cannot be read or copied stays as it is.
    const FileRead settings = ReadRegularFile(ini, kProfileFileMaxBytes);
    if (!settings.ok()) return;
    const bool oldExists = QFileInfo::exists(old) || QFileInfo(old).isSymLink();
    if (!oldExists && !SaveFileAtomically(old, settings.bytes)) return;
    QFile::remove(ini);
}

ProfileLogin::ProfileLogin(ProfileStore& store, LoginHost& host, const QString& rootPassPhrase)
    : m_store(store), m_host(host), m_rootPassPhrase(rootPassPhrase) {
    UiGlobals& ui = uiGlobals();
    MainState& s = mainState();
    ui.UiFontName = s.DefaultFont;
    ui.UiFontSize = 8;
    s.newUSER = false;
}

ProfileLogin::Outcome ProfileLogin::end() {
    m_host.TerminateProgram();
    return Outcome::Ended;
}

ProfileLogin::Outcome ProfileLogin::BtnOkClick(const QString& user, const QString& pass, bool remember) {
    MainState& s = mainState();
    if (user.isEmpty()) return end();
    QString password = pass;
    QString stem;
    if (user == QLatin1String(kRootProfile)) {
        if (!SecretsEqual(pass, m_rootPassPhrase)) {
            messages().dbPrsDlg(kMsgRootRefused);
            return Outcome::RootRefused;
        }
        stem = s.folder.root();
    } else {
        stem = ProfileFileStem(s.folder, user);
        // Anything of that name (a link to nothing too) is a profile's settings file.
        const QFileInfo ini(stem + QStringLiteral(".ini"));
        if (!ini.exists() && !ini.isSymLink()) {
            if (!IsProfileText(user)) {
                messages().PrsDlg(ProfileNameRefusedText(), 1, 1);
                return Outcome::NameRefused;
            }
            if (messages().dbPrsDlg(kMsgCreateProfile) != kAnswerYes) return Outcome::StayOpen;
            password.clear();
            s.newUSER = true;
        }
    }
    s.rmbUSER = remember;
    s.lgnUSER = user;
    s.lgnPASS = password;
    s.logUSRi = stem;
    return EditPassKeyPress(QChar(u'\r'));
}

ProfileLogin::Outcome ProfileLogin::EditPassKeyPress(QChar key) {
    if (key != u'\r') return Outcome::StayOpen;
    MainState& s = mainState();

    // The fourth attempt of a run opens nothing: it offers to give the profile up.
    if (s.pTry > 3) {
        if (messages().dbPrsDlg(kMsgGiveUpProfile) == kAnswerYes) GiveProfileUp(s.logUSRi);
        return end();
    }

    if (s.lgnUSER == QLatin1String(kRootProfile)) return succeed();

    if (s.newUSER) {
        if (m_host.NewProfilePassword() != kAnswerYes) return end();
        m_store.ApplyProfileDefaults();
        return succeed();
    }

    // When no file of the profile can tell whether the password is right, whatever was
    // typed would open it and become the key of its files at the close. Where a file
    // that could not be read stays in place (under the profile's own password), the
    // profile waits until it can be read: the operator is told which and why, nothing
    // is counted or written. Otherwise the operator is told and chooses the password,
    // typed twice; leaving that choice writes nothing and the login stays open.
    QStringList unchecked;
    switch (m_store.PasswordCanBeChecked(s.lgnPASS, &unchecked)) {
    case PasswordCheck::Possible: break;
    case PasswordCheck::FileUnread:
        messages().PrsDlg(PasswordFileUnreadText(unchecked), 1, 1);
        return Outcome::FileUnread;
    case PasswordCheck::ChooseOne:
        messages().PrsDlg(PasswordNotCheckedText(unchecked), 1, 1);
        if (m_host.NewProfilePassword() != kAnswerYes) return Outcome::PasswordNotChosen;
        break;
    }

    if (!m_store.LoadUserConfig(s.lgnPASS)) {
        ++s.pTry;
        messages().dbPrsDlg(kMsgWrongPassword);
        return Outcome::Failed;
    }
    return succeed();
}

ProfileLogin::Outcome ProfileLogin::succeed() {
    const MainState& s = mainState();
    m_host.CloseLoginForm();
    m_host.ApplyMainSkin();
    m_host.FadeIn();
    m_host.LoadPages();
    m_host.ShowProfileStatus(QStringLiteral("Profile : ") + s.lgnUSER);
    m_host.FitToWorkArea();
    m_host.RestartIdleTimer();
    if (s.AutoLogin) m_host.BtnLoginAllClick();
    if (s.ShowUsage) m_host.StartCpuMeter();
    return Outcome::Succeeded;
}

}  // namespace vsc::console
