#pragma once
// The own pictures on their way to the server and the camera's snapshots:
// kept in a folder of this user only (mode 0700), each file made new with
// mode 0600, and deleted by their user once read.

#include <QImage>
#include <QString>

// Under the user's cache folder unless set (tests).
QString PrivatePictureFolder();
void SetPrivatePictureFolder(const QString &folder);
// "{GUID}.jpg" at quality 100; empty (reported) on failure.
QString SavePrivateJpeg(const QImage &image);
// "bmpXXXXXX.tmp", a Windows bitmap; empty (reported) on failure.
QString SavePrivateSnapshot(const QImage &image);
