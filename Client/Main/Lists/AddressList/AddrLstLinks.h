#pragma once
// What the address-list windows use of the rest of the program, and where
// they find the address book.

#include <QString>
#include <functional>
#include <optional>

class IDialogWizard;
class IRowMenus;
class TAddressListManager;
class TClientSession;
struct TAddrLstCard;

struct TAddrLstLinks {
    // SMS windows; none: nothing opens.
    IDialogWizard *Wizard = nullptr;
    // The data module's row menus, when it exists.
    std::function<IRowMenus *()> Menus;
    // The category picker, preset with a category (-1: none): the chosen
    // one, or nothing when cancelled; unset: the modal dialog.
    std::function<std::optional<qint32>(qint32 currentCategoryId)> SelectCategory;
    // The new-entry dialog: the card typed, or nothing; unset: the modal
    // dialog.
    std::function<std::optional<TAddrLstCard>()> AddItem;
};
