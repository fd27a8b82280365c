#pragma once
// The pictures of the message windows, drawn at any size.

#include <QPixmap>

namespace vsc::ui {

enum class MessageIcon { Warning, Question, Information, Stop, Check, Cross };

QPixmap messageIcon(MessageIcon icon, int size);

}  // namespace vsc::ui
