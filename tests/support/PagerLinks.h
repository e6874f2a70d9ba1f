#pragma once
// The object names of a pager bar's links that may be clicked, in bar order.

#include "VTUI_CheckBoxes.h"
#include "VTUI_Pager.h"

#include <QStringList>

inline QStringList EnabledPagerLinks(TVTPagerBar &bar)
{
    QStringList names;
    for (TVTLinkLabel *link :
         {bar.FirstLink(), bar.PrevLink(), bar.NextLink(), bar.LastLink(), bar.GotoLink()})
        if (link->isEnabled())
            names << link->objectName();
    return names;
}
