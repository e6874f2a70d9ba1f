#pragma once
// A history file whose disk takes no more rows while the test says so, the
// engine standing in for the disk: while DISK_FULL holds 'insert' every
// insert into MESSAGES fails, while it holds 'commit' every commit of a
// transaction that wrote one does. Set up on a file no manager has open;
// switched through a connection of the test's own at any time.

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
    OnFile(path,
           {"CREATE TABLE DISK_FULL (FAILING VARCHAR(10))", "CREATE EXCEPTION E_FULL 'disk full'",
            "CREATE TRIGGER T_FULL_INSERT FOR MESSAGES ACTIVE BEFORE INSERT AS BEGIN "
            "RDB$SET_CONTEXT('USER_TRANSACTION', 'WROTE', '1'); "
            "IF (EXISTS(SELECT 1 FROM DISK_FULL WHERE FAILING = 'insert')) THEN "
            "EXCEPTION E_FULL; END",
            "CREATE TRIGGER T_FULL_COMMIT ACTIVE ON TRANSACTION COMMIT AS BEGIN "
            "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'WROTE') = '1' AND "
            "EXISTS(SELECT 1 FROM DISK_FULL WHERE FAILING = 'commit')) THEN "
            "EXCEPTION E_FULL; END"});
}

// "insert" or "commit" fail from now on; empty: the disk takes rows again.
inline void Failing(const QString &path, const QString &what)
{
    OnFile(path,
           {what.isEmpty() ? QStringLiteral("DELETE FROM DISK_FULL")
                           : QStringLiteral("INSERT INTO DISK_FULL VALUES ('%1')").arg(what)});
}

// The lines of the failure report the history makes once per run.
inline constexpr const char *ReportText = "cannot store messages";

} // namespace USERDBFullDisk
