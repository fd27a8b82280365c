#pragma once
// The pictures of the side lists, by index (SidePicture): 0 "root", 1 "admin",
// 2 "user" (server items), 3 "cams" (camera), 4 "ptzc" (pan-tilt-zoom camera).

#include <QPixmap>

namespace vsc::console {

QPixmap SidePicturePixmap(int index, int size = 24);

}  // namespace vsc::console
