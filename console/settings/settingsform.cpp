/*
 * Copies the open profile's settings into the dialog's control values and reads them back. Numeric
 * edits are held as text. ApplySettingsForm first checks each one against the kNumbers table, in
 * table order, and then the language code, returning the first failure before touching any
 * setting. Only after that does it convert and assign. The theme list item is the theme number
 * minus one in both directions.
 */
#include "console/settings/settingsform.h"

#include <limits>

#include "foundation/skin/skinrules.h"

namespace vsc::console {

namespace {

QString num(int v) { return QString::number(v); }

// A whole number of digits only, up to max.
std::optional<int> digits(const QString& text, qint64 max) {
    // More than ten characters is refused before conversion, so toLongLong never sees a value
    // beyond qint64. Signs, spaces and other characters are refused too, as in "-1" or " 5"; "256"
    // then fails against fontSize's max of 255.
    if (text.isEmpty() || text.size() > 10) return std::nullopt;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return std::nullopt;
    const qint64 v = text.toLongLong();
    if (v > max) return std::nullopt;
    return int(v);
}

struct NumberEdit {
    const char* name;
    const char16_t* caption;
    // A pointer to the form's text member, so one loop can check every edit and report its object
    // name and label.
    const QString SettingsForm::*text;
    qint64 max;
};

constexpr qint64 kInt = std::numeric_limits<qint32>::max();

// The numeric edits in the order the dialog reads them.
const NumberEdit kNumbers[] = {
    {"edt_fnts", u"اندازه فونت", &SettingsForm::fontSize, 255},
    {"edt_msgt", u"مدت نمایش پیغام", &SettingsForm::msgTime, kInt},
    {"edt_rowh", u"ارتفاع سطر گزارش", &SettingsForm::rptRowH, kInt},
    {"edt_dmar", u"اندازه حاشیه بین تصاویر دوربینها", &SettingsForm::dMargin, 32767},
    {"EditCPU", u"حد مجاز پردازشگر", &SettingsForm::lCPU, kInt},
    {"EditRAM", u"حد مجاز حافظه", &SettingsForm::lRAM, kInt},
    {"EditAutoTime", u"زمان اتصال خودکار", &SettingsForm::lAUT, kInt},
    {"EditIdleTime", u"زمان مجاز بیکاری", &SettingsForm::idleTime, kInt},
    {"edt_tour", u"زمان نمایش دورهای", &SettingsForm::tourTime, kInt},
    {"EditStrVid", u"شماره استریم تصویر", &SettingsForm::strVideo, kInt},
    {"EditFPS", u"تعداد تصاویر در ثانیه", &SettingsForm::videofps, kInt},
    {"EditPacket", u"بازه ارتباط با سرور", &SettingsForm::packetTm, kInt},
    {"edtClCpu", u"سقف پردازش برنامه", &SettingsForm::clMxCPU, kInt},
    {"EditVideoWait", u"انتظار دریافت ویدئو", &SettingsForm::videoWait, kInt},
};

// Used only after digits accepted the text, so toInt gets a plain number no larger than the edit's
// max.
int value(const SettingsForm& f, const QString SettingsForm::*text) { return (f.*text).toInt(); }

}  // namespace

SettingsForm FillSettingsForm(const MainState& s, const UiGlobals& ui) {
    SettingsForm f;
    // Themes 1 to 12 map to items 0 to 11; theme 0 or any other number gives -1, which reads back
    // as theme 0.
    f.themeItem = ui.UiTheme >= 1 && ui.UiTheme <= 12 ? ui.UiTheme - 1 : -1;
    f.fontName = ui.UiFontName;
    f.fontSize = num(ui.UiFontSize);
    f.charsetItem = ui.UiCharset;
    f.langCode = ui.UiLangCode;
    f.msgTime = num(s.MsgTime);
    f.rptRowH = num(s.RptRowH);
    f.hintShow = s.HintShow;
    f.idleTime = num(s.IdleTime);
    f.lCPU = num(s.lCPU);
    f.lRAM = num(s.lRAM);
    f.clMxCPU = num(s.clMxCPU);
    f.saveUserLog = s.SaveUserLog;
    f.showUsage = s.ShowUsage;
    f.autoLogin = s.AutoLogin;
    f.tmpPath = s.tmp_Path;
    f.emptyColor = s.EmptyColor;
    f.dMargin = num(s.dMargin);
    f.zFactor = s.zFactor;
    f.strVideo = num(s.strVideo);
    f.addCamQ = s.AddCamQ;
    f.strAudio = s.strAudio;
    f.scaledBmp = s.ScaledBmp;
    f.tourTime = num(s.TourTime);
    f.lAUT = num(s.lAUT);
    f.videofps = num(s.Videofps);
    f.packetTm = num(s.PacketTm);
    f.videoWait = num(s.VideoWait);
    f.videoBtns = s.VideoBtns;
    f.streamItem = s.StreamTP;
    f.videoItem = s.dVideoTP;
    f.resizeItem = s.ResizeType;
    return f;
}

std::optional<SettingsError> ApplySettingsForm(const SettingsForm& f, MainState& s, UiGlobals& ui,
                                              int screenDpi) {
    // Every check first: a refused read changes nothing.
    for (const NumberEdit& e : kNumbers)
        if (!digits(f.*e.text, e.max))
            return SettingsError{SettingsError::NotANumber, QString::fromLatin1(e.name), QString::fromUtf16(e.caption)};
    // A code of only spaces counts as empty; an accepted code is stored trimmed.
    if (f.langCode.trimmed().isEmpty())
        return SettingsError{SettingsError::EmptyLanguage, QStringLiteral("edt_lang"), QStringLiteral("زبان برنامه")};

    ui.UiTheme = f.themeItem + 1;  // no item selected: theme 0
    ui.UiFontName = f.fontName;
    ui.UiFontSize = value(f, &SettingsForm::fontSize);
    ui.UiCharset = f.charsetItem;
    s.MsgTime = value(f, &SettingsForm::msgTime);
    s.RptRowH = value(f, &SettingsForm::rptRowH);
    // The max of 32767 given in kNumbers keeps this value within qint16.
    s.dMargin = qint16(value(f, &SettingsForm::dMargin));
    s.ScaledBmp = f.scaledBmp;
    s.SaveUserLog = f.saveUserLog;
    s.HintShow = f.hintShow;
    s.tmp_Path = f.tmpPath;
    s.lCPU = value(f, &SettingsForm::lCPU);
    s.lRAM = value(f, &SettingsForm::lRAM);
    s.lAUT = value(f, &SettingsForm::lAUT);
    // Out-of-range spin values are clamped: 0 becomes 1 and 40 becomes 30.
    s.zFactor = qBound(kZoomMin, f.zFactor, kZoomMax);
    s.AutoLogin = f.autoLogin;
    s.IdleTime = value(f, &SettingsForm::idleTime);
    s.TourTime = value(f, &SettingsForm::tourTime);
    s.StreamTP = f.streamItem;
    s.dVideoTP = f.videoItem;
    s.EmptyColor = f.emptyColor;
    s.AddCamQ = f.addCamQ;
    s.ResizeType = f.resizeItem;
    s.VideoBtns = f.videoBtns;
    s.strVideo = value(f, &SettingsForm::strVideo);
    s.strAudio = f.strAudio;
    s.Videofps = value(f, &SettingsForm::videofps);
    s.PacketTm = value(f, &SettingsForm::packetTm);
    s.clMxCPU = value(f, &SettingsForm::clMxCPU);
    s.VideoWait = value(f, &SettingsForm::videoWait);
    s.ShowUsage = f.showUsage;
    ui.UiLangCode = f.langCode.trimmed();
    // Runs only after a read was accepted and every setting assigned.
    vsc::ClampFontAndSetRtl(screenDpi);
    return std::nullopt;
}

QString SettingsErrorText(const SettingsError& e) {
    // Only two kinds exist, so anything other than EmptyLanguage gets the not-a-number text.
    if (e.kind == SettingsError::EmptyLanguage)
        return QStringLiteral("«%1» نمی تواند خالی باشد؛ کد زبان قبلی حفظ شد").arg(e.caption);
    return QStringLiteral("مقدار «%1» باید یک عدد صحیح باشد").arg(e.caption);
}

int CharsetItemForFont(int current, bool arabicScript, bool latinScript) {
    // Arabic is checked first, so a font reporting both scripts gives item 2.
    if (arabicScript) return 2;
    if (latinScript) return 1;
    return current;
}

bool NeedsRestart(const QString& controlName) {
    // Exact, case-sensitive names; any other control gives false.
    return controlName == QLatin1String("chkDisplayCPU") || controlName == QLatin1String("chkAddCamQ") ||
           controlName == QLatin1String("ChkAutoLogin") || controlName == QLatin1String("rdoStream");
}

}  // namespace vsc::console
