#include "console/profile/profilestore.h"
#include "foundation/core/savefile.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QStringList>

#include <optional>

#include "console/profile/profilecipher.h"
#include "console/profile/userconfig.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"

namespace vsc::console {

namespace {

// Lines of a text as a text file holds them: split at CR LF, LF or CR; a final line
// end adds no empty line.
QStringList textLines(const QString& text) {
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(line);
            line.clear();
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            line.append(c);
        }
    }
    if (!line.isEmpty()) lines.append(line);
    return lines;
}

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// One line with CR LF, as a text file of the program is written: in the 8-bit code
// page; a line the code page cannot hold (a name with the Persian Yeh, say) is written
// as UTF-8 after a byte-order mark instead, so that it reads back unchanged.
QByteArray textFileLine(const QString& line) {
    const QString withEnd = line + QStringLiteral("\r\n");
    if (codepage::narrow(withEnd) == withEnd) return codepage::fromUnicode(withEnd);
    return QByteArray(kUtf8Bom) + withEnd.toUtf8();
}

// The text of a text file: UTF-8 after a byte-order mark, the 8-bit code page otherwise.
QString textFileText(const QByteArray& bytes) {
    if (bytes.startsWith(kUtf8Bom)) return QString::fromUtf8(bytes.mid(3));
    return codepage::toUnicode(bytes);
}

// The smallest plain text whose first block decrypts: a shorter one cannot tell the
// right key from a wrong one (its bytes pass through the tail rule only).
constexpr qsizetype kCheckableText = 16;

constexpr char kTableMagic[] = "VSCTABLE";

QByteArray withoutBom(const QByteArray& bytes) { return bytes.startsWith(kUtf8Bom) ? bytes.mid(3) : bytes; }

// True when a settings file's plain text came from the right key: it names one of the
// settings' members. Under a wrong key no 8 bytes of it are meaningful.
bool namesSettingsMembers(const QByteArray& plain) {
    for (const UserConfig::Key& key : UserConfig::keys())
        if (plain.contains('"' + QByteArray(key.name) + "\":")) return true;
    return false;
}

// True when a server-list file's plain text came from the right key: a table file (its
// mark, or its field names where the start is damaged) or the last-login line of an
// empty list.
bool looksLikeServerList(const QByteArray& plain) {
    const QByteArray text = withoutBom(plain);
    return text.startsWith(kTableMagic) || text.startsWith("Last login") || plain.contains("sv_adrs");
}

// True when an encrypted file's bytes show damage that no encryption leaves: its salt
// or a 16-byte block of its vector or cipher text is one byte repeated (a stretch of
// zeros where the disk lost the writes, say). Random salt and vector bytes and the
// cipher's output are never that (one chance in 2^56 for the salt, 2^120 for a block).
// Such a file's plain text is noise under the right key too, where the damage reaches.
bool showsDamage(const QByteArray& file) {
    const auto blank = [&](qsizetype from, qsizetype size) {
        for (qsizetype i = from + 1; i < from + size; ++i)
            if (file[i] != file[from]) return false;
        return true;
    };
    if (file.size() >= kProfileSaltSize && blank(0, kProfileSaltSize)) return true;
    for (qsizetype at = kProfileSaltSize; at + 16 <= file.size(); at += 16)
        if (blank(at, 16)) return true;
    return false;
}

// What a settings or server-list file tells of a key.
enum class KeyCheck {
    Right,    // its plain text is what the file holds under the right key
    Wrong,    // whole, and its plain text is noise: it was written under another key
    Unknown,  // it tells nothing: missing, unread, too short to tell, or damaged and noise
};

// A profile file as the store reads it: only a regular file (a link is not followed:
// it is not the profile's own file), within the bound of a profile file.
FileRead readProfileFile(const QString& path) { return ReadRegularFile(path, kProfileFileMaxBytes); }

