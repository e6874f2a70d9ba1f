// No window is freed under code of its own that waits in a nested loop. A
// window's code (a slot, as a click runs it) opens the real loop of each
// kind: the message box, a question, the input box, a skinned modal form,
// the file chooser and the colour chooser. From inside that loop a road
// frees the window: the facade's close-all of a log-out (from a click) and
// of a forced log-off (from a posted event, as the engine's hidden window
// hands it on), the facade's Close of that one window, and the window
// closing itself (WA_DeleteOnClose). Then the user answers the loop if it is
// still shown. The code after the loop reads its window: under the
// sanitizers a freed window would stop the test there. The loop reports a
// Cancel, the window is freed once the code has returned, and the next loop
// runs as ever.
#include "ShellPrompts.h"
#include "TestWait.h"
#include "VTUI_Btns.h"
#include "VTUI_FileChooser.h"
#include "VTUI_InputBox.h"
#include "VTUI_MessageBox.h"
#include "VTUI_ModalForm.h"
#include "VTUI_NestedLoops.h"
#include "VTUI_Prompts.h"
#include "WindowRegistry.h"
#include "uDialogWizard.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

using TestWait::WaitUntil;

constexpr qint32 HostId = 7;

// A window whose code waits in a loop; Marker is what that code reads after
// the loop returns.
class THostWindow : public QWidget
{
public:
    THostWindow()
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName(QStringLiteral("frmHost"));
    }
    QString Marker = QStringLiteral("alive");
};

// What the code of the window saw.
struct TOutcome {
    bool Returned = false;
    bool Answered = false; // the loop gave the user's answer, not a Cancel
    QString Marker;
};

struct TLoopKind {
    const char *Name;
    // Opens the loop from window's code; true when it answered as the user
    // did (the answer below), false for a Cancel.
    std::function<bool(THostWindow &window)> Open;
    // The loop's window, once shown.
    std::function<QWidget *()> Shown;
    // The user's answer (OK, Yes, a file, a colour).
    std::function<void(QWidget &shown)> Answer;
};

template <typename T> QWidget *ShownOf()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *form = dynamic_cast<T *>(widget); form && form->isVisible())
            return form;
    return nullptr;
}

class TModalForm : public TVTModalToolForm
{
public:
    using TVTModalToolForm::TVTModalToolForm;
};

QString ChooserFile()
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chosen.txt"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
}

std::vector<TLoopKind> Kinds()
{
    const auto clickFirst = [](QWidget &shown) {
        auto &box = static_cast<TfrmMessageBox &>(shown);
        box.Buttons().front()->Click();
    };
    return {
        {"message box",
         [](THostWindow &) {
             return Prompts().VTMessageBox(QStringLiteral(u"不能发送空消息！"), mbOk, miWarning) ==
                    mrOk;
         },
         ShownOf<TfrmMessageBox>, clickFirst},
        {"question",
         [](THostWindow &) {
             return Prompts().VTMessageBox(QStringLiteral(u"是否删除？"), mbYesNo, miQuestion) ==
                    mrYes;
         },
         ShownOf<TfrmMessageBox>, clickFirst},
        {"input box",
         [](THostWindow &) {
             QString value;
             return Prompts().ShowInputBox(QStringLiteral("t"), QStringLiteral("p"),
                                           QStringLiteral("d"), value, 20);
         },
         ShownOf<TfrmInputBox>,
         [](QWidget &shown) { static_cast<TfrmInputBox &>(shown).Done(mrOk); }},
        {"modal form",
         [](THostWindow &window) {
             TModalForm form(&window);
             form.resize(200, 100);
             return form.ShowModal() == mrOk;
         },
         ShownOf<TModalForm>, [](QWidget &shown) { static_cast<TModalForm &>(shown).Done(mrOk); }},
        {"file chooser",
         [](THostWindow &window) {
             return !RunFileChooser(&window, {TChooserMode::OpenFile, QStringLiteral("c"),
                                              QString(), QFileInfo(ChooserFile()).absolutePath()})
                         .isEmpty();
         },
         ShownOf<QFileDialog>,
         [](QWidget &shown) {
             auto &dialog = static_cast<QFileDialog &>(shown);
             // Typed into its name box, as a user may.
             if (auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                 name->setText(ChooserFile());
             static_cast<QDialog &>(dialog).accept(); // QFileDialog's own is protected
         }},
        {"colour chooser",
         [](THostWindow &window) {
             return CreateDesktopPrompts()->ChooseColor(&window, Qt::red).isValid();
         },
         ShownOf<QColorDialog>,
         [](QWidget &shown) { static_cast<QColorDialog &>(shown).accept(); }},
    };
}

class NestedLoopsTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        SetPrompts(nullptr); // the skinned boxes, the real loops
        Wizard.Slots.CloseGroupChatForm = [this](qint32 id) { Windows.Close(id); };
        Wizard.Slots.CloseAllGroupChatForms = [this] { Windows.CloseAll(); };
    }
    void TearDown() override { Windows.CloseAll(); }

    // Opens a window whose code (run from a timer, as a click runs it) opens
    // kind's loop; once the loop is shown, road runs and the loop is
    // answered if it is still shown.
    TOutcome Run(const TLoopKind &kind, const std::function<void(THostWindow &)> &road)
    {
        auto outcome = std::make_shared<TOutcome>();
        THostWindow *window = Windows.Open(HostId, [] { return new THostWindow(); });
        // The user works in it: its code asks the questions without owner.
        EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == window; }));
        QTimer::singleShot(0, window, [window, outcome, kind] {
            outcome->Answered = kind.Open(*window);
            outcome->Marker = window->Marker; // freed memory here stops the test
            outcome->Returned = true;
        });
        const QPointer<THostWindow> watched(window);
        bool roadTaken = false;
        std::function<void()> act = [&] {
            QWidget *shown = kind.Shown();
            if (!shown) {
                QTimer::singleShot(1, act);
                return;
            }
            const QPointer<QWidget> loop(shown);
            if (watched)
                road(*watched);
            roadTaken = true;
            // The user answers whatever is still shown, after the road's
            // posted events, and again until it goes (a chooser may not take
            // an answer before it has read its folder).
            auto answer = std::make_shared<std::function<void()>>();
            *answer = [loop, kind, weak = std::weak_ptr(answer)] {
                if (!loop || !loop->isVisible())
                    return;
                kind.Answer(*loop);
                if (auto again = weak.lock())
                    QTimer::singleShot(20, loop, *again);
            };
            Answers.push_back(answer);
            QMetaObject::invokeMethod(qApp, *answer, Qt::QueuedConnection);
        };
        QTimer::singleShot(0, act);
        EXPECT_TRUE(WaitUntil([&] { return outcome->Returned; })) << kind.Name;
        EXPECT_TRUE(roadTaken) << kind.Name;
        return *outcome;
    }

    std::vector<std::shared_ptr<std::function<void()>>> Answers;
    TDialogWizard Wizard;
    TWindowRegistry<qint32, THostWindow> Windows{"HostFrm"};
};

