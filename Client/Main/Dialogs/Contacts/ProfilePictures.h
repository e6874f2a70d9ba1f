#pragma once
// Which picture shows a user's face and personal photo in the profile
// windows: the cached file when there is one, else the default picture of
// the user's sex; the face in grey (its own file drawn grey, the default's
// grey twin) while the user is offline, where the window follows presence.

#include <QString>

class TOtherUser;
class TVTImageBox;

struct TProfilePicture {
    QString File;        // a cached file to load, or empty
    QString DefaultName; // else this picture of the resource package
    bool Gray = false;   // File drawn grey
    friend bool operator==(const TProfilePicture &, const TProfilePicture &) = default;
};

// Offline or hidden.
bool ProfileOffline(quint8 loginStatus);
// The face, at the "super" size. grayWhenOffline: the window follows the
// user's presence (else the face is always in colour).
TProfilePicture ProfileFace(const QString &localFaceFile, quint8 loginStatus, quint8 sex,
                            bool grayWhenOffline);
TProfilePicture ProfilePhoto(const QString &localPhotoFile, quint8 sex);

// Loads picture into box; a missing picture leaves the box empty.
void ShowProfilePicture(TVTImageBox &box, const TProfilePicture &picture);
void ShowProfileFace(TVTImageBox &box, const TOtherUser &user, bool grayWhenOffline);
void ShowProfilePhoto(TVTImageBox &box, const TOtherUser &user);
