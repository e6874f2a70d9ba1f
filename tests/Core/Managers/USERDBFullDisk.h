#pragma once
// A history file whose disk takes no more rows while the test says so, the
// engine standing in for the disk: while the sequence DISK_FULL is 1 every
// insert into MESSAGES fails, while it is 2 every commit of a transaction
// that wrote one does. Set up on a file no manager has open; switched through
// a connection of the test's own at any time. A sequence, which no
// transaction isolates: a transaction already open sees the switch at once,
// as it would a disk's.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace USERDBFullDisk
{

// Runs statements on the file through a connection of the test's own.
inline void OnFile(const QString &path, const QStringList &statements)
{
    const QString name = QStringLiteral("full-disk");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        for (const QString &sql : statements) {
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

inline void Install(const QString &path)
{
    OnFile(path, {"CREATE SEQUENCE DISK_FULL", "CREATE EXCEPTION E_FULL 'disk full'",
                  "CREATE TRIGGER T_FULL_INSERT FOR MESSAGES ACTIVE BEFORE INSERT AS BEGIN "
                  "RDB$SET_CONTEXT('USER_TRANSACTION', 'WROTE', '1'); "
                  "IF (GEN_ID(DISK_FULL, 0) = 1) THEN EXCEPTION E_FULL; END",
                  "CREATE TRIGGER T_FULL_COMMIT ACTIVE ON TRANSACTION COMMIT AS BEGIN "
                  "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'WROTE') = '1' AND "
                  "GEN_ID(DISK_FULL, 0) = 2) THEN EXCEPTION E_FULL; END"});
}

// "insert" or "commit" fail from now on; empty: the disk takes rows again.
inline void Failing(const QString &path, const QString &what)
{
    const int state = what == QStringLiteral("insert")   ? 1
                      : what == QStringLiteral("commit") ? 2
                                                         : 0;
    OnFile(path, {QStringLiteral("EXECUTE BLOCK AS DECLARE N BIGINT; BEGIN "
                                 "N = GEN_ID(DISK_FULL, %1 - GEN_ID(DISK_FULL, 0)); END")
                      .arg(state)});
}

// The lines of the failure report the history makes once per run.
inline constexpr const char *ReportText = "cannot store messages";

} // namespace USERDBFullDisk