// Tells the key by a file read with readProfileFile: right when its plain text is
// recognised, wrong only when the file is whole and its plain text is not, since only
// then would the right key have shown it. A damaged file that is noise under this key
// may be noise under any: it cannot call a password wrong.
// *plain (when given) receives the plain text under this key.
KeyCheck checkKey(const FileRead& file, const QString& keyText, bool (*recognised)(const QByteArray&),
                  QByteArray* plain = nullptr) {
    if (!file.ok() || file.bytes.size() < kProfileHeaderSize + kCheckableText) return KeyCheck::Unknown;
    const QByteArray text = *DecryptProfileBytes(file.bytes, keyText);
    if (plain) *plain = text;
    if (recognised(text)) return KeyCheck::Right;
    return showsDamage(file.bytes) ? KeyCheck::Unknown : KeyCheck::Wrong;
}

KeyCheck checkServerListKey(const QString& usr, const QString& keyText) {
    return checkKey(readProfileFile(usr), keyText, looksLikeServerList);
}

// Why a file that cannot tell a key tells nothing, as a Persian line naming it.
QString cannotTellLine(const QString& path, const FileRead& file) {
    if (file.problem == ReadProblem::Missing)
        return QStringLiteral("پرونده %1 وجود ندارد.").arg(IsolatedPath(path));
    if (!file.ok()) return QStringLiteral("پرونده %1 خوانده نشد: %2.").arg(IsolatedPath(path), file.reason());
    if (file.bytes.size() < kProfileHeaderSize + kCheckableText)
        return QStringLiteral("پرونده %1 کوتاه تر از آن است که رمز را نشان دهد.").arg(IsolatedPath(path));
    return QStringLiteral("پرونده %1 آسیب دیده است.").arg(IsolatedPath(path));
}

QString damagedFileLines(const QString& path, const QString& reason, const std::optional<QString>& aside,
                         const QString& asideError, const QString& consequence) {
    QString text = reason.isEmpty()
                       ? QStringLiteral("پرونده %1 آسیب دیده است و خوانده نشد.").arg(IsolatedPath(path))
                       : QStringLiteral("پرونده %1 آسیب دیده است و خوانده نشد: %2.").arg(IsolatedPath(path), reason);
    if (aside)
        text += QStringLiteral("\r\nاین پرونده دست نخورده با نام %1 کنار گذاشته شد.").arg(IsolatedPath(*aside));
    else
        text += QStringLiteral("\r\nکنار گذاشتن این پرونده ممکن نشد: %1\r\nدر این اجرا چیزی روی آن نوشته نمی شود.")
                    .arg(asideError);
    if (!consequence.isEmpty()) text += QStringLiteral("\r\n") + consequence;
    return text;
}

QString untouchedFileLines(const QString& path, const QString& reason, const QString& consequence) {
    QString text = QStringLiteral("پرونده %1 خوانده نشد: %2.").arg(IsolatedPath(path), reason);
    text += QStringLiteral("\r\nاین پرونده همان گونه که هست می ماند و در این اجرا چیزی روی آن نوشته نمی شود.");
    if (!consequence.isEmpty()) text += QStringLiteral("\r\n") + consequence;
    return text;
}

}  // namespace

QString ProfileFileStem(const ProgramFolder& folder, const QString& user) {
    if (user == QLatin1String(kRootProfile)) return folder.root();
    return folder.root() + QStringLiteral("__") + Md5HexLower(user + QLatin1String(kProfileNameSalt));
}

QString LastLoginFile(const ProgramFolder& folder) { return folder.filePath(QStringLiteral("__user.log")); }

QString RememberedUserName(const ProgramFolder& folder) {
    // One line; a file larger than that bound holds no line of ours.
    constexpr qint64 kLastLoginMaxBytes = 64 * 1024;
    const FileRead file = ReadRegularFile(LastLoginFile(folder), kLastLoginMaxBytes);
    if (!file.ok()) return {};
    const QStringList lines = textLines(textFileText(file.bytes));
    if (lines.isEmpty()) return {};
    const qsizetype at = lines.first().indexOf(QLatin1String("by:"));
    if (at < 0) return {};
    return lines.first().mid(at + 3);  // the whole name: its stem is the digest of all of it
}

