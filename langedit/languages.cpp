/*
 * Holds the picker's fixed language list and small checks on language codes: finding a code's
 * index, reading direction, and trimming of typed codes.
 */
#include "langedit/languages.h"

namespace vsc::langedit {

// Built once on the first call and returned by reference. In this order "per" sits at index 8,
// which matches kPersianPickerIndex.
const QList<PickerLanguage>& pickerLanguages() {
    static const QList<PickerLanguage> list{
        {QStringLiteral("العربية"), QStringLiteral("ara")},     {QStringLiteral("English"), QStringLiteral("eng")},
        {QStringLiteral("Français"), QStringLiteral("fre")},    {QStringLiteral("Deutsch"), QStringLiteral("ger")},
        {QStringLiteral("עברית"), QStringLiteral("heb")},       {QStringLiteral("हिन्दी"), QStringLiteral("hin")},
        {QStringLiteral("Italiano"), QStringLiteral("ita")},    {QStringLiteral("Nederlands"), QStringLiteral("nno")},
        {QStringLiteral("فارسی"), QStringLiteral("per")},       {QStringLiteral("Polski"), QStringLiteral("pol")},
        {QStringLiteral("Português"), QStringLiteral("por")},   {QStringLiteral("русский"), QStringLiteral("rus")},
        {QStringLiteral("Español"), QStringLiteral("spa")},     {QStringLiteral("Svenska"), QStringLiteral("swe")},
        {QStringLiteral("Türkçe"), QStringLiteral("tur")},      {QStringLiteral("اردو"), QStringLiteral("urd")},
    };
    return list;
}

int pickerIndexOf(const QString& code) {
    const QList<PickerLanguage>& list = pickerLanguages();
    // A linear, exact and case-sensitive match, so "PER" or " per" answers -1.
    for (int i = 0; i < list.size(); ++i)
        if (list[i].code == code) return i;
    return -1;
}

bool isRightToLeftLanguage(const QString& code) {
    // Plain case-sensitive comparisons, so any other spelling, such as "Per", counts as left to
    // right.
    return code == QLatin1String("per") || code == QLatin1String("ara") || code == QLatin1String("heb") ||
           code == QLatin1String("urd");
}

std::optional<QString> acceptedLanguageCode(const QString& text) {
    // For example, " per " gives "per", and "   " gives no value.
    const QString code = text.trimmed();
    if (code.isEmpty()) return std::nullopt;
    return code;
}

QString emptyLanguageCodeText() { return QStringLiteral("کد زبان نمی تواند خالی باشد"); }

}  // namespace vsc::langedit
