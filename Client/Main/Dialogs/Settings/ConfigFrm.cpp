#include "ConfigFrm.h"

#include "ClientSession.h"
#include "DialogParts.h"
#include "PathField.h"
#include "ShellPrompts.h"
#include "VTBugReport.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_ComboBox.h"
#include "VTUI_Edits.h"
#include "VTUI_ListModel.h"
#include "VTUI_ListView.h"
#include "VTUI_PageControl.h"
#include "VTUI_Prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>

namespace
{

TSingleWindow<TfrmConfig> gConfigForm(ConfigFrmUnit);

TErrorSite Site(const char *method)
{
    return {MainPackage, ConfigFrmUnit, method};
}

constexpr int QuickReplyMaxLength = 500;

} // namespace

TfrmConfig::TfrmConfig(TClientSession &session, TConfigFormSeams seams, QWidget *parent)
    : TVTToolForm(parent), FSession(session), FSeams(std::move(seams))
{
    Guarded(Site("TfrmConfig.FormCreate"), [&] {
        setObjectName(QStringLiteral("frmConfig"));
        setWindowTitle(QStringLiteral(u"系统设置"));
        QFont formFont = font();
        formFont.setPixelSize(12);
        setFont(formFont);
        InitFormParams();
        SetDesignClientSize(585, 418);
        InitControls();
        LoadConfig();
        connect(&FSession, &TClientSession::DevicesChanged, this,
                [this] { OnDeviceForm_DeviceChangedExecute(); });
    });
}

TfrmConfig::~TfrmConfig()
{
    // The lists let go of their models before the models go.
    zvItems->SetModel(nullptr);
    zvQuickRelayList->SetModel(nullptr);
}

void TfrmConfig::InitFormParams()
{
    TVTToolForm::InitFormParams();
    FBorderStyle = TFormBorderStyle::bsSingle;
    FBorderIcons = {TBorderIcon::biSystemMenu, TBorderIcon::biMinimize};
    FShowMaxButton = false;
}

TSystemConfig *TfrmConfig::Config() const
{
    return FSession.SystemConfig();
}

TConfigPage TfrmConfig::ActivePage() const
{
    return TConfigPage(qMax(0, pgctrlClient->GetActivePageIndex()));
}

void TfrmConfig::SelectPage(TConfigPage page)
{
    Guarded(Site("TfrmConfig.SelectPage"), [&] {
        pgctrlClient->SetActivePage(Pages[size_t(page)]);
        zvItems->BeginUpdate();
        if (TVTZonePage *list = zvItems->ActivePage())
            list->ResetSelectedZones();
        if (TZone *zone = zvItems->ZoneOf({int(page), int(page)}))
            zone->SetSelected(true);
        zvItems->EndUpdate();
    });
}

void TfrmConfig::SelectPageByKey(const QString &key)
{
    SelectPage(ConfigPageOfKey(key));
}

void TfrmConfig::SetModified(bool flag)
{
    if (flag) {
        if (!FLoading)
            FModified = true;
    } else {
        FModified = false;
    }
    btnApply->setEnabled(FModified);
}

void TfrmConfig::EnableAutoLoginStatusControls(bool enabled)
{
    edtNoneMouseTime->setEnabled(enabled);
    cbNoneMouseLoginStatus->setEnabled(enabled);
    chkTurnToBusyWhenFullScreen->setEnabled(enabled);
}

void TfrmConfig::btnOKClick()
{
    Guarded(Site("TfrmConfig.btnOKClick"), [&] {
        SaveConfig();
        close();
    });
}

void TfrmConfig::btnApplyClick()
{
    Guarded(Site("TfrmConfig.btnApplyClick"), [&] {
        SaveConfig();
        SetModified(false);
    });
}

void TfrmConfig::btnCancelClick()
{
    Guarded(Site("TfrmConfig.btnCancelClick"), [&] { close(); });
}

QStringList TfrmConfig::QuickReplies() const
{
    QStringList replies;
    for (const TListRow &row : FQuickReplyRows->Rows())
        replies.append(row.Text);
    return replies;
}

