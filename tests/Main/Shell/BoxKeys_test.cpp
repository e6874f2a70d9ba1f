// Every modal box and form of the program answers as a desktop's boxes do:
// Enter gives its default answer (not in a multi-line input, where it is a
// new line, nor while a list of ours is open in it), Escape closes it as its
// close button does. One table of boxes by Enter, Escape and the close
// button, offscreen and again on a private X server with the real keyboard
// and pointer, without a window manager and under openbox.
#include "../../fakes/RecordingPrompts.h"
#include "AddEmotionFrm.h"
#include "AddNetworkFrm.h"
#include "AddrLstDialogs.h"
#include "CameraImageFrm.h"
#include "ClientSession.h"
#include "EmotionMngFrm.h"
#include "KeyboardKeys.h"
#include "PickerReads.h"
#include "PopupForm_LookupResultFrm.h"
#include "SelContactsFrm.h"
#include "TestWait.h"
#include "TestsOnX.h"
#include "VTUI_Btns.h"
#include "VTUI_Edits.h"
#include "VTUI_InputBox.h"
#include "VTUI_MessageBox.h"
#include "VTUI_PagePromptFrm.h"
#include "VTUI_PopupForms.h"
#include "VTUI_WindowShow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace
{

constexpr const char *OnXVariable = "VT_BOX_KEYS_ON_X";

enum class TAction { Enter, Escape, CloseButton };

// What an action did to a box: whether its default answer ran, whether it
// closed, and its modal result (mrNone for a box without one).
struct TOutcome {
    bool Answered = false;
    bool Closed = false;
    int Result = mrNone;
    bool operator==(const TOutcome &) const = default;
};

void PrintTo(const TOutcome &outcome, std::ostream *out)
{
    *out << (outcome.Answered ? "answered, " : "not answered, ")
         << (outcome.Closed ? "closed, result " : "open, result ") << outcome.Result;
}

constexpr TOutcome Cancelled{false, true, mrCancel};
constexpr TOutcome Untouched{false, false, mrNone};
// The default answer ran and refused what the box holds: the box stays.
constexpr TOutcome Refused{true, false, mrNone};
constexpr TOutcome Answers(int result)
{
    return {true, true, result};
}

class TBoxes;

struct TBoxCase {
    const char *Name;
    std::function<TVTBaseSkinForm *(TBoxes &)> Make;
    TOutcome Enter, Escape = Cancelled, Close = Cancelled;
    // Run once the box has the keyboard, before the action.
    std::function<void(TVTBaseSkinForm &)> Prepare = {};
};

// What the boxes need: a session, recorded refusals, and a popup kept open
// under a box it started (the keyboard rules keep such a popup out of the
// box's keys; the emotion picker itself now closes first).
class TBoxes
{
public:
    TBoxes() { Session.SetUserRoot(Root.path()); }

    TVTBasePopupForm &KeptPicker()
    {
        FPicker = std::make_unique<TVTBasePopupForm>();
        FPicker->setGeometry(0, 0, 120, 80);
        FPicker->SetAutoClose(false);
        FPicker->show();
        return *FPicker;
    }

    QTemporaryDir Root;
    TClientSession Session;
    TRecordingBoxes Refusals;

private:
    std::unique_ptr<TVTBasePopupForm> FPicker;
};

TfrmAddNetwork *FilledNetworkEntry()
{
    auto *form = new TfrmAddNetwork;
    form->SetNetworkName(QStringLiteral("office"));
    form->SetAddress(QStringLiteral("127.0.0.1"));
    return form;
}

const std::vector<TBoxCase> &Cases()
{
    static const std::vector<TBoxCase> cases = {
        {"message box",
         [](TBoxes &) {
             return new TfrmMessageBox(QStringLiteral("删除好友？"), mbYesNo, miQuestion);
         },
         Answers(mrYes)},
        {"input box",
         [](TBoxes &) {
             return new TfrmInputBox(QStringLiteral("改名"), QStringLiteral("新名称："),
                                     QStringLiteral("a"), 12);
         },
         Answers(mrOk)},
        {"page prompt",
         [](TBoxes &) {
             auto *form = new TfrmPagePrompt;
             form->Page = 2;
             form->PageCount = 5;
             return form;
         },
         Answers(mrOk)},
        {"contact picker",
         [](TBoxes &boxes) { return new TfrmSelContacts(boxes.Session, {}, TPickerSources{}); },
         Answers(mrOk)},
        {"contact picker with its lookup list open",
         [](TBoxes &boxes) { return new TfrmSelContacts(boxes.Session, {}, TPickerSources{}); },
         Untouched, Untouched, Cancelled,
         [](TVTBaseSkinForm &form) {
             auto &picker = static_cast<TfrmSelContacts &>(form);
             picker.LookupEdit()->setFocus();
             picker.LookupEdit()->SetText(QStringLiteral("zh"));
             ASSERT_TRUE(picker.LookupPopup() && picker.LookupPopup()->isVisible());
         }},
        {"emotion manager over a popup kept open under it",
         [](TBoxes &boxes) {
             return new TfrmEmotionMng(boxes.Session, &boxes.KeptPicker(), TEmotionMngSeams{});
         },
         // Nothing changed: its OK answers as a cancel.
         Answers(mrCancel)},
        {"emotion add dialog",
         [](TBoxes &boxes) {
             return new TFrmAddEmotion(boxes.Session,
                                       boxes.Root.filePath(QStringLiteral("no.png")));
         },
         Refused},
        {"network entry", [](TBoxes &) { return FilledNetworkEntry(); }, Answers(mrOk)},
        {"address list group picker",
         [](TBoxes &boxes) { return new TfrmSelAddrLstCategory(boxes.Session); }, Refused},
        {"address list entry", [](TBoxes &boxes) { return new TfrmAddAddrLstItem(boxes.Session); },
         Refused},
        {"address list entry typing its description",
         [](TBoxes &boxes) { return new TfrmAddAddrLstItem(boxes.Session); }, Untouched, Cancelled,
         Cancelled,
         [](TVTBaseSkinForm &form) {
             static_cast<TfrmAddAddrLstItem &>(form).Fields.mmDescription->setFocus();
         }},
        // No picture taken yet: its answer waits for one, and the keyboard
        // is on its close button, which Enter clicks.
        {"camera picture",
         [](TBoxes &) { return new TfrmCameraImage(nullptr, 0, {}); },
         {false, true, mrNone},
         {false, true, mrNone},
         {false, true, mrNone}},
    };
    return cases;
}

bool OnX()
{
    return !qEnvironmentVariableIsEmpty(OnXVariable) &&
           QGuiApplication::platformName() == QStringLiteral("xcb");
}

// Notes when the default answer runs.
void WatchAnswer(QWidget *button, bool &answered)
{
    if (auto *qt = qobject_cast<QAbstractButton *>(button)) {
        QObject::connect(qt, &QAbstractButton::clicked, [&answered] { answered = true; });
    } else if (auto *skinned = dynamic_cast<TVTBaseButton *>(button)) {
        skinned->OnClick = [&answered, previous = skinned->OnClick](QObject *sender) {
            answered = true;
            if (previous)
                previous(sender);
        };
    }
}

// The release of a key or a button reached the box: what its press did is
// done by then.
class TReleaseSeen : public QObject
{
public:
    explicit TReleaseSeen(QWidget &box) : FBox(&box) { qApp->installEventFilter(this); }
    bool Seen = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease) &&
            FBox && (watched == FBox.data() || watched == FBox->windowHandle()))
            Seen = true;
        return false;
    }

