#include "ContactFormParts.h"

#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Color.h"
#include "VTUI_ComboBox.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"
#include "VTUI_Images.h"
#include "VTUI_ListView.h"
#include "VTUI_PageControl.h"
#include "VTUI_Panels.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinManager.h"

#include <QPainter>

TVTPageControl *NewHiddenTabPages(QWidget *parent, const char *name, int x, int y, int width,
                                  int height)
{
    auto *pages = new TVTPageControl(parent);
    pages->setObjectName(QLatin1String(name));
    placeDesignChild(pages, x, y, width, height);
    pages->SetTabHeight(0);
    return pages;
}

TVTTabSheet *NewPage(TVTPageControl *pages, const char *name, const QString &caption)
{
    auto *sheet = new TVTTabSheet();
    sheet->setObjectName(QLatin1String(name));
    sheet->SetCaption(caption);
    sheet->SetPageControl(pages);
    // The page's own white, under the labels that take their parent's.
    sheet->SetTransparent(false);
    sheet->SetColor(clWhite);
    return sheet;
}

TVTPanel *NewGroupCaption(QWidget *page, const char *name, const QString &caption)
{
    auto *panel = new TVTPanel(page);
    panel->setObjectName(QLatin1String(name));
    placeDesignChild(panel, 0, 0, 361, 24);
    panel->OnCustomPaint = [caption](QObject *, QPainter &graphics, const QRect &rect) {
        QFont font(UIFontName);
        font.setPixelSize(12);
        font.setBold(true);
        graphics.setFont(font);
        graphics.setPen(ColorToQColor(clBlack));
        graphics.drawText(rect.adjusted(6, 0, 0, -2), Qt::AlignLeft | Qt::AlignVCenter, caption);
        graphics.setPen(ColorToQColor(UIGrayColor));
        graphics.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    };
    return panel;
}

TVTEdit *NewReadOnlyField(QWidget *page, const char *name, const QString &caption, int x, int y,
                          int width)
{
    auto *label = new TVTLabel(page);
    label->SetCaption(caption);
    placeDesignChild(label, x, y + 3, 64, 20);
    auto *edit = new TVTEdit(page);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    placeDesignChild(edit, x + 66, y, width, 22);
    return edit;
}

TVTImageBox *NewPackagePicture(QWidget *parent, const char *name, const char *picture, int x, int y,
                               int size)
{
    auto *box = new TVTImageBox(parent);
    box->setObjectName(QLatin1String(name));
    placeDesignChild(box, x, y, size, size);
    if (const TBitmapPtr image = ResourceManager().GetImageByName(QLatin1String(picture)))
        box->LoadFromGPImage(*image, true);
    return box;
}

TVTLabel *NewCaption(QWidget *parent, const char *name, const QString &caption, int x, int y,
                     int width)
{
    auto *label = new TVTLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->SetAutoSize(false);
    label->SetCaption(caption);
    placeDesignChild(label, x, y, width, 20);
    return label;
}

TVTComboBox *NewContactGroupCombo(QWidget *parent, const std::vector<TContactGroupChoice> &groups,
                                  std::vector<qint32> &ids, int x, int y)
{
    auto *combo = new TVTComboBox(parent);
    combo->setObjectName(QStringLiteral("cbContactGroup"));
    placeDesignChild(combo, x, y, 160, 22);
    QStringList names;
    ids.clear();
    for (const TContactGroupChoice &group : groups) {
        // Strangers and the blacklist are no place to add a contact to.
        if (group.Id == 1 || group.Id == 2)
            continue;
        names.append(group.Name);
        ids.push_back(group.Id);
    }
    combo->SetItems(names);
    combo->SetItemIndex(names.isEmpty() ? -1 : 0);
    return combo;
}

qint32 ChosenGroup(const TVTComboBox &combo, const std::vector<qint32> &ids)
{
    const int index = combo.ItemIndex();
    return index >= 0 && size_t(index) < ids.size() ? ids[size_t(index)] : 0;
}

TVTButton *NewButton(QWidget *parent, const char *name, const QString &caption, int x, int y,
                     int width)
{
    auto *button = new TVTButton(parent);
    button->setObjectName(QLatin1String(name));
    button->SetCaption(caption);
    placeDesignChild(button, x, y, width, 24);
    return button;
}

TListRow ProfilePageRow(int key, const QString &name, const char *icon)
{
    TListRow row;
    row.Key = {0, key};
    row.Text = name;
    row.Height = 26;
    row.SmallFace = true;
    if (const TBitmapPtr image = ResourceManager().GetImageByName(QLatin1String(icon)))
        row.Face = *image;
    return row;
}

TVTListView *NewProfilePageList(QWidget *parent, TVTListModel &rows, int x, int y, int height)
{
    auto *list = new TVTListView(parent);
    list->setObjectName(QStringLiteral("zvItems"));
    placeDesignChild(list, x, y, 126, height);
    TRowLayout layout;
    layout.FaceAt = {11, 5};
    layout.TextLeft = 30;
    list->SetRowLayout(layout);
    list->SetModel(&rows);
    return list;
}

void ShowProfilePage(TVTPageControl &pages, TVTListView &list, const TVTListModel &rows, int index)
{
    pages.SetActivePageIndex(index);
    for (const TListRow &row : rows.Rows())
        if (TZone *zone = list.ZoneOf(row.Key))
            zone->SetSelected(row.Key.Id == index);
    list.Redraw();
}
