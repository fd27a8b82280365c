// The console's logic library; its parts live in the sub-folders.
namespace vsc::console {
int libraryVersion() { return 1; }
}