private:
    QPointer<QWidget> FBox;
};

QPoint CloseButtonCentre(const TVTBaseSkinForm &form)
{
    const TSysBtnSet set{form.BorderIcons(), form.ShowMaxButton(), form.BorderStyle()};
    return SysBtnRects(form.width(), set)[sbClose].ToQRect().center();
}

// The action on the box with the keyboard: the platform's key, or a real one
// on X.
void Act(TVTBaseSkinForm &form, TAction action)
{
    const bool onX = OnX();
    switch (action) {
    case TAction::Enter:
    case TAction::Escape: {
        const bool enter = action == TAction::Enter;
        if (onX)
            ASSERT_TRUE(XDo({QStringLiteral("key"),
                             enter ? QStringLiteral("Return") : QStringLiteral("Escape")}));
        else
            KeyboardKeys::Press(enter ? Qt::Key_Return : Qt::Key_Escape);
        break;
    }
    case TAction::CloseButton: {
        const QPoint at = CloseButtonCentre(form);
        if (onX) {
            ASSERT_TRUE(XClickAt(form.mapToGlobal(at)));
            break;
        }
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, at, form.mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(&form, &click);
        }
        break;
    }
    }
}

TOutcome Outcome(const TBoxCase &c, TAction action)
{
    TBoxes boxes;
    QPointer<TVTBaseSkinForm> form = c.Make(boxes);
    const std::unique_ptr<TVTBaseSkinForm> owned(
        form->testAttribute(Qt::WA_DeleteOnClose) ? nullptr : form.data());
    bool answered = false;
    WatchAnswer(form->DefaultButton(), answered);
    // Where the program puts a box: the middle of the screen.
    QRect place(QPoint(), form->size());
    place.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
    form->move(place.topLeft());
    // Opened by the user, as the program opens every box here.
    ShowAsked(*form);
    [&] {
        ASSERT_TRUE(TestWait::WaitUntil([&] {
            return form->windowHandle() && form->windowHandle()->isExposed() &&
                   QGuiApplication::focusWindow() == form->windowHandle();
        })) << "the box never had the keyboard";
        if (c.Prepare)
            c.Prepare(*form);
        TReleaseSeen release(*form);
        Act(*form, action);
        ASSERT_TRUE(
            TestWait::WaitUntil([&] { return !form || !form->isVisible() || release.Seen; }));
    }();
    const auto *modal = dynamic_cast<const TVTModalToolForm *>(form.data());
    const TOutcome outcome{answered, !form || !form->isVisible(),
                           modal ? modal->ModalResult() : mrNone};
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return outcome;
}

