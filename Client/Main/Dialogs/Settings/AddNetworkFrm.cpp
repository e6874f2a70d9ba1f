#include "AddNetworkFrm.h"

#include "ShellButton.h"
#include "VTBugReport.h"
#include "VTCore_Common.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"
#include "VTUI_Prompts.h"

#include <QLabel>
#include <QRegularExpressionValidator>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, AddNetworkFrmUnit, method};
}

QLabel *Caption(const QString &text, QWidget *parent)
{
    auto *label = Transparent(new QLabel(text, parent));
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

TfrmAddNetwork::TfrmAddNetwork(QWidget *parent) : TDialogFrame(parent)
{
    setObjectName(QStringLiteral("frmNetworkItem"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    InitFormParams();
    SetDesignClientSize(344, 161);

    // Each edit with its caption to the left, 3 pixels lower.
    const auto field = [this](QLabel *&label, const QString &caption, int captionX,
                              int captionWidth, const char *name, const QRect &at) {
        label = Caption(caption, this);
        placeDesignChild(label, captionX, at.y() + 3, captionWidth, 17);
        auto *edit = new TVTEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setMaxLength(MaxTextLength);
        placeDesignChild(edit, at.x(), at.y(), at.width(), at.height());
        return edit;
    };
    edtNetworkName = field(lblNetworkName, QStringLiteral(u"网络名称:"), 16, 60, "edtNetworkName",
                           {78, 28, 249, 22});
    edtAddress =
        field(lblAddress, QStringLiteral(u"服务器:"), 16, 60, "edtAddress", {78, 72, 147, 22});
    edtPort = field(lblPort, QStringLiteral(u"端口:"), 234, 32, "edtPort", {268, 72, 59, 22});
    // Digits only; what is typed or pasted otherwise does not go in.
    edtPort->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtPort));
    SetPort(DefaultServerPort);

    btnOK = new TShellButton(QStringLiteral(u"确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    placeDesignChild(btnOK, 190, 130, 70, 23);
    btnCancel = new TShellButton(QStringLiteral(u"取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    placeDesignChild(btnCancel, 266, 130, 70, 23);
    connect(btnOK, &QAbstractButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QAbstractButton::clicked, this, [this] { btnCancelClick(); });
    SetDefaultButton(btnOK);
    setTabOrder(edtNetworkName, edtAddress);
    setTabOrder(edtAddress, edtPort);
}

void TfrmAddNetwork::SetNetworkName(const QString &value)
{
    edtNetworkName->SetText(value);
}

void TfrmAddNetwork::SetAddress(const QString &value)
{
    edtAddress->SetText(value);
}

void TfrmAddNetwork::SetPort(int value)
{
    edtPort->SetText(QString::number(value));
}

QString TfrmAddNetwork::GetNetworkName() const
{
    return edtNetworkName->Text().trimmed();
}

QString TfrmAddNetwork::GetAddress() const
{
    return edtAddress->Text().trimmed();
}

int TfrmAddNetwork::GetPort() const
{
    bool ok = false;
    const int port = edtPort->Text().trimmed().toInt(&ok);
    return ok && port > 0 && port <= 65535 ? port : DefaultServerPort;
}

void TfrmAddNetwork::btnOKClick()
{
    Guarded(Site("TfrmAddNetwork.btnOKClick"), [&] {
        const auto refuse = [](const QString &text, TVTEdit *edit) {
            Prompts().VTMessageBox(text, mbOk, miWarning);
            edit->setFocus(Qt::OtherFocusReason);
        };
        if (GetNetworkName().isEmpty())
            return refuse(QStringLiteral(u"网络名称不能为空！"), edtNetworkName);
        if (GetAddress().isEmpty())
            return refuse(QStringLiteral(u"服务器不能为空！"), edtAddress);
        Done(mrOk);
    });
}

void TfrmAddNetwork::btnCancelClick()
{
    Guarded(Site("TfrmAddNetwork.btnCancelClick"), [&] { Done(mrCancel); });
}