ProfileStore::ProfileStore(Tdmvsc& dm, ProfileWindow* window) : m_dm(dm), m_window(window ? window : &m_noWindow) {}

QString ProfileStore::lastLoginLine() const {
    const MainState& s = mainState();
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    QString line = QStringLiteral("Last login at ") + locale.toString(now.date(), QLocale::LongFormat) +
                   QLatin1Char(' ') + locale.toString(now.time(), QLocale::LongFormat);
    if (s.rmbUSER)
        line += QStringLiteral(" by:") + s.lgnUSER;
    else
        line += QStringLiteral(" by ") + s.logUSRi;
    return line;
}

bool ProfileStore::writeLastLoginLine(QString* error) const {
    return SaveFileAtomically(LastLoginFile(mainState().folder), textFileLine(lastLoginLine()), error);
}

QString ProfileNotSavedText(const QStringList& failures) {
    return QStringLiteral("پروفایل کاربری به طور کامل ذخیره نشد؛ پرونده های زیر بدون تغییر ماندند:\r\n") +
           failures.join(QStringLiteral("\r\n"));
}

bool ProfileStore::saveFile(const QString& path, const QByteArray& bytes) {
    if (const auto untouched = m_untouched.constFind(path); untouched != m_untouched.cend()) {
        m_saveFailures.append(SaveFailureText(
            path, QStringLiteral("در ورود خوانده نشد (%1)؛ برای اینکه از دست نرود، روی آن نوشته نشد").arg(*untouched)));
        return false;
    }
    QString error;
    if (SaveFileAtomically(path, bytes, &error)) return true;
    m_saveFailures.append(SaveFailureText(path, error));
    return false;
}

void ProfileStore::saveLastLoginLine(QStringList& failures) {
    QString error;
    if (!writeLastLoginLine(&error)) failures.append(SaveFailureText(LastLoginFile(mainState().folder), error));
}

void ProfileStore::reportDamaged(const QString& path, const QString& consequence, const QString& reason) {
    QString error;
    const std::optional<QString> aside = KeepDamagedFileAside(path, &error);
    // Where it could not be kept aside, it is not written over either.
    if (!aside) m_untouched.insert(path, reason.isEmpty() ? QStringLiteral("آسیب دیده است") : reason);
    m_loadReport.append(damagedFileLines(path, reason, aside, error, consequence));
}

void ProfileStore::reportUnread(const QString& path, const FileRead& read, const QString& consequence) {
    // Past its bound a file is damaged; anything else is left exactly as it is (a link
    // and what it points at, a folder, a device, a file this user may not read).
    if (read.problem == ReadProblem::TooLarge) {
        reportDamaged(path, consequence, read.reason());
        return;
    }
    m_untouched.insert(path, read.reason());
    m_loadReport.append(untouchedFileLines(path, read.reason(), consequence));
}

QStringList ProfileStore::takeLoadReport() {
    QStringList report;
    report.swap(m_loadReport);
    return report;
}

void ProfileStore::CheckTableFiles() {
    const QString stem = mainState().logUSRi;
    if (stem.isEmpty()) return;
    struct Table {
        const char* ext;
        const ClientDataSet& table;
        QString consequence;
    };
    const Table tables[] = {
        {".pgs", m_dm.CDSPages, QStringLiteral("صفحه های نمایش از نو ساخته می شوند.")},
        {".pnl", m_dm.CDSPanls, QStringLiteral("پنجره های صفحه ها بدون دوربین باز می شوند.")},
        {".tur", m_dm.CDSTours, QString()},
    };
    for (const Table& t : tables) {
        const QString path = stem + QLatin1String(t.ext);
        const FileRead file = readProfileFile(path);
        if (file.problem == ReadProblem::Missing) continue;
        if (!file.ok()) {
            reportUnread(path, file, t.consequence);
            continue;
        }
        ClientDataSet check(QStringLiteral("check"));
        try {
            check.loadFromBytes(file.bytes);
        } catch (const DataSetError&) {
            reportDamaged(path, t.consequence);
            continue;
        }
        // A table file of other fields (another table's file under this name) would
        // not load, and the close would write over it.
        if (!TableFileFits(check, t.table))
            reportDamaged(path, t.consequence, QStringLiteral("جدولی با فیلدهای دیگر در آن است"));
    }
}

