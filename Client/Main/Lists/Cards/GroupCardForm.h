#pragma once
// The group card: a group's picture, name and introduction beside the main
// window. One card for the program, made on first use.

#include "CardInfo.h"
#include "CardWindow.h"

int GroupCardLeft(const QRect &host);

class TfrmGroupCard : public TCardWindow
{
public:
    static constexpr QSize CardSize{280, 150};

    TfrmGroupCard(TClientSession &session, const TCardSeams &seams = DefaultCardSeams());

    void ShowGroup(const QRect &host, qint32 groupId, const QRect &source);
    const TGroupCardInfo &Info() const { return FInfo; }
    TGDIText *NameText() const { return FName; }
    TGDIText *IntroductionText() const { return FIntroduction; }

private:
    void FillCard();

    TGroupCardInfo FInfo;
    TGDIText *FName, *FIntroduction;
};

TfrmGroupCard *GroupCard();
void ShowGroupCard(TClientSession &session, const QRect &host, qint32 groupId, const QRect &source);
void HideGroupCard(bool now);
void FreeGroupCard();
