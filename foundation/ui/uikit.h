#pragma once
// Widget kit of the console (filled in with the windows).
namespace vsc::ui {
const char* kitName();
}