void ExpectTheTable()
{
    const std::pair<TAction, const char *> actions[] = {
        {TAction::Enter, "Enter"}, {TAction::Escape, "Escape"}, {TAction::CloseButton, "close"}};
    for (const TBoxCase &c : Cases())
        for (const auto &[action, name] : actions) {
            SCOPED_TRACE(std::string(c.Name) + " / " + name);
            const TOutcome expected = action == TAction::Enter    ? c.Enter
                                      : action == TAction::Escape ? c.Escape
                                                                  : c.Close;
            EXPECT_EQ(Outcome(c, action), expected);
        }
}

TEST(BoxKeys, EveryBoxAnswersEnterEscapeAndItsCloseButton)
{
    if (OnX())
        GTEST_SKIP() << "offscreen only";
    ExpectTheTable();
}

TEST(BoxKeysOnX, EveryBoxAnswersTheRealKeyboardAndPointer)
{
    if (!OnX())
        GTEST_SKIP() << "run by BoxKeysXvfb";
    ExpectTheTable();
}

TEST(BoxKeysXvfb, RealKeysWithoutAWindowManager)
{
    ExpectPassOnX("BoxKeysOnX.*", OnXVariable, 1);
}

TEST(BoxKeysXvfb, RealKeysUnderOpenbox)
{
    ExpectPassOnX("BoxKeysOnX.*", OnXVariable, 1, TWindowManager::Openbox);
}

} // namespace
