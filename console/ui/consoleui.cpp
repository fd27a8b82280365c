// The console's window library; its windows live beside this file.
namespace vsc::console::ui {
int libraryVersion() { return 1; }
}
