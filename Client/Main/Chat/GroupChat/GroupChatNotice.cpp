#include "GroupChatNotice.h"

#include "VTBugReport.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Color.h"
#include "VTUI_SkinManager.h"

#include <QPainter>
#include <QVBoxLayout>

namespace
{

constexpr int LabelHeight = 22;
constexpr int BoxHeight = 64;

QColor ThemeColor(int alpha)
{
    QColor color = ColorToQColor(SkinManager().CurrentTheme.Color);
    color.setAlpha(alpha);
    return color;
}

} // namespace

QString GroupNoticeHtml(const QString &notice)
{
    const QString text =
        notice.trimmed().isEmpty() ? QString::fromUtf16(NoNoticeText) : SanitiseHtml(notice);
    return QStringLiteral("<div style=\"clear:both;margin:0;padding:2px 2px 2px 6px;font-size:9pt;"
                          "color:#28a9ff;white-space:normal;word-wrap:break-word;"
                          "word-break:break-all;\">") +
           text + QStringLiteral("</div>");
}

TGroupNoticeBox::TGroupNoticeBox(const QString &label, QWidget *parent) : TVTPanel(parent)
{
    setObjectName(QStringLiteral("pnlNoticeArea"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(0);
    FLabel = new TVTLabel(this);
    FLabel->setObjectName(QStringLiteral("lbl1"));
    FLabel->SetCaption(label);
    FLabel->setFixedHeight(LabelHeight);
    FFrame = new TVTPanel(this);
    FFrame->setObjectName(QStringLiteral("pnlNotice"));
    FFrame->setFixedHeight(BoxHeight);
    // White, with a one-pixel frame in the theme's colour, fading down.
    FFrame->OnCustomPaint = [](QObject *, QPainter &graphics, const QRect &rect) {
        graphics.fillRect(rect, Qt::white);
        QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
        gradient.setColorAt(0, ThemeColor(80));
        gradient.setColorAt(1, ThemeColor(60));
        graphics.setPen(QPen(QBrush(gradient), 1));
        graphics.drawRect(rect.adjusted(0, 0, -1, -1));
    };
    auto *frameLayout = new QVBoxLayout(FFrame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    FBox = new TVTChatBox(FFrame);
    FBox->setObjectName(QStringLiteral("ChatBox_Notice"));
    FBox->AutoScrollToEnd = false;
    // On the white of the frame, not the window's background picture.
    FBox->SetTransparent(false);
    frameLayout->addWidget(FBox);
    layout->addWidget(FLabel);
    layout->addWidget(FFrame);
    FBox->OnInitWebBrowser = [this](QObject *) { Show(); };
    FBox->InitWebBrowser();
}

void TGroupNoticeBox::SetNotice(const QString &notice)
{
    FNotice = notice;
    if (FBox->Loaded())
        Show();
}

void TGroupNoticeBox::Show()
{
    Guarded(TErrorSite{MainPackage, "GroupChatNotice", "AddChatBoxHtml_Notice"}, [&] {
        FBox->ClearChatItems();
        FBox->AddHtmlLine(GroupNoticeHtml(FNotice));
    });
}
