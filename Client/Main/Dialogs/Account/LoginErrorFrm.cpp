#include "LoginErrorFrm.h"

#include "ShellButton.h"
#include "VTBugReport.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Images.h"
#include "VTUI_Keyboard.h"
#include "VTUI_MessageBox.h"
#include "VTUI_Prompts.h"
#include "VTUI_SkinManager.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <algorithm>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, LoginErrorFrmUnit, method};
}

TSingleWindow<TfrmLoginError> &Window()
{
    static TSingleWindow<TfrmLoginError> window(LoginErrorFrmUnit);
    return window;
}

// (blue 255, green 128, red 0)
constexpr TColor BoxColor = 16744448;

QString ShownText(const QString &text)
{
    if (text.size() <= TfrmLoginError::MaxTextLength)
        return text;
    return text.left(TfrmLoginError::MaxTextLength) + QStringLiteral(u"…");
}

} // namespace

QSize LoginErrorClientSize(const QSize &text)
{
    return {text.width() < 200 ? 320 : text.width() + 120,
            text.height() < 60 ? 150 : text.height() + 90};
}

TfrmLoginError::TfrmLoginError(TClientSession &session, const QString &text, QWidget *parent)
    : TVTToolForm(parent)
{
    setObjectName(QStringLiteral("frmLoginError"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QGuiApplication::applicationDisplayName());
    QFont font(UIFontName);
    font.setPixelSize(UIFontSize);
    setFont(font);
    InitFormParams();
    SetColor(BoxColor);
    ImageBox = new TVTImageBox(this);
    ImageBox->SetShowFrame(false);
    ImageBox->SetWhiteBackground(false);
    // The message boxes' warning sign, drawn at the 40 pixels it is shown
    // at: the package's 16-pixel sign would be stretched blurry.
    ImageBox->LoadFromGPImage(MessageBoxPicture(miWarning), false);
    lblText = Transparent(new QLabel(this));
    lblText->setObjectName(QStringLiteral("lblText"));
    // The server's words, never its markup or links.
    lblText->setTextFormat(Qt::PlainText);
    lblText->setWordWrap(true);
    lblText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblText->setText(ShownText(text));
    btnClose = new TShellButton(QStringLiteral(u"关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QAbstractButton::clicked, this,
            [this] { Guarded(Site("TfrmLoginError.btnCloseClick"), [&] { close(); }); });
    // Enter and Escape both close the box, as they close every message box.
    SetDefaultButton(btnClose);
    Init();
    EnableTopMost();
}

void TfrmLoginError::InitFormParams()
{
    TVTToolForm::InitFormParams();
    FBorderStyle = TFormBorderStyle::bsSingle;
    FBorderIcons = {TBorderIcon::biSystemMenu};
    FShowMaxButton = false;
}

QSize TfrmLoginError::MeasureText() const
{
    // The width of its longest line, at most MaxTextWidth; the height the
    // label takes to wrap it in that width.
    const QRect lines =
        QFontMetrics(font()).boundingRect(QRect(0, 0, 1 << 24, 1 << 24), 0, lblText->text());
    const int width = std::min(lines.width(), MaxTextWidth);
    return {width, std::min(lblText->heightForWidth(width + 1), MaxTextHeight)};
}

void TfrmLoginError::Init()
{
    Guarded({MainPackage, "ShowLoginErrorFrm", "TfrmShowLoginError.Init"}, [&] {
        const QSize text = MeasureText();
        const QSize client = LoginErrorClientSize(text);
        SetDesignClientSize(client.width(), client.height());
        placeDesignChild(ImageBox, 40, 30, 40, 40);
        // One pixel more than measured, so the label wraps as measured.
        placeDesignChild(lblText, 86, 40, text.width() + 1, text.height());
        placeDesignChild(btnClose, client.width() - 80, client.height() - 33, 70, 23,
                         {TAnchor::akRight, TAnchor::akBottom});
    });
}

void OpenLoginErrorForm(TClientSession &session, const QString &text)
{
    Guarded(Site("OpenLoginErrorForm"), [&] {
        Window().Replace([&] { return new TfrmLoginError(session, text); });
        // It comes when the server or the line says, whatever the user is
        // typing: the Enter of a line typed on must not answer it.
        if (TfrmLoginError *box = Window().Find())
            ComesAcrossTyping(*box);
    });
}

void CloseLoginErrorForm()
{
    Guarded(Site("CloseLoginErrorForm"), [&] { Window().Close(); });
}

TfrmLoginError *LoginErrorForm()
{
    return Window().Find();
}