void TfrmConfig::ShowQuickReplies(const QStringList &replies)
{
    std::vector<TListRow> rows;
    rows.reserve(size_t(replies.size()));
    for (int i = 0; i < replies.size(); ++i) {
        TListRow row;
        row.Key = {0, i};
        row.Text = replies[i];
        row.Height = 22;
        rows.push_back(std::move(row));
    }
    FQuickReplyRows->Reset(std::move(rows));
    QuickReplySelected(false);
}

void TfrmConfig::QuickReplySelected(bool selected)
{
    btnRemoveQuickRelayText->setEnabled(selected);
}

void TfrmConfig::btnAddQuickRelayTextClick()
{
    Guarded(Site("TfrmConfig.btnAddQuickRelayTextClick"), [&] {
        QString typed;
        if (!Prompts().ShowInputBox(QStringLiteral(u"添加快捷回复语"),
                                    QStringLiteral(u"请输入常用的回复语"), QString(), typed,
                                    QuickReplyMaxLength))
            return;
        const QString reply = QuickReplyToAdd(typed.left(QuickReplyMaxLength));
        if (reply.isEmpty())
            return;
        ShowQuickReplies(QuickReplies() << reply);
        SetModified(true);
    });
}

void TfrmConfig::btnRemoveQuickRelayTextClick()
{
    Guarded(Site("TfrmConfig.btnRemoveQuickRelayTextClick"), [&] {
        const TZone *selected = zvQuickRelayList->GetSelected();
        if (selected) {
            QStringList replies = QuickReplies();
            const qint64 index = TVTListView::KeyOf(*selected).Id;
            if (index >= 0 && index < replies.size())
                replies.removeAt(int(index));
            ShowQuickReplies(replies);
            SetModified(true);
        }
        btnRemoveQuickRelayText->setEnabled(false);
    });
}

void TfrmConfig::btnChangeRecvFileSavePathClick()
{
    Guarded(Site("TfrmConfig.btnChangeRecvFileSavePathClick"), [&] {
        // The edit's folder is preselected while it exists.
        const QString shown = ShownPath(*edtRecvFileSavePath);
        QString folder = ShellPrompts()
                             .ChooseFolder(this, QStringLiteral(u"请选择传输文件的默认目录:"),
                                           QFileInfo(shown).isDir() ? shown : QString())
                             .trimmed();
        if (folder.isEmpty())
            return;
        if (!folder.endsWith(u'/'))
            folder += u'/';
        ShowPath(*edtRecvFileSavePath, folder);
        SetModified(true);
    });
}

void TfrmConfig::btnOpenRecvFilePathClick()
{
    Guarded(Site("TfrmConfig.btnOpenRecvFilePathClick"), [&] {
        // The stored folder, not an edit not applied yet.
        const TSystemConfig *config = Config();
        if (!config)
            return;
        const QString folder = config->FileTransOptions.SavePath;
        if (!folder.isEmpty() && QDir(folder).exists())
            ShellPrompts().OpenFolder(folder);
    });
}

void TfrmConfig::OnDeviceForm_DeviceChangedExecute()
{
    Guarded(Site("TfrmConfig.OnDeviceForm_DeviceChangedExecute"), [&] { ShowDeviceNames(); });
}

bool TfrmConfig::eventFilter(QObject *watched, QEvent *event)
{
    // The idle minutes take digits and the editing keys only.
    if (watched == edtNoneMouseTime && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (!text.isEmpty() && !IdleMinutesCharAllowed(text.front()))
            return true;
    }
    return TVTToolForm::eventFilter(watched, event);
}

void OpenConfigForm(TClientSession &session, const QString &pageKey, const TConfigFormSeams &seams)
{
    Guarded(Site("OpenConfigForm"), [&] {
        TfrmConfig *form = gConfigForm.Open([&] {
            auto *form = new TfrmConfig(session, seams);
            form->setAttribute(Qt::WA_DeleteOnClose);
            return form;
        });
        form->SelectPageByKey(pageKey);
    });
}

void CloseConfigForm()
{
    Guarded(Site("CloseConfigForm"), [&] { gConfigForm.Close(); });
}

TfrmConfig *ConfigForm()
{
    return gConfigForm.Find();
}
