#pragma once
// The words in which the group windows and their discussion-group twins
// differ: captions, labels, messages, page keys and the scripted names.

#include <QString>

struct TGroupSideTexts {
    bool Room = false;
    // Creation.
    const char *AddFormName; // "frmAddGroup"
    QString AddCaption;
    QString AddNameLabel;
    QString AddIntroLabel;
    const char *AddNameEdit; // "edtGroupName"
    QString AddNameMissing;
    // Management.
    const char *MngFormPrefix; // "frmGroupMng_"
    QString MngCaption;
    QString InfoPage;
    QString SettingPage;
    QString IdLabel;
    const char *IdEdit;
    QString NameLabel;
    const char *NameEdit;
    QString IntroLabel;
    QString NoticeLabel;
    QString NoticeNote;
    QString MsgHeader;
    QString MngNameMissing;
    QString InfoKey;
    QString SettingKey;
    // Ownership.
    const char *OwnerFormPrefix; // "frmChangeGroupOwner_"
    QString OwnerCaption;
    QString OwnerWord; // "群": the label reads "将群"<name>"转让给:"
};

const TGroupSideTexts &GroupSide(bool room);

// The join choices of a group, in the order of their values 0, 1, 2.
const QString &JoinChoiceText(int value);

// The limits of the texts a group or a room keeps.
inline constexpr int MaxGroupName = 20;
inline constexpr int MaxGroupIntroduction = 120;
inline constexpr int MaxGroupNotice = 255;
