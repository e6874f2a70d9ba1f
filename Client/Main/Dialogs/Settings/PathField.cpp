#include "PathField.h"

#include "VTUI_Edits.h"

#include <QFontMetrics>
#include <QVariant>
#include <algorithm>

namespace
{

const char *const PathProperty = "vtPath";

// The room for text inside the edit: its text margins and the two pixels
// the line edit keeps on each side.
int TextRoom(const TVTEdit &edit)
{
    const QMargins margins = edit.textMargins();
    return std::max(edit.contentsRect().width() - margins.left() - margins.right() - 4, 0);
}

} // namespace

void ShowPath(TVTEdit &edit, const QString &path)
{
    edit.setProperty(PathProperty, path);
    edit.setText(QFontMetrics(edit.font()).elidedText(path, Qt::ElideMiddle, TextRoom(edit)));
    // The program's hint window draws its text as it is, never as markup.
    edit.setToolTip(path);
}

QString ShownPath(const TVTEdit &edit)
{
    return edit.property(PathProperty).toString();
}
