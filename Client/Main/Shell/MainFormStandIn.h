#pragma once
// What fills the main window's place until the main window exists: a
// top-level window that never appears on screen. Shown by the login
// window's success, it closes the login window as the main window's reveal
// does, so the login road runs to its end. It also takes the main window's
// part of a failed login: the failure text goes to the login error box
// (through the dialog facade) and to the debugger output.

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class TBindingEvent;

inline constexpr const char *MainFormStandInUnit = "MainFormStandIn";

// The text of a refused login's error code.
QString LoginErrorText(int code);
inline const QString ConnectErrorText = QStringLiteral(u"连接服务器失败，请重新登录。");
inline const QString LoginTimeOutText = QStringLiteral(u"登录超时！");

class TfrmMainStandIn : public QWidget
{
public:
    TfrmMainStandIn();
    ~TfrmMainStandIn() override;

    // The failure text of the last failed login.
    const QString &LastFailureText() const { return FLastFailureText; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void LoginFailed(const QString &text);

    QString FLastFailureText;
    std::vector<std::unique_ptr<TBindingEvent>> FBindingEvents;
};
