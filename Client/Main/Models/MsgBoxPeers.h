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
    // The face is an animated picture shown in colour.
    bool Animated = false;
};
enum TMsgBoxPeerKind : int { mpkContact = 0, mpkGroup = 1, mpkRoom = 2, mpkUser = 3 };

// The peer of that kind and id; not Found without an engine or a record.
TMsgBoxPeer FindMsgBoxPeer(const TClientSession &session, int peerKind, qint32 id);
// Moves the animated face of contact id a frame on (selected) or back to its
// first frame, into face; true when the frame shown changed.
bool StepMsgBoxFace(const TClientSession &session, qint32 id, bool selected, QImage &face);
