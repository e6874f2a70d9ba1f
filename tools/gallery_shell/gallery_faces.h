#pragma once
// Faces of people's own for the list scenes: a head and shoulders on a
// round ground, given to a record as its decoded face.

#include <QImage>
#include <QList>

class TOtherUser;

// A 40 x 40 face on a ground of hue (0 to 359).
QImage GalleryFace(int hue);
// The record's face made of frames (animated when more than one).
void SetGalleryFace(TOtherUser &user, const QList<QImage> &frames);
