#include "VTCore_SessionState.h"

bool TSessionState::BlackListedBy(qint32 userId) const
{
    return FBlackListedBy.contains(QString::number(userId));
}

void TSessionState::AddBlackListedBy(const QString &userId)
{
    if (!FBlackListedBy.contains(userId))
        FBlackListedBy.append(userId);
}

void TSessionState::CountBackup(TBackupCounter counter, qint32 recordCount)
{
    qint32 &count = FBackupCounts[size_t(counter)];
    ++count;
    if (count == recordCount)
        count = 0;
}
