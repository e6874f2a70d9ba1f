#include "FileTransPage.h"

#include "ShareFilesView.h"
#include "VTUI_CheckBoxes.h"

#include <QVBoxLayout>
#include <algorithm>

namespace
{

constexpr int StatusHeight = 28;
constexpr TColor Green = 0x008000;

} // namespace

TShareRowGround FileTransGround(quint8 state)
{
    switch (state) {
    case 0:
        return TShareRowGround::Hover;
    case 1:
    case 2:
        return TShareRowGround::Selected;
    default:
        return TShareRowGround::None;
    }
}

namespace
{

// The list view draws a transfer's row as it draws a shared-files job.
TShareRowLook ViewLook(const TFileTransCopy &copy)
{
    const TFileTransRowLook row = FileTransLook(copy);
    TShareRowLook look;
    look.Kind = TShareRowKind::Upload;
    look.Ground = FileTransGround(row.State);
    look.GroundOnly = true;
    look.Sid = row.Sid;
    look.Name = row.Name;
    look.Icon = row.Icon;
    look.Details = row.Details;
    look.Progress = row.Progress;
    look.DetailsRight = row.DetailsRight;
    for (const TFileTransLink &link : row.Links)
        look.Links.push_back({link.Index, link.Text, link.Left, link.Right, true});
    return look;
}

} // namespace

TFileTransPage::TFileTransPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlTransmitFiles"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("pnlTransmitFiles_Bottom"));
    bottom->setFixedHeight(StatusHeight);
    FStatus = new TVTLabel(bottom);
    FStatus->setObjectName(QStringLiteral("lblTransmitFilesText"));
    FontSpec font = FStatus->Font();
    font.Color = Green;
    FStatus->SetFont(font);
    FStatus->SetAutoSize(true);
    FStatus->move(3, 3);
    layout->addWidget(bottom);
    FView = new TShareFilesView(this);
    FView->setObjectName(QStringLiteral("zvFileTrans"));
    layout->addWidget(FView, 1);
    FView->OnLink = [this](const QString &sid, int index) {
        const TFileTransCopy *row = Row(sid);
        if (!row || !OnAction)
            return;
        const std::vector<TFileTransLink> links =
            FileTransLinks(row->SenderIsMe, row->State, row->IsDir);
        if (const TFileTransLink *link = FileTransLinkOf(links, index))
            OnAction(QString(sid), link->Action); // the row may go during the call
    };
    UpdateStatus();
}

void TFileTransPage::SetRows(std::vector<TFileTransCopy> copies)
{
    FRows = std::move(copies);
    std::vector<TShareRowLook> looks;
    looks.reserve(FRows.size());
    for (const TFileTransCopy &copy : FRows)
        looks.push_back(ViewLook(copy));
    FView->SetRows(std::move(looks));
    UpdateStatus();
}

void TFileTransPage::Insert(TFileTransCopy copy)
{
    if (Update(copy))
        return;
    std::vector<TFileTransCopy> rows;
    rows.reserve(FRows.size() + 1);
    rows.push_back(std::move(copy));
    rows.insert(rows.end(), FRows.begin(), FRows.end());
    SetRows(std::move(rows));
}

bool TFileTransPage::Update(TFileTransCopy copy)
{
    const auto at = std::find_if(FRows.begin(), FRows.end(),
                                 [&](const TFileTransCopy &row) { return row.Sid == copy.Sid; });
    if (at == FRows.end())
        return false;
    FView->UpdateRow(ViewLook(copy));
    *at = std::move(copy);
    UpdateStatus();
    return true;
}

bool TFileTransPage::Remove(const QString &sid)
{
    const auto at = std::find_if(FRows.begin(), FRows.end(),
                                 [&](const TFileTransCopy &row) { return row.Sid == sid; });
    if (at == FRows.end())
        return false;
    const QString key = sid; // sid may name the erased row's own text
    FRows.erase(at);
    FView->RemoveRow(key);
    UpdateStatus();
    return true;
}

const TFileTransCopy *TFileTransPage::Row(const QString &sid) const
{
    for (const TFileTransCopy &row : FRows)
        if (row.Sid == sid)
            return &row;
    return nullptr;
}

bool TFileTransPage::AnyUnfinished() const
{
    return std::any_of(FRows.begin(), FRows.end(),
                       [](const TFileTransCopy &row) { return !row.Complete(); });
}

QString TFileTransPage::StatusText() const
{
    return FStatus->Caption();
}

void TFileTransPage::UpdateStatus()
{
    FStatus->SetCaption(FileTransCountsText(FRows));
}
