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

bool saveTable(ClientDataSet& table, const QString& path) {
    try {
        table.saveToFile(path);
        return true;
    } catch (const DataSetError&) {
        return false;
    }
}

}  // namespace

QString ProfileFileStem(const ProgramFolder& folder, const QString& user) {
    if (user == QLatin1String(kRootProfile)) return folder.root();
    return folder.root() + QStringLiteral("__") + Md5HexLower(user + QLatin1String(kProfileNameSalt));
}

QString LastLoginFile(const ProgramFolder& folder) { return folder.filePath(QStringLiteral("__user.log")); }

QString RememberedUserName(const ProgramFolder& folder) {
    QFile f(LastLoginFile(folder));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QStringList lines = textLines(textFileText(f.readAll()));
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

bool ProfileStore::writeLastLoginLine() const {
    return SaveFileAtomically(LastLoginFile(mainState().folder), textFileLine(lastLoginLine()));
}

bool ProfileStore::LoadUserConfig(const QString& hPass) {
    MainState& s = mainState();
    UiGlobals& ui = uiGlobals();
    bool result = false;
    const QString stem = s.logUSRi;
    const QString keyText = Md5HexLower(hPass);

    if (QFile::exists(stem + QStringLiteral(".ini"))) {
        const std::optional<QByteArray> plain = DecryptProfileFile(stem + QStringLiteral(".ini"), keyText);
        if (plain) {
            const QStringList dbINI = textLines(textFileText(*plain));
            // An empty text, or one that does not open a JSON object, is a wrong password.
            if (dbINI.isEmpty()) return false;
            const QString& head = dbINI.first();
            if (head.size() < 2 || head[0] != u'{') return false;

            const UserConfig::ReadResult read = UserConfig::Read(JoinLines(dbINI), s, ui);
            if (read.complete) {
                s.tmp_Path = Base64DecodeText(s.tmp_Path);
                m_window->showStreamKind(s.StreamTP != 0);
                if (s.PacketTm == 0) s.PacketTm = 10;
                if (s.clMxCPU == 0) s.clMxCPU = 80;
                m_window->showPanelButtons(s.VideoBtns, s.CaptionBtns);
                m_window->clampFontAndSetRtl();
            }

            const QString usr = stem + QStringLiteral(".usr");
            if (QFile::exists(usr)) {
                const std::optional<QByteArray> list = DecryptProfileFile(usr, keyText);
                if (list) {
                    try {
                        m_dm.CDSSvList.loadFromBytes(*list);
                    } catch (const DataSetError&) {
                        // Not a table (an empty list is saved as the last-login line).
                        m_dm.InitSvListDataset();
                    }
                }
            }
            result = read.logUsr == s.lgnUSER;
            if (result) writeLastLoginLine();
        }
    }

    if (ui.UiLangCode.isEmpty()) ApplyProfileDefaults();
    m_window->applyHintShow(s.HintShow);
    return result;
}

bool ProfileStore::SaveUserConfig(const QString& hPass) {
    if (m_savesHeld) return true;
    MainState& s = mainState();
    if (s.logUSRi.isEmpty()) return false;  // no profile named
    const QString json = UserConfig::Write(s, uiGlobals(), m_window->windowGeometry());
    ClearPanelUrls();
    const QString stem = s.logUSRi;
    if (!saveTable(m_dm.CDSPages, stem + QStringLiteral(".pgs"))) return false;
    if (!saveTable(m_dm.CDSPanls, stem + QStringLiteral(".pnl"))) return false;
    if (!saveTable(m_dm.CDSTours, stem + QStringLiteral(".tur"))) return false;

    const QString keyText = Md5HexLower(hPass);
    bool ok = EncryptProfileFile(textFileLine(json), stem + QStringLiteral(".ini"), keyText);
    writeLastLoginLine();
    ok = SaveServerList(keyText) && ok;
    return ok;
}

bool ProfileStore::SaveServerList(const QString& keyText) {
    if (m_savesHeld) return true;
    if (mainState().logUSRi.isEmpty()) return false;  // no profile named
    ClientDataSet& list = m_dm.CDSSvList;
    try {
        list.post();
    } catch (const DataSetError&) {
        // A pending row that cannot be stored (a key another row has) is dropped;
        // the stored rows are saved.
        list.cancel();
    }
    // An empty list is saved as the last-login line, which reads back as no table.
    QByteArray plain;
    if (!list.isEmpty() || !list.fieldByName(QStringLiteral("sv_adrs")).asString().isEmpty())
        plain = list.saveToBytes();
    else
        plain = textFileLine(lastLoginLine());
    const bool ok = EncryptProfileFile(plain, mainState().logUSRi + QStringLiteral(".usr"), keyText);
    writeLastLoginLine();
    return ok;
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
    s.MsgTime = 3;
    ui.UiLangCode = QStringLiteral("per");
    s.dMargin = 0;
    s.SaveUserLog = true;
    s.HintShow = true;
    s.ScaledBmp = true;
    s.zFactor = 10;
    s.AutoLogin = false;
    s.IdleTime = 15;
    s.TourTime = 5;
    s.StreamTP = 0;
    s.dVideoTP = 0;
    s.Videofps = 14;
    s.AddCamQ = true;
    s.VideoBtns = false;
    s.EmptyColor = 0x202020;
    s.ResizeType = 1;
    s.strVideo = 0;
    s.strAudio = false;
    s.PacketTm = 10;
    s.clMxCPU = 80;
    s.VideoWait = 10;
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
