#include "KeepFileTransFrm.h"

#include "ClientSession.h"
#include "ShellButton.h"
#include "VTBugReport.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_SkinManager.h"

#include <QLabel>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, KeepFileTransFrmUnit, method};
}

TSingleWindow<TfrmKeepFileTrans> &Window()
{
    static TSingleWindow<TfrmKeepFileTrans> window(KeepFileTransFrmUnit);
    return window;
}

} // namespace

TfrmKeepFileTrans::TfrmKeepFileTrans(TClientSession &session, TFileTransWindowLinks links,
                                     QWidget *parent)
    : TDialogFrame<TVTToolForm>(parent), FSession(session), FLinks(std::move(links))
{
    setObjectName(QStringLiteral("frmKeepFileTrans"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(u"文件传输提示"));
    InitFormParams();
    SetDesignClientSize(385, 150);
    lblText = Transparent(new QLabel(this));
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setWordWrap(true);
    lblText->setText(
        QStringLiteral(u"关闭\"文件传输管理器\"和\"聊天窗口\",文件传输仍在后台进行..."));
    QFont font(UIFontName);
    font.setPixelSize(UIFontSize);
    lblText->setFont(font);
    placeDesignChild(lblText, 32, 56, 334, 40);
    chkDontAskMeNextTime = new TVTCheckBox(this);
    chkDontAskMeNextTime->setObjectName(QStringLiteral("chkDontAskMeNextTime"));
    chkDontAskMeNextTime->SetCaption(QStringLiteral(u"下次不再提示"));
    placeDesignChild(chkDontAskMeNextTime, 17, 119, 120, 20);
    chkDontAskMeNextTime->OnClick = [this](QObject *) {
        Guarded(Site("TfrmKeepFileTrans.chkDontAskMeNextTimeClick"),
                [&] { chkDontAskMeNextTimeClick(); });
    };
    btnClose = new TShellButton(QStringLiteral(u"关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    placeDesignChild(btnClose, 306, 120, 70, 25);
    connect(btnClose, &QAbstractButton::clicked, this, [this] { close(); });
}

void TfrmKeepFileTrans::InitFormParams()
{
    TDialogFrame<TVTToolForm>::InitFormParams();
    FBorderIcons = {TBorderIcon::biSystemMenu};
}

void TfrmKeepFileTrans::chkDontAskMeNextTimeClick()
{
    TSystemConfig *config = FSession.SystemConfig();
    if (!config)
        return;
    config->GeneralOptions.KeepFileTransHint = !chkDontAskMeNextTime->Checked();
    config->SaveData();
}

void OpenKeepFileTransForm(TClientSession &session, const TFileTransWindowLinks &links)
{
    Guarded(Site("OpenKeepFileTransForm"), [&] {
        Window().Open(
            [&] { return new TfrmKeepFileTrans(session, CompleteFileTransLinks(session, links)); });
    });
}

void CloseKeepFileTransForm()
{
    Guarded(Site("CloseKeepFileTransForm"), [&] { Window().Close(); });
}

TfrmKeepFileTrans *KeepFileTransForm()
{
    return Window().Find();
}