PasswordCheck ProfileStore::PasswordCanBeChecked(const QString& hPass, QStringList* files) const {
    const QString stem = mainState().logUSRi;
    const QString ini = stem + QStringLiteral(".ini");
    const QString usr = stem + QStringLiteral(".usr");
    const QString keyText = Md5HexLower(hPass);
    const FileRead settings = readProfileFile(ini);
    // Without a settings file the load itself answers (nothing opens).
    if (settings.problem == ReadProblem::Missing) return PasswordCheck::Possible;
    if (checkKey(settings, keyText, namesSettingsMembers) != KeyCheck::Unknown) return PasswordCheck::Possible;
    const FileRead list = readProfileFile(usr);
    if (checkKey(list, keyText, looksLikeServerList) != KeyCheck::Unknown) return PasswordCheck::Possible;
    if (files) *files = QStringList{cannotTellLine(ini, settings), cannotTellLine(usr, list)};
    // The load keeps a damaged file aside (one past its bound too) and leaves one it
    // could not read in place, untouched by every save of the run: under a password
    // chosen now the other file would be saved under that one and this one would stay
    // under the profile's own.
    const auto staysInPlace = [](const FileRead& f) {
        return !f.ok() && f.problem != ReadProblem::Missing && f.problem != ReadProblem::TooLarge;
    };
    return staysInPlace(settings) || staysInPlace(list) ? PasswordCheck::FileUnread : PasswordCheck::ChooseOne;
}

QString PasswordNotCheckedText(const QStringList& files) {
    return QStringLiteral("هیچ یک از پرونده های این پروفایل نمی تواند درستی رمز را نشان دهد:\r\n") +
           files.join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\nاگر در پنجره بعد رمزی را دو بار وارد کنید، پرونده های بالا (جز آنچه وجود ندارد) دست "
                          "نخورده با نامی دیگر کنار گذاشته می شوند، پروفایل با تنظیمات پیش فرض و فهرست سرورهای خالی "
                          "باز می شود و پرونده هایش با همان رمز ذخیره می شوند؛ اگر رمز این پروفایل را می دانید، همان را "
                          "وارد کنید."
                          "\r\nبا بستن آن پنجره چیزی نوشته یا کنار گذاشته نمی شود و به پنجره ورود برمی گردید.");
}

QString PasswordFileUnreadText(const QStringList& files) {
    return QStringLiteral("این پروفایل اکنون باز نمی شود: هیچ یک از پرونده هایش نمی تواند درستی رمز را نشان دهد و "
                          "پرونده ای از آن خوانده نشد:\r\n") +
           files.join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\nپرونده ای که خوانده نشد همان گونه که هست می ماند؛ اگر پروفایل با رمز دیگری باز و "
                          "ذخیره می شد، آن پرونده با رمز پیشین و پرونده دیگر با رمز تازه می ماند."
                          "\r\nپروفایل وقتی باز می شود که آن پرونده خوانده شود (برای نمونه اجازه خواندن آن داده شود، "
                          "یا به جای پیوند یا پوشه، خود پرونده آنجا باشد)؛ سپس دوباره وارد شوید."
                          "\r\nچیزی نوشته یا کنار گذاشته نشد.");
}

