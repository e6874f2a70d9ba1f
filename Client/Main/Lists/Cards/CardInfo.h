#pragma once
// What the hover cards show, read from the session's records each time they
// are asked (a card keeps only the kind and id of what it shows, so a record
// replaced by a push or a new login is never touched after it goes).

#include <QString>
#include <memory>

class QImage;
class TClientSession;

// The fields of a person a card shows, copied from the record when asked.
struct TCardPersonFields {
    QString LocalPhotoFile;
    int Sex = 0;
    int UserType = 0;
    QString DisplayName, DepartName, JobTitle, Telephone, Mobile;
};

// The photo rule: the file when it exists, else "DefaultPhotos\women.png" for
// sex 2 and "DefaultPhotos\man.png" for any other.
std::shared_ptr<const QImage> CardPhoto(const QString &localPhotoFile, int sex);

// The contact card's data source: one adapter per kind of person, each
// reading its record afresh for every answer.
class TBaseCardInfo
{
public:
    explicit TBaseCardInfo(const TClientSession &session) : FSession(session) {}
    virtual ~TBaseCardInfo() = default;
    qint32 GetUserId() const { return FUserId; }
    // The downloaded photo, else the default one of the person's sex.
    std::shared_ptr<const QImage> GetPhoto() const;
    QString GetDisplayName() const { return Fields().DisplayName; }
    QString GetSubTitle() const { return QString(); }
    bool GetShowPhoto() const { return true; }
    bool GetShowName() const { return true; }
    bool GetShowSubTitle() const { return true; }
    QString GetDepartName() const { return Fields().DepartName; }
    QString GetJobTitle() const { return Fields().JobTitle; }
    QString GetTelephone() const { return Fields().Telephone; }
    QString GetMobile() const { return Fields().Mobile; }
    // The detail lines are for users of type 1 only.
    bool GetShowMobile() const { return Fields().UserType == 1; }
    bool GetShowDepartName() const { return Fields().UserType == 1; }
    bool GetShowJobTitle() const { return Fields().UserType == 1; }
    bool GetShowTelephone() const { return Fields().UserType == 1; }

protected:
    // Empty fields when the record is gone.
    virtual TCardPersonFields Fields() const = 0;

    const TClientSession &FSession;
    qint32 FUserId = 0;
};

// A contact, an organisation node or a group member: the person as the
// session knows them now.
class TOtherUserCardInfo : public TBaseCardInfo
{
public:
    using TBaseCardInfo::TBaseCardInfo;
    void SetUser(qint32 userId) { FUserId = userId; }

protected:
    TCardPersonFields Fields() const override;
};

class TContactCardInfo : public TOtherUserCardInfo
{
public:
    using TOtherUserCardInfo::TOtherUserCardInfo;
};

class TDepartNodeCardInfo : public TOtherUserCardInfo
{
public:
    using TOtherUserCardInfo::TOtherUserCardInfo;
};

class TGroupMemberCardInfo : public TOtherUserCardInfo
{
public:
    using TOtherUserCardInfo::TOtherUserCardInfo;
    void SetMember(qint32 userId) { SetUser(userId); }
};

// The logged-in user.
class TUserCardInfo : public TBaseCardInfo
{
public:
    using TBaseCardInfo::TBaseCardInfo;
    void SetUser();

protected:
    TCardPersonFields Fields() const override;
};

// The group card's data source.
class TGroupCardInfo
{
public:
    explicit TGroupCardInfo(const TClientSession &session) : FSession(session) {}
    void SetGroup(qint32 groupId) { FGroupId = groupId; }
    qint32 GetGroupId() const { return FGroupId; }
    bool GetShowName() const { return true; }
    bool GetShowIntroduction() const { return true; }
    // "Sales(1024)".
    QString GetDisplayName() const;
    QString GetIntroduction() const;

private:
    const TClientSession &FSession;
    qint32 FGroupId = 0;
};
