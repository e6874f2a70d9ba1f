#include "NetworkFrm.h"

#include "NetworkListPanel.h"
#include "ShellButton.h"
#include "VTBugReport.h"
#include "VTUI_DesignLayout.h"

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, NetworkFrmUnit, method};
}

TSingleWindow<TfrmNetwork> &Window()
{
    static TSingleWindow<TfrmNetwork> window(NetworkFrmUnit);
    return window;
}

} // namespace

TfrmNetwork::TfrmNetwork(TClientSession &session, QWidget *parent)
    : TDialogFrame(parent), FSession(session)
{
    setObjectName(QStringLiteral("frmNetwork"));
    setWindowTitle(QStringLiteral(u"网络设置"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    InitFormParams();
    SetDesignClientSize(416, 353);
    pnlNetworkItems = new TNetworkListPanel(FSession, this);
    placeDesignChild(pnlNetworkItems, 8, 8, TNetworkListPanel::DesignWidth,
                     TNetworkListPanel::DesignHeight);
    btnCancel = new TShellButton(QStringLiteral(u"关闭"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    placeDesignChild(btnCancel, 338, 322, 70, 23);
    connect(btnCancel, &QAbstractButton::clicked, this,
            [this] { Guarded(Site("TfrmNetwork.btnCancelClick"), [&] { close(); }); });
    EnableTopMost();
}

void OpenNetworkForm(TClientSession &session)
{
    Guarded(Site("OpenNetworkForm"),
            [&] { Window().Open([&session] { return new TfrmNetwork(session); }); });
}

void CloseNetworkForm()
{
    Guarded(Site("CloseNetworkForm"), [&] { Window().Close(); });
}

TfrmNetwork *NetworkForm()
{
    return Window().Find();
}
