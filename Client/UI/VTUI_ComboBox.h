#pragma once
// The skinned drop-down selector (unit VTUI_Edits): a framed field with an
// editable inner edit (or drawn text when not editable) and a drop-down
// button that shows the popup list, or an owner's own popup. The button
// toggles: a press on it while the own list is open closes the list and the
// click does not reopen it. OnChange fires once per real text change.

#include "VTUI_ButtonClick.h"
#include "VTUI_CustomControl.h"
#include "VTUI_Edits.h"
#include "VTUI_PopupList.h"
#include "VTUI_StylePicture.h"

#include <QPointer>
#include <QStringList>

class TVTComboBox;

// (sender, graphics, text rectangle): draws the text of a non-editable combo.
using TCustomDrawTextEvent =
    std::function<void(QObject *sender, QPainter &graphics, const QRect &rect)>;

class TVTComboBoxEdit : public TVTEdit
{
public:
    explicit TVTComboBoxEdit(TVTComboBox *comboBox);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    friend class TVTComboBox;
    TVTComboBox *FComboBox; // cleared when the combo goes first
};

class TVTComboBox : public TVTCustomControl
{
public:
    explicit TVTComboBox(QWidget *parent = nullptr);
    ~TVTComboBox() override;

    static constexpr int ButtonWidth = 22;

    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor value);
    TColor BorderActiveColor() const { return FBorderActiveColor; }
    void SetBorderActiveColor(TColor value);
    TColor HighLightColor() const { return FHighLightColor; }
    void SetHighLightColor(TColor value);
    bool BorderEanbled() const { return FBorderEanbled; }
    void SetBorderEanbled(bool value);
    const QString &StyleName() const { return FStyleName; }
    void SetStyleName(const QString &value);
    bool EditMode() const { return FEditMode; }
    void SetEditMode(bool value);
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int value) { FDropDownCount = value; }
    const QStringList &Items() const { return FItems; }
    void SetItems(const QStringList &value);
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int value);
    QString InputHint() const { return FEdit->InputHint(); }
    void SetInputHint(const QString &value) { FEdit->SetInputHint(value); }
    QString Text() const { return FEdit->Text(); }
    void SetText(const QString &value);

    // An owner's popup standing in for the list: the button looks pressed
    // while one is set; the owner clears it when its popup goes away.
    QWidget *OuterPopupList() const { return FOuterPopupList; }
    void SetOuterPopupList(QWidget *list);

    TVTComboBoxEdit *Edit() const { return FEdit; }
    TfrmPopupList *PopupList() const { return FPopupList; }
    bool ButtonHover() const { return FButtonHover; }
    bool ButtonPressed() const { return FButtonPressed; }
    // The button is drawn pressed (pressed, own list open or outer list set).
    bool ButtonDown() const;

    // The client point lies on the drop-down button.
    bool HitButton(int x, int y) const;
    void DoChange();
    // Opens the drop-down: OnDropDown when assigned, else a new own list.
    virtual void OnButtonClick();
    virtual void LoadResources();

    TEditNotifyEvent OnClick;
    TEditNotifyEvent OnDropDown;
    TEditNotifyEvent OnChange;
    TSelectedItemEvent OnSelectedItem;
    TCustomDrawTextEvent OnCustomDrawText;
    TCustomDrawItemEvent OnCustomDrawItem;

protected:
    void CustomPaint(QPainter &graphics, const QRect &rect) override;
    void DrawButton(QPainter &graphics, const TBitmapPtr &picture, const QRect &rect);

    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    friend class TVTComboBoxEdit;

    void CloseOwnList();
    void FocusLeft();
    void PlaceEdit();
    void Click(const QPoint &pos);
    void OnPopupListDestroy();
    void OnPopupListSelectedItem(QObject *sender, int &index);

    TColor FBorderColor = DefaultBorderColor;
    TColor FBorderActiveColor = DefaultBorderActiveColor;
    TColor FHighLightColor = DefaultHighLightColor;
    bool FBorderEanbled = true;
    QString FStyleName = QStringLiteral("0");
    TVTComboBoxEdit *FEdit;
    QMargins FEditMargins{4, 3, 26, 3};
    bool FEditMode = true;
    bool FButtonHover = false;
    bool FButtonPressed = false;
    // The press that began this click found the own list open: the click
    // closes it and opens nothing.
    bool FPressClosedList = false;
    TStylePicture FHoverImage;
    TStylePicture FDownImage;
    TStylePicture FArrowImage;
    QPointer<TfrmPopupList> FPopupList;
    QPointer<QWidget> FOuterPopupList;
    int FDropDownCount = 10;
    QStringList FItems;
    int FItemIndex = -1;
    TClickTracker FClicks;
};
