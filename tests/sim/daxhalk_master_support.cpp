/*
 * Builds scrambled request frames and unscrambles replies for the simulator tests. Both directions
 * go through the same key table, loaded once on first use; a failed load ends the test program.
 * Requests pass offset 6, the seed byte, to the scrambler, while replies pass offset 4.
 */
#include "daxhalk_master_support.h"

#include "sim/frame_scrambler_sim.h"

#include <QDateTime>
#include <random>

namespace zel::test {

const QByteArray& ProfileFrameTable()
{
    static const QByteArray table = [] {
        QByteArray t;
        QString why;
        if (!sim::LoadFrameKeyTable(sim::DefaultProfilePath(), &t, &why)) qFatal("%s", qPrintable(why));
        return t;
    }();
    return table;
}

QByteArray Bytes(const char* spacedHex) { return QByteArray::fromHex(QByteArray(spacedHex).replace(' ', "")); }

QByteArray FrameMaster::Request(uint8_t op, uint8_t b4, uint8_t b5, const QByteArray& data, int seed) const
{
    // Shared by all instances and fixed at 7, so drawn seeds (0 to 126) depend on call order.
    static std::mt19937 random(7);
    QByteArray f("\x01\x01\x01", 3);
    f += char(op);
    f += char(b4);
    f += char(b5);
    f += char(seed >= 0 ? seed : int(random() % 127));
    f += computerId_;
    // Repeats bytes 3 to 9, so a three-byte id gives a 17-byte head.
    f += f.mid(3, 7);
    const bool online = op == 'Y' || op == 'i';
    if (!data.isEmpty()) {
        f += '=';
        f += data;
        // The second argument is the last index: 4 data bytes make 22 bytes, so 21.
        sim::ScrambleFrame(f, 17 + int(data.size()), 6, ProfileFrameTable());
    } else if (online) {
        f += '!';
        sim::ScrambleFrame(f, 17, 6, ProfileFrameTable());
    } else {
        // Here the '!' is added after scrambling and travels in clear.
        sim::ScrambleFrame(f, 16, 6, ProfileFrameTable());
        f += '!';
    }
    return f + QByteArray(3, '\xFF');
}

PanelReply OpenReply(const QByteArray& wire)
{
    PanelReply r;
    // 16 bytes plus the end mark; otherwise plain stays empty, so check framed before At().
    if (wire.size() < 19 || !wire.endsWith(QByteArray(3, '\xFF')) || wire[0] != '\x01') return r;
    r.plain = wire.left(wire.size() - 3);
    r.error = sim::ScrambleFrame(r.plain, int(r.plain.size()) - 1, 4, ProfileFrameTable());
    r.framed = true;
    return r;
}

sim::DaxHalkOptions TestPanel(sim::PanelFamily family, int type, sim::SessionState start)
{
    sim::DaxHalkOptions o;
    o.family = family;
    o.panelType = type;
    o.start = start;
    o.now = [] { return QDateTime(QDate(2026, 3, 14), QTime(9, 5)); };
    return o;
}

} // namespace zel::test