bool ProfileStore::LoadUserConfig(const QString& hPass) {
    MainState& s = mainState();
    UiGlobals& ui = uiGlobals();
    m_loadReport.clear();
    m_untouched.clear();
    const QString stem = s.logUSRi;
    const QString ini = stem + QStringLiteral(".ini");
    const QString usr = stem + QStringLiteral(".usr");
    const QString keyText = Md5HexLower(hPass);

    bool result = false;
    const FileRead file = readProfileFile(ini);
    if (file.problem != ReadProblem::Missing) {
        enum class Settings { Read, Damaged, Unread } settings = Settings::Read;
        QByteArray plain;
        const KeyCheck settingsKey = checkKey(file, keyText, namesSettingsMembers, &plain);
        if (settingsKey != KeyCheck::Right) {
            // The settings do not show the key right; the server list may. The password
            // is wrong only when a file that can tell says so: when the server list
            // shows it right, settings that are noise under it are damaged; when neither
            // file can tell (both damaged or unread) the profile opens with the
            // defaults, as it does when its settings file alone tells nothing.
            const KeyCheck listKey = checkServerListKey(usr, keyText);
            if (listKey == KeyCheck::Wrong) return false;
            if (listKey == KeyCheck::Unknown && settingsKey == KeyCheck::Wrong) return false;
            settings = file.ok() ? Settings::Damaged : Settings::Unread;
        } else {
            const QStringList dbINI = textLines(textFileText(plain));
            const QString head = dbINI.value(0);
            UserConfig::ReadResult read;
            if (head.size() >= 2 && head[0] == u'{') read = UserConfig::Read(JoinLines(dbINI), s, ui);
            if (read.parsed) {
                if (read.complete) {
                    s.tmp_Path = Base64DecodeText(s.tmp_Path);
                    m_window->showStreamKind(s.StreamTP != 0);
                    if (s.PacketTm == 0) s.PacketTm = 10;
                    if (s.clMxCPU == 0) s.clMxCPU = 80;
                    m_window->showPanelButtons(s.VideoBtns, s.CaptionBtns);
                    m_window->clampFontAndSetRtl();
                }
                result = read.logUsr == s.lgnUSER;
            } else {
                settings = Settings::Damaged;  // the right key, but not the settings object whole
            }
        }
        const QString defaultsUsed = QStringLiteral("تنظیمات پیش فرض به کار رفت.");
        if (settings == Settings::Damaged) reportDamaged(ini, defaultsUsed);
        if (settings == Settings::Unread) reportUnread(ini, file, defaultsUsed);
        if (settings != Settings::Read) {
            ApplyProfileDefaults();
            result = true;
        }

        if (result) {
            loadServerList(usr, keyText);
            saveLastLoginLine(m_loadReport);
        }
    }

    if (ui.UiLangCode.isEmpty()) ApplyProfileDefaults();
    m_window->applyHintShow(s.HintShow);
    return result;
}

void ProfileStore::loadServerList(const QString& usr, const QString& keyText) {
    const QString emptyList = QStringLiteral("فهرست سرورها خالی است.");
    const FileRead file = readProfileFile(usr);
    if (file.problem == ReadProblem::Missing) return;  // the list stays as it is
    if (!file.ok()) {
        reportUnread(usr, file, emptyList);
        if (file.problem == ReadProblem::TooLarge) m_dm.InitSvListDataset();
        return;
    }
    const QByteArray plain = file.bytes.size() >= kProfileHeaderSize + kCheckableText
                                 ? *DecryptProfileBytes(file.bytes, keyText)
                                 : QByteArray();
    if (withoutBom(plain).startsWith("Last login")) {
        m_dm.InitSvListDataset();  // the form of an empty list
        return;
    }
    try {
        if (!withoutBom(plain).startsWith(kTableMagic)) throw DataSetFileError(QStringLiteral("not a table"));
        m_dm.CDSSvList.loadFromBytes(plain);
    } catch (const DataSetError&) {
        reportDamaged(usr, emptyList);
        m_dm.InitSvListDataset();
    }
}

