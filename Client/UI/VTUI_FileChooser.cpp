#include "VTUI_FileChooser.h"

#include "VTUI_ChooserFolder.h"
#include "VTUI_ErrorHook.h"
#include "VTUI_NestedLoops.h"
#include "VTUI_QtTranslations.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QPointer>
#include <QSplitter>
#include <QTreeView>
#include <algorithm>
#include <iterator>

namespace
{

TUISite Site(const char *method)
{
    return {"VTUI_FileChooser", method};
}

// The columns of Qt's file list.
enum TColumn { ColumnSize = 1, ColumnKind = 2, ColumnTime = 3 };

// Qt's file list with the size, a folder's kind and the time in the
// program's words; everything else, sorting too, is the list's own.
class TChooserListText : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case ColumnSize:
            return files->isDir(source) ? QString() : ChooserSizeText(files->size(source));
        case ColumnKind:
            if (files->isDir(source))
                return ChooserFolderKind();
            break;
        case ColumnTime:
            return ChooserTimeText(files->lastModified(source));
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }
};

void ApplyMode(QFileDialog &dialog, TChooserMode mode)
{
    switch (mode) {
    case TChooserMode::OpenFile:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case TChooserMode::OpenFiles:
        dialog.setFileMode(QFileDialog::ExistingFiles);
        break;
    case TChooserMode::SaveFile:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    case TChooserMode::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
}

// Qt's columns are too narrow for the Chinese kinds and whole times: each
// is made wide enough for the longest text of its shape and its caption.
void WidenColumns(QFileDialog &dialog)
{
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view)
        return;
    QHeaderView *header = view->header();
    const QFontMetrics metrics(view->font());
    // The cell's margins and the header's sort mark.
    const int spare = 2 * metrics.height();
    const struct {
        int Column;
        QString Longest;
    } columns[] = {
        {ColumnSize, ChooserSizeText(1023LL << 20) /* "1023.00 MB" */},
        {ColumnKind, QStringLiteral(u"演示文稿文档")},
        {ColumnTime, ChooserTimeText(QDateTime(QDate(2026, 12, 31), QTime(23, 59)))},
    };
    for (const auto &[column, longest] : columns) {
        const QString caption = header->model()->headerData(column, Qt::Horizontal).toString();
        header->resizeSection(column, std::max(metrics.horizontalAdvance(longest),
                                               metrics.horizontalAdvance(caption)) +
                                          spare);
    }
    header->setSectionResizeMode(0, QHeaderView::Stretch);
}

// Qt opens the sidebar as wide as the last chooser left it, a width it keeps
// for every Qt program of the user: one measured with other icons or another
// font cuts "计算机" to "计…". The sidebar is never narrower than Qt's own
// measure of it in the icons and font it shows now.
void WidenSidebar(QFileDialog &dialog)
{
    auto *sidebar = dialog.findChild<QListView *>(QStringLiteral("sidebar"));
    auto *splitter = dialog.findChild<QSplitter *>(QStringLiteral("splitter"));
    if (!sidebar || !splitter || splitter->count() < 2 || splitter->widget(0) != sidebar)
        return;
    QList<int> sizes = splitter->sizes();
    const int wanted = sidebar->sizeHint().width();
    if (sizes.value(0) >= wanted)
        return;
    sizes[1] = std::max(0, sizes[1] - (wanted - sizes[0]));
    sizes[0] = wanted;
    splitter->setSizes(sizes);
}

} // namespace

QString ChooserSizeText(qint64 bytes)
{
    static const char *const units[] = {"KB", "MB", "GB", "TB"};
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    double value = double(bytes) / 1024;
    int unit = 0;
    for (; value >= 1024 && unit + 1 < int(std::size(units)); ++unit)
        value /= 1024;
    return QString::number(value, 'f', 2) + u' ' + QLatin1String(units[unit]);
}

QString ChooserTimeText(const QDateTime &time)
{
    return time.isValid() ? ProgramLocale().toString(time, QLocale::ShortFormat) : QString();
}

QString ChooserFolderKind()
{
    return QStringLiteral(u"文件夹");
}

std::unique_ptr<QFileDialog> CreateFileChooser(QWidget *parent, const TChooserRequest &request)
{
    auto dialog = std::make_unique<QFileDialog>(parent, request.Caption);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Before the folder is set: a new proxy resets the views.
    dialog->setProxyModel(new TChooserListText(dialog.get()));
    ApplyMode(*dialog, request.Mode);
    WidenColumns(*dialog);
    WidenSidebar(*dialog);
    if (!request.Filter.isEmpty())
        dialog->setNameFilter(request.Filter);
    if (request.Mode == TChooserMode::SaveFile) {
        // A proposed path opens in its folder, a bare name where the
        // choosers open.
        const QFileInfo proposed(request.Start);
        dialog->setDirectory(
            ChooserStartFolder(proposed.isAbsolute() ? proposed.absolutePath() : QString()));
        dialog->selectFile(proposed.fileName());
    } else {
        dialog->setDirectory(ChooserStartFolder(request.Start));
    }
    return dialog;
}

QStringList RunFileChooser(QWidget *parent, const TChooserRequest &request)
{
    return UIGuarded(Site("RunFileChooser"), [&]() -> QStringList {
        // The dialog goes with parent should that close while it is shown.
        const QPointer<QFileDialog> dialog = CreateFileChooser(parent, request).release();
        const bool accepted = ExecDialog(*dialog) == QDialog::Accepted;
        if (!dialog)
            return {};
        const QStringList chosen = accepted ? dialog->selectedFiles() : QStringList();
        delete dialog.data();
        if (!chosen.isEmpty())
            RememberChosenPath(chosen.first());
        return chosen;
    });
}
