#pragma once
// The left column of the join wizard and the join answer window: the
// group's picture, its name (a link to its profile) and number, and on the
// wizard its owner (a link to his profile) and introduction. A click on
// the picture or the name opens the group profile.

#include <QObject>

class QWidget;
class TVTImageBox;
class TVTLabel;
class TVTLinkLabel;

class TGroupSideColumn : public QObject
{
public:
    // Places the controls on form; groupId and ownerId are read at each
    // click. withOwner adds the owner and introduction lines.
    TGroupSideColumn(QWidget *form, const qint32 &groupId, const qint32 &ownerId, bool withOwner);

    // Fills the column; ownerName empty when nobody knows the owner.
    void Fill(const QString &name, qint32 groupId, const QString &ownerName,
              const QString &introduction);
    void Clear();

    TVTImageBox *imgboxGroup;
    TVTLinkLabel *lblGroupName;
    TVTLabel *lblGroupId;
    TVTLinkLabel *lblOwner = nullptr;
    TVTLabel *lblIntroduction = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OpenGroup();

    const qint32 &FGroupId;
    const qint32 &FOwnerId;
};

// One line of a text for a one-line label: line breaks become spaces.
QString OneLineText(QString text);
// The plain text of a hint that shows text as it stands (markup included),
// on one line and cut when long.
QString PlainHint(const QString &text);
