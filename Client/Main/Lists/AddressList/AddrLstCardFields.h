#pragma once
// The nineteen fields of an address-list card as the new-entry dialog and
// the entry window show them, under the two caption panels "基本资料" and
// "更多资料", and the checks both run before a card is sent: the name and
// the mobile number are required and each unique in the whole address book
// (trimmed, regardless of case; the window's own card left out).

#include "VTCore_AddressList.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QWidget;
class TVTBaseSkinForm;
class TVTComboBox;
class TVTEdit;
class TVTMemo;
class TVTPanel;

// The background of the two required edits (RGB 255, 223, 238).
inline constexpr unsigned RequiredFieldColor = 0xFFDFEE;

// Why a card is refused: the text shown and whether the mobile number's edit
// takes the focus (else the name's).
struct TAddrLstRefusal {
    QString Text;
    bool OnMobile = false;
    bool operator==(const TAddrLstRefusal &) const = default;
};

// The checks in order; taken(name or mobile, isMobile) says whether another
// card holds the text. None when the card may go.
std::optional<TAddrLstRefusal>
CheckAddrLstCard(const QString &name, const QString &mobile,
                 const std::function<bool(const QString &text, bool isMobile)> &taken);

class TAddrLstCardFields
{
public:
    // Builds the controls on form (client 499 x 486), their tab order top
    // to bottom.
    explicit TAddrLstCardFields(QWidget *form);

    TVTPanel *pnlGroupText1, *pnlGroupText2;
    TVTEdit *edtActualName, *edtMobile;
    TVTComboBox *cbSex;
    TVTMemo *mmDescription;

    // The edit of a text field; null for the name's sex and description.
    TVTEdit *Edit(QString TAddrLstCard::*field) const;
    // Every text trimmed; the sex the combo's index (0 unspecified, 1 male,
    // 2 female).
    TAddrLstCard Card() const;
    // Every field as stored; a sex other than 1 or 2 shows "请选择".
    void Load(const TAddrLstCard &card);
    // The checks against the address book (skipItemId: the card itself, or
    // one no card has); a refusal is shown and its edit focused.
    bool Check(TAddressListManager *list, qint32 skipItemId) const;

private:
    std::vector<std::pair<QString TAddrLstCard::*, TVTEdit *>> FEdits;
};

// Paints a caption panel: its caption, then a thin line in the theme colour
// from 10 pixels after it to 40 pixels before the panel's right edge.
void PaintAddrLstCaption(QPainter &graphics, const QWidget &panel, const QString &caption);

// The frame of the address list's windows: a single border with the system
// menu and the minimise button, no maximise button. Called before the
// client size is set.
void SetAddrLstFrame(TVTBaseSkinForm &form);
