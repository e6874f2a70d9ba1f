#pragma once
// Unit AddNetworkFrm: the modal dialog that adds or changes one server
// entry: a name and an address (both required, trimmed, at most 50
// characters) and a port (digits only; an empty or unusable one stands for
// the default port). Enter anywhere in the dialog means OK, Escape Cancel.

#include "DialogParts.h"
#include "VTUI_ModalForm.h"

class QLabel;
class TShellButton;
class TVTEdit;

inline constexpr const char *AddNetworkFrmUnit = "AddNetworkFrm";

class TfrmAddNetwork : public TDialogFrame<TVTModalToolForm>
{
public:
    explicit TfrmAddNetwork(QWidget *parent = nullptr);

    void SetNetworkName(const QString &value);
    void SetAddress(const QString &value);
    void SetPort(int value);
    // The trimmed texts.
    QString GetNetworkName() const;
    QString GetAddress() const;
    // The port typed, or DefaultServerPort when none is or it is no port
    // (0, above 65535).
    int GetPort() const;

    QLabel *lblNetworkName;
    QLabel *lblAddress;
    QLabel *lblPort;
    TVTEdit *edtNetworkName;
    TVTEdit *edtAddress;
    TVTEdit *edtPort;
    TShellButton *btnOK;
    TShellButton *btnCancel;

    void btnOKClick();
    void btnCancelClick();

    static constexpr int MaxTextLength = 50;
};
