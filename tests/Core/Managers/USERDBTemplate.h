#pragma once
// A suite whose tests each start from a copy of one history file: making a
// file takes most of a test's time, so the manager makes one for the whole
// suite (its template folder beside it) and each test copies that.

#include "VTCore_USERDB.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class USERDBTemplateSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Template = new QTemporaryDir;
        USERDBSettings.TemplateFolder = Template->path() + QStringLiteral("/template/");
        TUSERDBManager manager;
        manager.InitWhenLoginSuccess(Template->path() + u'/');
    }
    static void TearDownTestSuite()
    {
        delete Template;
        Template = nullptr;
        USERDBSettings.TemplateFolder.clear();
    }

    // A copy of the suite's file at path; false when it could not be made.
    static bool CopyTemplate(const QString &path)
    {
        return QFile::copy(Template->path() + QStringLiteral("/USERDB.FDB"), path);
    }

private:
    static inline QTemporaryDir *Template = nullptr;
};
