#pragma once
// What the hover cards show, read from the session's records each time they
// are asked (a card keeps only the kind and id of what it shows, so a record
// replaced by a push or a new login is never touched after it goes).

#include <QString>
#include <functional>
#include <memory>

class QImage;
class TClientSession;
class TCurrentUser;
class TGroup;
class TOtherUser;

// Where the cards read records: the session's look-ups, or a test's.
struct TCardSources {
    std::function<std::shared_ptr<TOtherUser>(qint32 userId)> FindUser;
    std::function<const TCurrentUser *()> Me;
    std::function<std::shared_ptr<TGroup>(qint32 groupId)> FindGroup;
};
TCardSources SessionCardSources(TClientSession &session);

// The contact card's data source: one adapter per kind of person.
class TBaseCardInfo
{
public:
    virtual ~TBaseCardInfo() = default;
    virtual qint32 GetUserId() const = 0;
    // The downloaded photo, else the default one of the person's sex.
    virtual std::shared_ptr<const QImage> GetPhoto() const = 0;
    virtual QString GetDisplayName() const = 0;
    virtual QString GetSubTitle() const { return QString(); }
    virtual bool GetShowPhoto() const { return true; }
    virtual bool GetShowName() const { return true; }
    virtual bool GetShowSubTitle() const { return true; }
    virtual QString GetDepartName() const = 0;
    virtual QString GetJobTitle() const = 0;
    virtual QString GetTelephone() const = 0;
    virtual QString GetMobile() const = 0;
    // The detail lines are for users of type 1 only.
    virtual bool GetShowMobile() const { return UserType() == 1; }
    virtual bool GetShowDepartName() const { return UserType() == 1; }
    virtual bool GetShowJobTitle() const { return UserType() == 1; }
    virtual bool GetShowTelephone() const { return UserType() == 1; }

protected:
    virtual int UserType() const = 0;
};

// The photo rule: the file when it exists, else "DefaultPhotos\women.png" for
// sex 2 and "DefaultPhotos\man.png" for any other.
std::shared_ptr<const QImage> CardPhoto(const QString &localPhotoFile, int sex);

// A contact, an organisation node or a group member: the person as the
// session knows them now.
class TOtherUserCardInfo : public TBaseCardInfo
{
public:
    explicit TOtherUserCardInfo(TCardSources sources) : FSources(std::move(sources)) {}
    void SetUser(qint32 userId) { FUserId = userId; }
    qint32 GetUserId() const override { return FUserId; }
    std::shared_ptr<const QImage> GetPhoto() const override;
    QString GetDisplayName() const override;
    QString GetDepartName() const override;
    QString GetJobTitle() const override;
    QString GetTelephone() const override;
    QString GetMobile() const override;

protected:
    int UserType() const override;

private:
    std::shared_ptr<TOtherUser> Record() const;

    TCardSources FSources;
    qint32 FUserId = 0;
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
    explicit TUserCardInfo(TCardSources sources) : FSources(std::move(sources)) {}
    void SetUser();
    qint32 GetUserId() const override { return FUserId; }
    std::shared_ptr<const QImage> GetPhoto() const override;
    QString GetDisplayName() const override;
    QString GetDepartName() const override;
    QString GetJobTitle() const override;
    QString GetTelephone() const override;
    QString GetMobile() const override;

protected:
    int UserType() const override;

private:
    const TCurrentUser *Me() const;

    TCardSources FSources;
    qint32 FUserId = 0;
};

// The group card's data source.
class TGroupCardInfo
{
public:
    explicit TGroupCardInfo(TCardSources sources) : FSources(std::move(sources)) {}
    void SetGroup(qint32 groupId) { FGroupId = groupId; }
    qint32 GetGroupId() const { return FGroupId; }
    bool GetShowName() const { return true; }
    bool GetShowIntroduction() const { return true; }
    // "Sales(1024)".
    QString GetDisplayName() const;
    QString GetIntroduction() const;

private:
    TCardSources FSources;
    qint32 FGroupId = 0;
};
