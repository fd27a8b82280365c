// The server session library; its parts live in the sub-folders.
namespace vsc::session {
int libraryVersion() { return 1; }
}