TEST_F(NestedLoopsTest, ARoadThatFreesTheWindowEndsItsLoopAsACancelAndFreesItAfterwards)
{
    struct TRoad {
        const char *Name;
        std::function<void(NestedLoopsTest &test, THostWindow &window)> Take;
    };
    const TRoad roads[] = {
        {"log-out", [](NestedLoopsTest &test, THostWindow &) { test.Wizard.CloseAllForms(); }},
        {"forced log-off",
         [](NestedLoopsTest &test, THostWindow &) {
             QMetaObject::invokeMethod(
                 qApp, [&test] { test.Wizard.CloseAllForms(); }, Qt::QueuedConnection);
         }},
        {"the facade's close",
         [](NestedLoopsTest &test, THostWindow &) { test.Wizard.CloseGroupChatForm(HostId); }},
        {"its own close", [](NestedLoopsTest &, THostWindow &window) { window.close(); }},
    };
    for (const TLoopKind &kind : Kinds())
        for (const TRoad &road : roads) {
            SCOPED_TRACE(std::string(kind.Name) + " / " + road.Name);
            QPointer<THostWindow> window;
            const TOutcome outcome = Run(kind, [&](THostWindow &host) {
                window = &host;
                road.Take(*this, host);
            });
            EXPECT_TRUE(outcome.Returned);
            EXPECT_FALSE(outcome.Answered);
            EXPECT_EQ(outcome.Marker, QStringLiteral("alive"));
            EXPECT_EQ(NestedLoopDepth(), 0);
            // Freed once the code has returned.
            EXPECT_TRUE(WaitUntil([&] { return window.isNull() && HeldWindowCount() == 0; }));
            EXPECT_EQ(Windows.Count(), 0);
            EXPECT_EQ(kind.Shown(), nullptr);
        }
}

TEST_F(NestedLoopsTest, WithoutARoadTheLoopGivesTheAnswerAndLoopsStackAndUnwind)
{
    for (const TLoopKind &kind : Kinds()) {
        SCOPED_TRACE(kind.Name);
        const TOutcome outcome = Run(kind, [](THostWindow &) {});
        EXPECT_TRUE(outcome.Answered);
        EXPECT_EQ(outcome.Marker, QStringLiteral("alive"));
        EXPECT_EQ(Windows.Count(), 1);
    }
}

TEST_F(NestedLoopsTest, AQuestionAskedFromInsideAnotherEndsFirstAndTheFreeWaitsForBoth)
{
    // The window's code waits in a modal form; a timer's code asks a
    // question over it; the log-out ends both, inner first.
    const std::vector<TLoopKind> kinds = Kinds();
    const TLoopKind &form = kinds[3];
    std::vector<std::string> order;
    QPointer<THostWindow> window;
    const TOutcome outcome = Run(form, [&](THostWindow &host) {
        window = &host;
        QTimer::singleShot(0, &host, [&] {
            const int answer = Prompts().VTMessageBox(QStringLiteral("q"), mbYesNo, miQuestion);
            order.push_back(answer == mrYes ? "inner yes" : "inner cancel");
            EXPECT_EQ(window->Marker, QStringLiteral("alive"));
        });
        QTimer::singleShot(0, [&] {
            if (NestedLoopDepth() < 2) {
                ADD_FAILURE() << "the question did not open over the form";
                return;
            }
            Wizard.CloseAllForms();
        });
    });
    order.push_back("outer returned");
    EXPECT_FALSE(outcome.Answered);
    EXPECT_EQ(order, (std::vector<std::string>{"inner cancel", "outer returned"}));
    EXPECT_TRUE(WaitUntil([&] { return window.isNull() && HeldWindowCount() == 0; }));
    EXPECT_EQ(NestedLoopDepth(), 0);
}

TEST_F(NestedLoopsTest, AWindowFreedOutsideAnyLoopGoesAtOnce)
{
    QPointer<QWidget> window = new QWidget();
    window->show();
    FreeWindow(window);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(HeldWindowCount(), 0);
}

} // namespace
