#pragma once
// A skin picture fetched when it is first drawn. Forms and buttons name a
// picture for every state they can show, and most states never are: each
// decode left out shortens the way to the first window.

#include "VTUI_Resource.h"

#include <QString>

class TStylePicture
{
public:
    TStylePicture() = default;
    explicit TStylePicture(QString name) : FName(std::move(name)) {}

    // The current skin's picture of that name (null when it has none, a
    // failure reported once), fetched on the first call.
    const TBitmapPtr &Get() const;

private:
    QString FName;
    mutable TBitmapPtr FImage;
    mutable bool FFetched = false;
};
