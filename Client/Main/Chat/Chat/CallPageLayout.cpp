#include "CallPageLayout.h"

#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Images.h"
#include "VTUI_Resource.h"

#include <QEvent>
#include <QPointer>
#include <algorithm>

using namespace CallPageMetrics;

TCallPagePlaces CallPagePlaces(int width, QSize picture, int buttons)
{
    TCallPagePlaces places;
    places.Picture = CentredPicture(picture, QRect(0, 0, width, PictureBand));
    places.Label = QRect(0, LabelTop, width, LabelHeight);
    const int count = std::max(buttons, 0);
    const int row = count * Button.width() + std::max(count - 1, 0) * ButtonGap;
    int left = (width - row) / 2;
    for (int i = 0; i < count; ++i, left += Button.width() + ButtonGap)
        places.Buttons.emplace_back(QPoint(left, ButtonsTop), Button);
    return places;
}

QRect CentredPicture(QSize picture, const QRect &area)
{
    if (picture.isEmpty() || area.isEmpty())
        return {};
    const QSize shown = picture.width() <= area.width() && picture.height() <= area.height()
                            ? picture
                            : picture.scaled(area.size(), Qt::KeepAspectRatio);
    return QRect(area.left() + (area.width() - shown.width()) / 2,
                 area.top() + (area.height() - shown.height()) / 2, shown.width(), shown.height());
}

QImage CallPagePicture(const QString &name, qreal ratio)
{
    if (ratio > 1) {
        const qsizetype dot = name.lastIndexOf(u'.');
        const QString twin = name.left(dot) + QStringLiteral("@2x") + name.mid(dot);
        if (const TBitmapPtr sharp = ResourceManager().GetImageByName(twin)) {
            QImage picture = *sharp;
            picture.setDevicePixelRatio(2);
            return picture;
        }
    }
    const TBitmapPtr picture = ResourceManager().GetImageByName(name);
    return picture ? *picture : QImage();
}

namespace
{

class TCallPageKeeper : public QObject
{
public:
    // Held as widgets only: a control being destroyed is no longer its own
    // class, and the keeper never needs more of it.
    TCallPageKeeper(QWidget *panel, QWidget *picture, QWidget *label,
                    const std::vector<TVTButton *> &buttons, QSize pictureSize)
        : QObject(panel), FPanel(panel), FPicture(picture), FLabel(label), FSize(pictureSize)
    {
        panel->installEventFilter(this);
        for (TVTButton *button : buttons) {
            FButtons.emplace_back(button);
            button->installEventFilter(this);
        }
        // A new state line sizes the label anew.
        if (label)
            label->installEventFilter(this);
        Place();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        const bool sized = watched == FPanel || watched == FLabel.data();
        if ((sized && type == QEvent::Resize) ||
            (!sized && (type == QEvent::ShowToParent || type == QEvent::HideToParent)))
            Place();
        return false;
    }

private:
    void Place()
    {
        std::vector<QWidget *> shown;
        for (const QPointer<QWidget> &button : FButtons)
            if (button && !button->isHidden())
                shown.push_back(button);
        const TCallPagePlaces places = CallPagePlaces(FPanel->width(), FSize, int(shown.size()));
        if (FPicture)
            FPicture->setGeometry(places.Picture);
        if (FLabel)
            FLabel->move(places.Label.left() + (places.Label.width() - FLabel->width()) / 2,
                         places.Label.top());
        for (size_t i = 0; i < shown.size(); ++i)
            shown[i]->setGeometry(places.Buttons[i]);
    }

    QWidget *FPanel;
    QPointer<QWidget> FPicture;
    QPointer<QWidget> FLabel;
    std::vector<QPointer<QWidget>> FButtons;
    QSize FSize;
};

} // namespace

void KeepCallPageLaidOut(QWidget *panel, TVTImageBox *picture, TVTLabel *label,
                         std::vector<TVTButton *> buttons)
{
    QSize size;
    if (picture) {
        picture->SetShowFrame(false);
        const QImage shown = picture->Image().CurrentFrame();
        size = shown.deviceIndependentSize().toSize();
    }
    new TCallPageKeeper(panel, picture, label, buttons, size);
}
