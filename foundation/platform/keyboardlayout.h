#pragma once
// Choosing the keyboard group for a Windows layout id ("00000409" US English,
// "00000429" Persian) from the XKB configuration of the display.

#include <QString>
#include <QStringList>

namespace vsc {

// The 0-based XKB group that holds the layout of layoutId, or -1 when the id is not
// one of the two, or when the US and the Persian ("ir") layouts are not both
// configured. symbolsName is the keymap's symbols name ("pc+us+ir:2+inet(evdev)");
// groupNames the names of the groups ("English (US)", "Persian"), used when the
// symbols name does not tell.
int KeyboardGroupFor(const QString& layoutId, const QString& symbolsName, const QStringList& groupNames);

}  // namespace vsc
