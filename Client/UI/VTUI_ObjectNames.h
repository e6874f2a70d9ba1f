#pragma once
// Object names for a window's controls, the names the window's members
// have, so a script (the self-test driver) finds them:
//     NameObjects({VT_NAMED(btnLogin), VT_NAMED(edtPassword)});

#include <QObject>
#include <initializer_list>

struct TNamedObject {
    QObject *Object;
    const char *Name;
};

#define VT_NAMED(member)                                                                           \
    TNamedObject                                                                                   \
    {                                                                                              \
        member, #member                                                                            \
    }

// A widget that draws its texts itself (no label or edit holds them) keeps
// what it shows in this property, one text a line, for the same scripts.
inline constexpr const char *ShownTextProperty = "vtShownText";

inline void NameObjects(std::initializer_list<TNamedObject> objects)
{
    for (const TNamedObject &named : objects)
        if (named.Object)
            named.Object->setObjectName(QLatin1String(named.Name));
}
