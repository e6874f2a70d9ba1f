// The message box and input box: layouts as pure functions, the results of
// the real boxes (closed from a timer inside their modal loop), and the
// prompts seam that every caller goes through.

#include "FormTestSupport.h"
#include "KeyboardKeys.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Edits.h"
#include "VTUI_InputBox.h"
#include "VTUI_MessageBox.h"
#include "VTUI_Prompts.h"

#include <QTimer>

using namespace FormTest;

namespace
{

// Acts on the shown form of type T from inside its modal loop (the timer
// runs again until the form is up, and with keyboard set until it has the
// keyboard).
template <typename T>
void WhenShown(std::function<void(T &)> act, bool keyboard = false, int tries = 10000)
{
    QTimer::singleShot(0, [act, keyboard, tries] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = dynamic_cast<T *>(w);
                form && form->isVisible() &&
                (!keyboard || QGuiApplication::focusWindow() == form->windowHandle())) {
                act(*form);
                return;
            }
        if (tries > 0)
            WhenShown<T>(act, keyboard, tries - 1);
        else
            ADD_FAILURE() << "no box shown";
    });
}

} // namespace

TEST(MessageBoxLayout, SizesFollowTheText)
{
    struct Row {
        QSize Text;
        int Buttons, Icon;
        QSize Client;
        std::vector<int> ButtonLefts;
    };
    const Row rows[] = {
        {{120, 16}, mbOk, miWarning, {320, 150}, {240}},
        {{120, 16}, mbOk, miNone, {280, 150}, {200}},
        {{300, 16}, mbYesNo, miQuestion, {420, 150}, {265, 340}},
        {{199, 59}, mbOkCancel, miNone, {280, 150}, {125, 200}},
        {{200, 60}, mbOkCancel, miOk, {320, 150}, {165, 240}},
        {{250, 100}, 5, miWarning, {370, 190}, {}},
    };
    for (const Row &row : rows) {
        const TMessageBoxLayout layout = MessageBoxLayout(row.Text, row.Buttons, row.Icon, 25);
        EXPECT_EQ(layout.Client, row.Client) << row.Text.width() << "x" << row.Text.height();
        EXPECT_EQ(layout.IconVisible, row.Icon != miNone);
        EXPECT_EQ(layout.Icon, QRect(40, 55, 40, 40));
        EXPECT_EQ(layout.Label, QPoint(86, 65));
        ASSERT_EQ(layout.Buttons.size(), row.ButtonLefts.size());
        for (std::size_t i = 0; i < layout.Buttons.size(); ++i)
            EXPECT_EQ(layout.Buttons[i],
                      QRect(row.ButtonLefts[i], row.Client.height() - 32, 70, 22));
    }
    EXPECT_EQ(MessageBoxResults(mbOk), std::vector<int>{mrOk});
    EXPECT_EQ(MessageBoxResults(mbOkCancel), (std::vector<int>{mrOk, mrCancel}));
    EXPECT_EQ(MessageBoxResults(mbYesNo), (std::vector<int>{mrYes, mrNo}));
}

TEST(InputBoxLayout, ShortValuesGetTheNarrowEdit)
{
    struct Row {
        int MaxLength, Edit;
    };
    for (const Row row :
         {Row{12, 200}, Row{25, 200}, Row{26, 300}, Row{500, 300}, Row{0, 300}, Row{-1, 300}}) {
        const TInputBoxLayout layout = InputBoxLayout(row.MaxLength);
        EXPECT_EQ(layout.Form, QSize(row.Edit + 80, 150)) << row.MaxLength;
        EXPECT_EQ(layout.Edit, QRect(40, 70, row.Edit, 22)) << row.MaxLength;
        EXPECT_EQ(layout.Ok, QRect(row.Edit + 80 - 155, 118, 70, 22));
        EXPECT_EQ(layout.Cancel, QRect(row.Edit + 80 - 80, 118, 70, 22));
    }
}

class BoxTest : public SkinTest
{
};

TEST_F(BoxTest, MessageBoxAnswersWithTheButtonsResultAndCancelOnClose)
{
    struct Row {
        int Buttons;
        int Press; // button index, -1: the close button
        int Result;
    };
    const Row rows[] = {{mbYesNo, 0, mrYes},
                        {mbYesNo, 1, mrNo},
                        {mbYesNo, -1, mrCancel},
                        {mbOk, 0, mrOk},
                        {mbOkCancel, 1, mrCancel}};
    for (const Row &row : rows) {
        QStringList captions;
        WhenShown<TfrmMessageBox>([&](TfrmMessageBox &box) {
            for (TVTButton *b : box.Buttons())
                captions << b->Caption();
            EXPECT_EQ(box.size(), box.Layout().Client);
            EXPECT_EQ(box.Label()->Caption(), QStringLiteral("删除<b>好友</b>？"));
            if (row.Press < 0)
                box.close();
            else
                box.Buttons()[row.Press]->Click();
        });
        EXPECT_EQ(VTMessageBox(QStringLiteral("删除<b>好友</b>？"), row.Buttons, miQuestion),
                  row.Result);
        if (row.Buttons == mbYesNo) {
            EXPECT_EQ(captions, (QStringList{QStringLiteral("是"), QStringLiteral("否")}));
        }
    }
}

