// The shell's prompts: only web pages open through the URL opener, and the
// console form writes each prompt as one line and answers at once, and the
// desktop form shows the not-available notice and warnings in the toolkit's
// message box, never naming an internal operation.
#include "ShellPrompts.h"

#include "DebugOutput.h"
#include "VTUI_Prompts.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{

TEST(ShellPrompts, OnlyHttpAndHttpsPagesAreWebUrls)
{
    const struct {
        const char *Url;
        bool Web;
    } rows[] = {
        {"http://localhost/register/", true},
        {"HTTPS://im.example.org/a?b=c", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"http://", false},
        {"", false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(IsWebUrl(QUrl(QString::fromLatin1(row.Url))), row.Web) << row.Url;
}

TEST(ShellPrompts, TheConsoleFormWritesOneLineAndAnswersAtOnce)
{
    const auto prompts = CreateConsolePrompts();
    DebugOutput::Capture capture;
    prompts->StartFailure(QStringLiteral(u"资源文件初始化失败！"));
    prompts->NotAvailable(QStringLiteral("OpenLoginForm"));
    prompts->Warning(QStringLiteral(u"帐号或密码错误！"));
    EXPECT_FALSE(prompts->OpenUrl(QUrl(QStringLiteral("http://localhost/"))));
    EXPECT_TRUE(prompts->ChooseFolder(nullptr, QStringLiteral("pick")).isEmpty());
    EXPECT_EQ(capture.Lines(), QStringList({QStringLiteral(u"prompt: 错误: 资源文件初始化失败！"),
                                            QStringLiteral("prompt: ") + QStringLiteral(u"提示: ") +
                                                NotAvailableText(),
                                            QStringLiteral(u"prompt: 提示: 帐号或密码错误！"),
                                            QStringLiteral("prompt: open http://localhost/"),
                                            QStringLiteral("prompt: pick")}));
}

// Records the message boxes asked for instead of showing them.
class TRecordingPrompts : public IPrompts
{
public:
    int VTMessageBox(const QString &text, int buttons, int icon) override
    {
        Boxes.append({text, buttons, icon});
        return mrOk;
    }
    int VTMessageBox(const QString &text, TColor, int buttons, int icon) override
    {
        return VTMessageBox(text, buttons, icon);
    }
    bool ShowInputBox(const QString &, const QString &, const QString &, QString &, int) override
    {
        return false;
    }
    struct TBox {
        QString Text;
        int Buttons, Icon;
    };
    QList<TBox> Boxes;
};

TEST(ShellPrompts, TheDesktopBoxesGoThroughTheToolkitsMessageBox)
{
    TRecordingPrompts recorder;
    IPrompts *const previous = SetPrompts(&recorder);
    const auto desktop = CreateDesktopPrompts();
    desktop->NotAvailable(QStringLiteral("OpenChatForm"));
    desktop->Warning(QStringLiteral(u"帐号或密码错误！"));
    SetPrompts(previous);
    ASSERT_EQ(recorder.Boxes.size(), 2);
    // A plain sentence: no operation, no Latin letters at all.
    EXPECT_EQ(recorder.Boxes[0].Text, NotAvailableText());
    EXPECT_FALSE(NotAvailableText().contains(QRegularExpression(QStringLiteral("[A-Za-z]"))));
    EXPECT_EQ(recorder.Boxes[0].Buttons, mbOk);
    // The warning sign widens the box past its text (the text starts right
    // of the sign).
    EXPECT_EQ(recorder.Boxes[1].Text, QStringLiteral(u"帐号或密码错误！"));
    EXPECT_EQ(recorder.Boxes[1].Buttons, mbOk);
    EXPECT_EQ(recorder.Boxes[1].Icon, miWarning);
}

} // namespace
