#pragma once
// What the emotion tests share: a user folder of their own, pictures written
// into it, and prompts that answer at once and record what was asked.

#include "ClientSession.h"
#include "CustomEmotions.h"
#include "TestFiles.h"
#include "VTUI_Prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class TScriptedPrompts : public IPrompts
{
public:
    TScriptedPrompts() : FPrevious(SetPrompts(this)) {}
    ~TScriptedPrompts() override { SetPrompts(FPrevious); }
    TScriptedPrompts(const TScriptedPrompts &) = delete;
    TScriptedPrompts &operator=(const TScriptedPrompts &) = delete;

    QStringList Messages;      // the texts of the message boxes, in order
    QStringList InputAnswers;  // taken one per input box; none left = cancelled
    QList<int> InputMaxLength; // what each input box allowed

    int VTMessageBox(const QString &text, int, int) override
    {
        Messages.append(text);
        return mrOk;
    }
    int VTMessageBox(const QString &text, TColor, int buttons, int icon) override
    {
        return VTMessageBox(text, buttons, icon);
    }
    bool ShowInputBox(const QString &, const QString &, const QString &defaultValue, QString &value,
                      int maxLength) override
    {
        InputMaxLength.append(maxLength);
        value = defaultValue;
        if (InputAnswers.isEmpty())
            return false;
        value = InputAnswers.takeFirst();
        return true;
    }

private:
    IPrompts *FPrevious;
};

class EmotionFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        Root = FDir.path() + QStringLiteral("/");
        Session.SetUserRoot(Root);
    }

    // A small picture of colour rgb at Root + name.
    QString Picture(const QString &name, QRgb rgb = qRgb(200, 40, 40), QSize size = {20, 16})
    {
        const QString path = Root + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(size, QImage::Format_RGB32);
        image.fill(rgb);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // A copy in the user's picture folder.
    QString Copy(const QString &name, QRgb rgb = qRgb(40, 160, 40))
    {
        return Picture(QStringLiteral("CustomEmotions/") + name, rgb);
    }
    void WriteDefinition(const QString &xml)
    {
        QByteArray bytes("\xFF\xFE", 2);
        bytes += QByteArray(reinterpret_cast<const char *>(xml.utf16()), xml.size() * 2);
        TestFiles::WriteFile(CustomEmotions::DefinitionFile(Root), bytes);
    }
    void Write(const TEmotionGroups &groups) { CustomEmotions::Write(Root, groups); }
    // Groups of name and count pictures each, copies made.
    TEmotionGroups MakeGroups(const QList<QPair<QString, int>> &groups)
    {
        TEmotionGroups result;
        int n = 0;
        for (const auto &[name, count] : groups) {
            TEmotionGroup group{name, {}};
            for (int i = 0; i < count; ++i)
                group.Images.push_back(
                    CustomEmotions::MakeImage(Copy(QStringLiteral("p%1.png").arg(n++))));
            result.push_back(std::move(group));
        }
        return result;
    }

    QTemporaryDir FDir;
    QString Root;
    // The emotion windows need only the user's folder, which the empty session keeps.
    TClientSession Session;
    TScriptedPrompts Prompts;
};
