#pragma once
// The UI font "VantorFont", carried in the program's resources.

#include <QByteArray>
#include <QString>

namespace vsc::ui {

inline constexpr const char* kUiFontFamily = "VantorFont";
inline constexpr const char* kUiFontFileName = "VantorFont.ttf";

// The font file as stored in the resources.
QByteArray uiFontData();
// Makes the font known to this process from the resources (no file is written);
// answers whether the family is available afterwards.
bool registerUiFontFromResources();

}  // namespace vsc::ui
