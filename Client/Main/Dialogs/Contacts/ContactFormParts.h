#pragma once
// Small pieces the contact dialogs share: a page control without its tab
// strip, a page of it, a group caption panel and a read-only edit.

#include "ContactDialogReads.h"
#include "VTUI_ListModel.h"

#include <QString>
#include <vector>

class QWidget;
class TVTButton;
class TVTComboBox;
class TVTEdit;
class TVTImageBox;
class TVTLabel;
class TVTListView;
class TVTPageControl;
class TVTPanel;
class TVTTabSheet;

TVTPageControl *NewHiddenTabPages(QWidget *parent, const char *name, int x, int y, int width,
                                  int height);
TVTTabSheet *NewPage(TVTPageControl *pages, const char *name, const QString &caption = {});
// A bold caption over a line, at the top of a page.
TVTPanel *NewGroupCaption(QWidget *page, const char *name, const QString &caption);
// A caption at (x, y) and a read-only edit beside it.
TVTEdit *NewReadOnlyField(QWidget *page, const char *name, const QString &caption, int x, int y,
                          int width);
// A picture of the resource package at (x, y), size by size.
TVTImageBox *NewPackagePicture(QWidget *parent, const char *name, const char *picture, int x, int y,
                               int size = 16);
TVTLabel *NewCaption(QWidget *parent, const char *name, const QString &caption, int x, int y,
                     int width);
// The contact groups a new contact may go into, their ids into ids; the
// first is chosen.
TVTComboBox *NewContactGroupCombo(QWidget *parent, const std::vector<TContactGroupChoice> &groups,
                                  std::vector<qint32> &ids, int x, int y);
// The id of the group chosen; the default group (0) without a choice.
qint32 ChosenGroup(const TVTComboBox &combo, const std::vector<qint32> &ids);
// A profile window's page list beside its pages: its rows of key, name and
// small icon (26 high), and the switch that shows a page and marks its row.
TListRow ProfilePageRow(int key, const QString &name, const char *icon);
TVTListView *NewProfilePageList(QWidget *parent, TVTListModel &rows, int x, int y, int height);
void ShowProfilePage(TVTPageControl &pages, TVTListView &list, const TVTListModel &rows, int index);
// A button at (x, y), 24 high.
TVTButton *NewButton(QWidget *parent, const char *name, const QString &caption, int x, int y,
                     int width = 75);
