#pragma once
// What a row of the message-box popup shows of its peer (a contact, a
// colleague, a group or a discussion group), copied from the record under
// the lock of the manager that holds it.

#include <QImage>
#include <QString>

class TClientSession;

struct TMsgBoxPeer {
    bool Found = false;
    QString Name;
    QImage Picture; // empty: the default face
    bool Gray = false;
};
enum TMsgBoxPeerKind : int { mpkContact = 0, mpkGroup = 1, mpkRoom = 2, mpkUser = 3 };

// The peer of that kind and id; not Found without an engine or a record.
TMsgBoxPeer FindMsgBoxPeer(const TClientSession &session, int peerKind, qint32 id);