TEST_F(BoxTest, EnterGivesTheFirstAnswerAndEscapeCloses)
{
    struct Row {
        int Buttons;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        int Result;
    };
    const Row rows[] = {{mbYesNo, Qt::Key_Return, Qt::NoModifier, mrYes},
                        {mbOkCancel, Qt::Key_Enter, Qt::KeypadModifier, mrOk},
                        {mbOk, Qt::Key_Return, Qt::NoModifier, mrOk},
                        {mbYesNo, Qt::Key_Escape, Qt::NoModifier, mrCancel}};
    for (const Row &row : rows) {
        WhenShown<TfrmMessageBox>(
            [&](TfrmMessageBox &) { KeyboardKeys::Press(row.Key, row.Modifiers); }, true);
        EXPECT_EQ(VTMessageBox(QStringLiteral("删除好友？"), row.Buttons, miQuestion), row.Result)
            << row.Key;
    }
}

TEST_F(BoxTest, ColourOverloadColoursTheForm)
{
    WhenShown<TfrmMessageBox>([](TfrmMessageBox &box) {
        EXPECT_EQ(box.Color(), 0xFF8000);
        EXPECT_EQ(box.Buttons().size(), 1u);
        box.Buttons()[0]->Click();
    });
    EXPECT_EQ(VTMessageBox(QStringLiteral("x"), 0xFF8000, mbOk, miWarning), mrOk);
}

TEST_F(BoxTest, InputBoxReturnsTheTypedTextOnlyOnOk)
{
    const QString def = QStringLiteral("默认");
    for (const bool ok : {true, false}) {
        WhenShown<TfrmInputBox>([&](TfrmInputBox &box) {
            EXPECT_EQ(box.windowTitle(), QStringLiteral("改名"));
            EXPECT_EQ(box.Label()->Caption(), QStringLiteral("新名称："));
            EXPECT_EQ(box.Edit()->Text(), def);
            EXPECT_EQ(box.Edit()->maxLength(), 12);
            EXPECT_EQ(box.width(), 280);
            box.Edit()->SetText(QStringLiteral("typed"));
            (ok ? box.OkButton() : box.CancelButton())->Click();
        });
        QString value = QStringLiteral("stale");
        EXPECT_EQ(ShowInputBox(QStringLiteral("改名"), QStringLiteral("新名称："), def, value, 12),
                  ok);
        EXPECT_EQ(value, ok ? QStringLiteral("typed") : def);
    }
    // Any length without a limit; closing is a cancel.
    WhenShown<TfrmInputBox>([](TfrmInputBox &box) {
        EXPECT_EQ(box.Edit()->maxLength(), 32767);
        EXPECT_EQ(box.width(), 380);
        box.close();
    });
    QString value;
    EXPECT_FALSE(ShowInputBox(QStringLiteral("c"), QStringLiteral("p"), def, value, 0));
    EXPECT_EQ(value, def);
}

namespace
{

class ScriptedPrompts : public IPrompts
{
public:
    int VTMessageBox(const QString &text, int buttons, int icon) override
    {
        Asked << QStringLiteral("%1/%2/%3").arg(text).arg(buttons).arg(icon);
        return mrYes;
    }
    int VTMessageBox(const QString &text, TColor, int buttons, int icon) override
    {
        return VTMessageBox(text, buttons, icon);
    }
    bool ShowInputBox(const QString &, const QString &, const QString &, QString &value,
                      int) override
    {
        value = QStringLiteral("answer");
        return true;
    }
    QStringList Asked;
};

} // namespace

TEST(Prompts, AnInstalledFakeAnswersAndNullRestoresTheSkinnedBoxes)
{
    IPrompts &skinned = Prompts();
    EXPECT_NE(dynamic_cast<TSkinPrompts *>(&skinned), nullptr);
    ScriptedPrompts fake;
    EXPECT_EQ(SetPrompts(&fake), &skinned);
    EXPECT_EQ(Prompts().VTMessageBox(QStringLiteral("q"), mbYesNo, miQuestion), mrYes);
    QString value;
    EXPECT_TRUE(Prompts().ShowInputBox({}, {}, {}, value, 0));
    EXPECT_EQ(value, QStringLiteral("answer"));
    EXPECT_EQ(fake.Asked, QStringList{QStringLiteral("q/2/3")});
    EXPECT_EQ(SetPrompts(nullptr), &fake);
    EXPECT_EQ(&Prompts(), &skinned);
}
