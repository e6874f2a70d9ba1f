#pragma once
// A look at a history file from a connection of its own, as another program
// would see it: only what is committed.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

// The integer in the first column of sql's first row; -1 when there is none.
inline int SideQueryInt(const QString &path, const QString &sql)
{
    int value = -1;
    const QString name = QStringLiteral("side");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery query(db);
        if (query.exec(sql) && query.next())
            value = query.value(0).toInt();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}
