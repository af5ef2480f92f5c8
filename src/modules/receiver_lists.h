#pragma once
// What the radio receiver window shows of the remote table, without its
// widgets: the order of the remote list (RemoteOrder), the texts of a row,
// the channel-offset texts, and the edits of a remote (name, channel
// offset, delete).
#include "comm/receiver_records.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace zel {

// Record numbers of the listed remotes (a serial, or deleted), in the order
// of their keys: the number, the name or the serial (numbers right-aligned
// in 5), compared without case.
std::vector<int> RemoteOrder(const RemoteTableType& table, bool sortByNumber, bool sortByName);

struct RemoteRowTexts {
    QString name, channel, serial, note;
};
RemoteRowTexts RemoteRowText(const RemoteRecord& r);

// "0: kanały 1..4" ... for the receiver's model; an offset beyond the
// model's gives the digit + ": ??????".
QString ChannelOffsetText(int offset, bool fourChannel);
QStringList ChannelOffsetItems(bool fourChannel);

// Column 1 typed: the name (first 32 characters) into the record and the
// dictionary; the receiver does not keep names, so InSync stays.
void SetRemoteName(RemoteRecord& r, const QString& text, RemoteNameDictionary& names);
// Column 2 typed or picked: offset := value and 3 (a 2-channel receiver
// keeps bit 0 only); InSync cleared when byte 0 changed.
void SetRemoteOffset(RemoteRecord& r, uint32_t value, bool fourChannel);
// "&Usuń pilot": entry, serial and name cleared, written by the next write.
void DeleteRemote(RemoteRecord& r);

} // namespace zel
