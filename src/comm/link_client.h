#pragma once
// The one client that owns the link's received bytes, when one does. A window
// that talks over the link outside the engines of CommState (the RS-232
// connection dialog; the radio receiver, GSM module and radio base windows)
// registers itself while it owns the link and unregisters when it lets the
// link go. While a client is registered the receive handler
// (TSerialPort::OnRxChars) hands the bytes to it and to no engine; while none
// is, the replies go to the engine of CommState (the receive handler's dispatch table).
//
// Registrations nest: the client registered last owns the link; when it
// unregisters, the one registered before it owns the link again.
#include <QString>

namespace zel {

// How the receive handler prepares the bytes for a client.
enum class LinkFraming {
    // After the local-connection wait and the frame synchronisation, handed
    // over while more than 2 bytes are unread (the connection dialog, the
    // radio receiver).
    Replies,
    // The GSM module's "$" frames: bytes up to a "$" dropped, handed over
    // from 4 unread bytes.
    GsmFrames,
    // The radio base's frames: bytes up to FF FF dropped, the unread bytes
    // traced, handed over from 5 unread bytes.
    BaseFrames,
};

class LinkClient {
public:
    virtual ~LinkClient() = default;
    virtual LinkFraming Framing() const { return LinkFraming::Replies; }
    // The radio base's level stream: every byte received is a signal level
    // for the chart (only while PanelType is 225), and is then dropped.
    virtual bool LevelMonitoring() const { return false; }
    // Bytes wait in the receive ring (SerialPort's Rx operations): the client
    // takes what it recognises and leaves the rest.
    virtual void ReceiveLinkBytes() = 0;
    // The response time-out ran out while this client owns the link: true
    // when the client deals with it (it repeats its request or waits on),
    // false to leave it to the engine of CommState.
    virtual bool LinkTimedOut() { return false; }
    // The last request given to the link has gone on the wire (the transmit
    // thread wrote it, after its pause): a client that times its own
    // repetitions counts them from here.
    virtual void LinkRequestWritten() {}
    // The port closed under the link (its device went away): a transfer
    // that waits on it ends here, as no answer can come. What the port's
    // message is to add (a write cut off says so); empty for nothing.
    virtual QString LinkLost() { return {}; }
    // The port was closed (by the user, or by a command that closes it): no
    // device is connected through it any more, and what the client shows of
    // one is no longer current.
    virtual void LinkClosed() {}
};

// The client owns the link from now on (registered again, it moves to the top).
void RegisterLinkClient(LinkClient* client);
// The client lets the link go; nothing when it is not registered.
void UnregisterLinkClient(LinkClient* client);
// The client that owns the link; nullptr while none does.
LinkClient* TheLinkClient();

} // namespace zel
