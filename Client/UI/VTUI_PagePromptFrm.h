#pragma once
// Unit VTUI_PagePromptFrm: the small modal prompt behind every history
// pager's "跳转" link. The caller gives the page it shows and the number of
// pages; the user picks or types a number; the caller reads it back and
// decides what to load (the prompt never checks the range). Callers go
// through Prompts().
//
// Object names: frmPagePrompt, lblTitle, cbPage, btnOK, btnCancel.

#include "VTUI_ModalForm.h"

class TVTButton;
class TVTComboBox;
class TVTLabel;

class TfrmPagePrompt : public TVTModalToolForm
{
public:
    // owner: the window the prompt is centred on (not its parent); may be
    // null.
    explicit TfrmPagePrompt(QWidget *owner = nullptr);

    // In: the page shown now; out: the page chosen (unchanged when the entry
    // is not a whole number or the prompt is cancelled).
    int Page = 1;
    // The box offers 1 .. PageCount.
    int PageCount = 0;

    // The longest entry the box takes: any page number fits, a flood of
    // text does not.
    static constexpr int MaxEntryLength = 16;

    TVTLabel *TitleLabel() const { return FTitle; }
    TVTComboBox *PageBox() const { return FPageBox; }
    TVTButton *OkButton() const { return FOk; }
    TVTButton *CancelButton() const { return FCancel; }

    // What a show does: the numbers are listed on the first show only, the
    // box shows Page on every show, selected so typing replaces it.
    void Prepare();
    // "确定": Page takes the trimmed entry when it is a whole number.
    void Accept();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *FOwner;
    TVTLabel *FTitle;
    TVTComboBox *FPageBox;
    TVTButton *FOk;
    TVTButton *FCancel;
    bool FFilled = false;
};

// The entry as a page: the trimmed text when it is a whole number, else
// page unchanged.
int PagePromptEntry(const QString &text, int page);

// Shows the prompt modally over owner: true and page = the chosen number
// on OK; false and page unchanged on cancel, close or a failure (reported).
bool ShowPagePrompt(QWidget *owner, int &page, int pageCount);
