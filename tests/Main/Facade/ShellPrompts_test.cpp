// The shell's prompts: only web pages open through the URL opener, and the
// console form writes each prompt as one line and answers at once, and the
// desktop form shows the not-available notice in the toolkit's message box.
#include "ShellPrompts.h"

#include "DebugOutput.h"
#include "VTUI_Prompts.h"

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
    EXPECT_FALSE(prompts->OpenUrl(QUrl(QStringLiteral("http://localhost/"))));
    EXPECT_TRUE(prompts->ChooseFolder(nullptr, QStringLiteral("pick")).isEmpty());
    EXPECT_EQ(capture.Lines(), QStringList({QStringLiteral(u"prompt: 错误: 资源文件初始化失败！"),
                                            QStringLiteral("prompt: ") + QStringLiteral(u"提示: ") +
                                                NotAvailableText(QStringLiteral("OpenLoginForm")),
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

TEST(ShellPrompts, TheDesktopNoticeGoesThroughTheToolkitsMessageBox)
{
    TRecordingPrompts recorder;
    IPrompts *const previous = SetPrompts(&recorder);
    CreateDesktopPrompts()->NotAvailable(QStringLiteral("OpenChatForm"));
    SetPrompts(previous);
    ASSERT_EQ(recorder.Boxes.size(), 1);
    EXPECT_EQ(recorder.Boxes[0].Text, NotAvailableText(QStringLiteral("OpenChatForm")));
    EXPECT_EQ(recorder.Boxes[0].Buttons, mbOk);
}

} // namespace
