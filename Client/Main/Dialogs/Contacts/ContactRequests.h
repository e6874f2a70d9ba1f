#pragma once
// The contact dialogs' requests, sent through the session's managers. Each
// returns true when it was queued: the user is logged in and the session
// has the manager.

#include "UserSearchRequest.h"

#include <QString>

class TClientSession;

bool RequestUserSearch(TClientSession &session, const TUserSearchRequest &request);
bool RequestGroupSearch(TClientSession &session, const TGroupSearchRequest &request);
bool RequestUserJoinSetting(TClientSession &session, qint32 userId);
bool RequestJoinValidation(TClientSession &session, qint32 userId, qint16 joinSetting,
                           const QString &question, const QString &answer);
bool SendContactJoinRequest(TClientSession &session, qint32 userId, const QString &content);
bool SendContactJoinResponse(TClientSession &session, qint32 userId, const QString &content,
                             qint16 agree);
// Adds the user into the contact group and, once that is queued, agrees to
// him (a user who accepts anyone adds back on an unsolicited "agree").
bool AddContactAndAgree(TClientSession &session, qint32 contactGroupId, qint32 userId,
                        const QString &remark);
// Take the user's join item out of the message box.
void DropJoinRequestItem(TClientSession &session, qint32 userId);
void DropJoinResponseItem(TClientSession &session, qint32 userId);

// Whether the own user is found by id only (the search says so).
bool OwnOnlyFoundById(const TClientSession &session);

// Shown when a request could not be sent (logged out): the text the shell
// gives a lost connection.
inline const QString NotSentText = QStringLiteral(u"连接服务器失败，请重新登录。");
