#pragma once
// The languages the picker offers and the reading direction of a language code.

#include <QList>
#include <QString>

#include <optional>

namespace vsc::langedit {

struct PickerLanguage {
    QString name;  // the name in its own language
    QString code;  // three-letter code
};

// The 16 languages in the order of their codes ("ara" ... "urd"); each name stands
// at the index of its code.
const QList<PickerLanguage>& pickerLanguages();
// The entry selected when the picker opens without a known language ("per").
inline constexpr int kPersianPickerIndex = 8;
// The index of code among the picker's languages, or -1.
int pickerIndexOf(const QString& code);

// True for the languages read right to left: exactly "per", "ara", "heb", "urd".
bool isRightToLeftLanguage(const QString& code);

// A language code as typed: trimmed; no value when nothing is left (an empty code
// is refused wherever one is stored).
std::optional<QString> acceptedLanguageCode(const QString& text);

// The text shown when an empty language code is refused.
QString emptyLanguageCodeText();

}  // namespace vsc::langedit
