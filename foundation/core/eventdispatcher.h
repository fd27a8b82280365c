#pragma once

namespace vsc {

// The program runs its event loop on Qt's own dispatcher instead of GLib's: with up
// to 128 server connections whose sockets Qt watches and unwatches at every read and
// write, GLib's bookkeeping of the watched descriptors costs a measurable part of each
// keep-alive round. Call before the application object is made; the players the
// console starts inherit the choice. A QT_NO_GLIB already set is left as it is.
void UseQtEventDispatcher();

}  // namespace vsc