bool ProfileStore::SaveUserConfig(const QString& hPass) {
    m_saveFailures.clear();
    if (m_savesHeld) return true;
    MainState& s = mainState();
    if (s.logUSRi.isEmpty()) return true;  // no profile named: nothing to save
    const QString json = UserConfig::Write(s, uiGlobals(), m_window->windowGeometry());
    ClearPanelUrls();
    const QString stem = s.logUSRi;
    // Every file is tried, so that the operator hears of each one that stayed as it was.
    bool ok = true;
    const std::pair<ClientDataSet*, const char*> tables[] = {
        {&m_dm.CDSPages, ".pgs"}, {&m_dm.CDSPanls, ".pnl"}, {&m_dm.CDSTours, ".tur"}};
    for (const auto& [table, ext] : tables) ok = saveFile(stem + QLatin1String(ext), table->saveToBytes()) && ok;

    const QString keyText = Md5HexLower(hPass);
    ok = saveFile(stem + QStringLiteral(".ini"), EncryptProfileBytes(textFileLine(json), keyText)) && ok;
    ok = saveServerListFile(keyText) && ok;
    saveLastLoginLine(m_saveFailures);
    return ok;
}

bool ProfileStore::SaveServerList(const QString& keyText) {
    m_saveFailures.clear();
    if (m_savesHeld || mainState().logUSRi.isEmpty()) return true;
    const bool ok = saveServerListFile(keyText);
    saveLastLoginLine(m_saveFailures);
    return ok;
}

bool ProfileStore::saveServerListFile(const QString& keyText) {
    ClientDataSet& list = m_dm.CDSSvList;
    try {
        list.post();  // a pending row is saved with the others, its address listed or not
    } catch (const DataSetError&) {
        // A pending row that cannot be stored is dropped; the stored rows are saved.
        list.cancel();
    }
    // An empty list is saved as the last-login line, which reads back as no table.
    QByteArray plain;
    if (!list.isEmpty() || !list.fieldByName(QStringLiteral("sv_adrs")).asString().isEmpty())
        plain = list.saveToBytes();
    else
        plain = textFileLine(lastLoginLine());
    return saveFile(mainState().logUSRi + QStringLiteral(".usr"), EncryptProfileBytes(plain, keyText));
}

void ProfileStore::ApplyProfileDefaults() {
    MainState& s = mainState();
    UiGlobals& ui = uiGlobals();
    ui.UiTheme = 6;
    ui.UiFontName = QStringLiteral("VantorFont");
    const int dpi = m_window->screenDpi();
    ui.UiFontSize = dpi >= 100 ? 10 + dpi / 96 : 10;
    ui.UiCharset = 0;
    s.RptRowH = 0;
    s.MsgTime = kDefaultMsgTime;
    ui.UiLangCode = QStringLiteral("per");
    s.dMargin = 0;
    s.SaveUserLog = true;
    s.HintShow = true;
    s.ScaledBmp = true;
    s.zFactor = kDefaultZoomFactor;
    s.AutoLogin = false;
    s.IdleTime = 15;
    s.TourTime = 5;
    s.StreamTP = 0;
    s.dVideoTP = 0;
    s.Videofps = kDefaultVideofps;
    s.AddCamQ = true;
    s.VideoBtns = false;
    s.EmptyColor = 0x202020;
    s.ResizeType = 1;
    s.strVideo = 0;
    s.strAudio = false;
    s.PacketTm = 10;
    s.clMxCPU = 80;
    s.VideoWait = kDefaultVideoWait;
    s.tmp_Path = s.folder.tmpDir();
    m_window->showStreamKind(false);
}

void ProfileStore::ClearPanelUrls() {
    ClientDataSet& t = m_dm.CDSPanls;
    const Field srv = t.fieldByName(QStringLiteral("srv_addr"));
    const Field cam = t.fieldByName(QStringLiteral("cam_name"));
    Field url = t.fieldByName(QStringLiteral("cam_vurl"));
    for (t.first(); !t.eof(); t.next()) {
        if (srv.asString().isEmpty() || cam.asString().isEmpty() || url.asString().isEmpty()) continue;
        t.edit();
        url.setValue(QString());
        t.post();
    }
}

}  // namespace vsc::console
