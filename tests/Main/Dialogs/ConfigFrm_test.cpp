// The settings window: the page keys, the Apply state, the options that do
// not map one to one onto their controls, the quick replies, the hot-key
// code, the receive folder, and OK saving without changes.

#include "ConfigFrm.h"
#include "PathField.h"
#include "RecordingPrompts.h"
#include "SettingsFixture.h"
#include "SoundPlayer.h"

#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_ComboBox.h"
#include "VTUI_Edits.h"
#include "VTUI_ListView.h"
#include "VTUI_PageControl.h"

#include <QDir>

namespace
{

class ConfigFormTest : public SettingsFixture
{
protected:
    std::unique_ptr<TfrmConfig> MakeForm()
    {
        auto form = std::make_unique<TfrmConfig>(*Session);
        form->show();
        return form;
    }
};

TEST(ConfigRules, PageKeysIgnoreCaseAndFallBackToTheGeneralPage)
{
    const struct {
        const char *Key;
        TConfigPage Page;
    } cases[] = {
        {"hotkey", TConfigPage::HotKey},
        {"HotKey", TConfigPage::HotKey},
        {"HOTKEY", TConfigPage::HotKey},
        {"general", TConfigPage::General},
        {"sound", TConfigPage::Sound},
        {"LoginStatus", TConfigPage::LoginStatus},
        {"chatform", TConfigPage::ChatForm},
        {"msgrelay", TConfigPage::MsgRelay},
        {"quickreply", TConfigPage::MsgRelay},
        {"FileTrans", TConfigPage::FileTrans},
        {"multimidea", TConfigPage::Multimidea},
        {"video", TConfigPage::Multimidea},
        {"Voice", TConfigPage::Multimidea},
        {"network", TConfigPage::Network},
        {"", TConfigPage::General},
        {"multimedia", TConfigPage::General},
        {"softupdate", TConfigPage::General},
        {" hotkey", TConfigPage::General},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConfigPageOfKey(QString::fromLatin1(c.Key)), c.Page) << c.Key;
}

TEST_F(ConfigFormTest, APageKeyShowsItsPageAndMarksItInTheList)
{
    auto form = MakeForm();
    EXPECT_EQ(form->ActivePage(), TConfigPage::General);
    form->SelectPageByKey(QStringLiteral("FILETRANS"));
    EXPECT_EQ(form->ActivePage(), TConfigPage::FileTrans);
    EXPECT_EQ(form->pgctrlClient->ActivePage()->objectName(), "tbFileTrans");
    const TZone *selected = form->zvItems->GetSelected();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(TVTListView::KeyOf(*selected).Kind, int(TConfigPage::FileTrans));
}

TEST_F(ConfigFormTest, ApplyIsEnabledByAChangeOnlyAndDisabledBySaving)
{
    auto form = MakeForm();
    EXPECT_FALSE(form->btnApply->isEnabled()); // filling marks nothing
    form->chkTopMost->Click();
    EXPECT_TRUE(form->btnApply->isEnabled());
    form->btnApply->Click();
    EXPECT_FALSE(form->btnApply->isEnabled());
    EXPECT_FALSE(Config->GeneralOptions.TopMost);
    EXPECT_FALSE(Reloaded()->GeneralOptions.TopMost);
    EXPECT_EQ(ConfigChanges, 1);
    // Filling again is not a change either.
    form->LoadConfig();
    EXPECT_FALSE(form->btnApply->isEnabled());
    form->edtNoneMouseTime->setText(QStringLiteral("9"));
    EXPECT_TRUE(form->btnApply->isEnabled());
}

TEST_F(ConfigFormTest, OKSavesAndAnnouncesEvenWithoutAChange)
{
    Config->ChatOptions.BusyText = QStringLiteral(u"开会");
    auto form = MakeForm();
    form->btnOK->Click();
    EXPECT_EQ(ConfigChanges, 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Reloaded()->ChatOptions.BusyText, QStringLiteral(u"开会"));
}

TEST_F(ConfigFormTest, CancelSavesNothing)
{
    auto form = MakeForm();
    form->chkTopMost->Click();
    form->btnCancel->Click();
    EXPECT_EQ(ConfigChanges, 0);
    EXPECT_TRUE(Config->GeneralOptions.TopMost);
    EXPECT_FALSE(QFile::exists(Config->ConfigFileName()));
}

// Stored values the controls cannot show, and texts that are no number.
TEST_F(ConfigFormTest, OptionsWithoutAOneToOneControlRoundTrip)
{
    struct TCase {
        int IdleMinutes;
        QString IdleText; // typed over the shown value; null: untouched
        quint8 IdleStatus;
        int StatusItem; // shown
        quint8 SafeLevel;
        quint8 SendMsgKey;
        bool EnterShown;
        // Saved.
        int SavedMinutes;
        quint8 SavedStatus, SavedSafeLevel, SavedSendMsgKey;
    };
    const TCase cases[] = {
        {7, QString(), 3, 1, 1, 0, true, 7, 3, 1, 0},
        {7, QStringLiteral(""), 4, 0, 7, 1, false, 7, 2, 7, 1},
        {7, QStringLiteral("x1"), 2, 0, 2, 9, false, 7, 2, 2, 1},
        {7, QStringLiteral("12"), 0, 0, 0, 0, true, 12, 2, 0, 0},
    };
    for (const TCase &c : cases) {
        Config->LoginStatusOptions.NoneMouseTime = c.IdleMinutes;
        Config->LoginStatusOptions.NoneMouseLoginStatus = c.IdleStatus;
        Config->FileTransOptions.SafeLevel = c.SafeLevel;
        Config->ChatOptions.SendMsgKey = c.SendMsgKey;
        auto form = MakeForm();
        const QString label = QStringLiteral("status %1 level %2 key %3")
                                  .arg(c.IdleStatus)
                                  .arg(c.SafeLevel)
                                  .arg(c.SendMsgKey);
        EXPECT_EQ(form->cbNoneMouseLoginStatus->ItemIndex(), c.StatusItem) << label.toStdString();
        EXPECT_EQ(form->rbtnEnter->Checked(), c.EnterShown) << label.toStdString();
        EXPECT_EQ(form->rbtnCtrlEnter->Checked(), !c.EnterShown) << label.toStdString();
        const bool levelShown = c.SafeLevel <= 2;
        EXPECT_EQ(form->rbtnFileSaveLevel_Low->Checked() ||
                      form->rbtnFileSaveLevel_Medium->Checked() ||
                      form->rbtnFileSaveLevel_High->Checked(),
                  levelShown)
            << label.toStdString();
        if (!c.IdleText.isNull())
            form->edtNoneMouseTime->setText(c.IdleText);
        form->btnApply->Click();
        EXPECT_EQ(Config->LoginStatusOptions.NoneMouseTime, c.SavedMinutes) << label.toStdString();
        EXPECT_EQ(Config->LoginStatusOptions.NoneMouseLoginStatus, c.SavedStatus)
            << label.toStdString();
        EXPECT_EQ(Config->FileTransOptions.SafeLevel, c.SavedSafeLevel) << label.toStdString();
        EXPECT_EQ(Config->ChatOptions.SendMsgKey, c.SavedSendMsgKey) << label.toStdString();
    }
    // The last case reached the file.
    const auto saved = Reloaded();
    EXPECT_EQ(saved->LoginStatusOptions.NoneMouseTime, 12);
    EXPECT_EQ(saved->ChatOptions.SendMsgKey, 0);
}

TEST_F(ConfigFormTest, OptionsTheWindowDoesNotShowAreSavedUnchanged)
{
    Config->GeneralOptions.ZVS_Groups_SortType = 0;
    Config->GeneralOptions.QueryWhenCloseMainWnd = false;
    Config->HotkeyOptions.ScreenCapture_HideChatForm = true;
    Config->SoundOptions.RoomMessage = QStringLiteral("/room.wav");
    Config->MultimediaOptions.VideoQuality = 2;
    const TGeneralOptions general = Config->GeneralOptions;
    auto form = MakeForm();
    form->btnOK->Click();
    const auto saved = Reloaded();
    EXPECT_EQ(saved->GeneralOptions, general);
    EXPECT_TRUE(saved->HotkeyOptions.ScreenCapture_HideChatForm);
    EXPECT_EQ(saved->SoundOptions.RoomMessage, QStringLiteral("/room.wav"));
    EXPECT_EQ(saved->MultimediaOptions.VideoQuality, 2);
}

TEST_F(ConfigFormTest, QuickRepliesAreAddedTrimmedAndRemovedBySelection)
{
    TScriptedInputBoxes boxes;
    const QString markup =
        QStringLiteral("<b>bold</b>&amp;<script>x</script>") + QString(600, u'字');
    boxes.Answers = {QStringLiteral("  hello  "), QStringLiteral("   "), std::nullopt, markup};
    Config->ChatOptions.QuickReplyList = {QStringLiteral("first")};
    auto form = MakeForm();
    form->SelectPage(TConfigPage::MsgRelay);
    EXPECT_FALSE(form->btnRemoveQuickRelayText->isEnabled());
    form->btnRemoveQuickRelayText->Click(); // nothing selected: nothing happens
    EXPECT_FALSE(form->btnApply->isEnabled());
    for (int i = 0; i < 3; ++i)
        form->btnAddQuickRelayText->Click();
    EXPECT_EQ(boxes.MaxLength, 500);
    EXPECT_EQ(form->QuickReplies(), QStringList({"first", "hello"}));
    form->btnAddQuickRelayText->Click();
    ASSERT_EQ(form->QuickReplies().size(), 3);
    EXPECT_EQ(form->QuickReplies()[2], markup.left(500)); // kept as typed, as text

    // A click on the second reply selects it; the remove button follows.
    form->zvQuickRelayList->repaint(); // lays the rows out
    ClickAt(form->zvQuickRelayList, QPoint(20, 22 + 11));
    ASSERT_NE(form->zvQuickRelayList->GetSelected(), nullptr);
    EXPECT_TRUE(form->btnRemoveQuickRelayText->isEnabled());
    form->btnRemoveQuickRelayText->Click();
    EXPECT_FALSE(form->btnRemoveQuickRelayText->isEnabled());
    form->btnApply->Click();
    EXPECT_EQ(Reloaded()->ChatOptions.QuickReplyList, QStringList({"first", markup.left(500)}));
}

TEST_F(ConfigFormTest, AHotKeyIsStoredAsTheVirtualKeyWithModifierBits)
{
    auto form = MakeForm();
    form->SelectPage(TConfigPage::HotKey);
    form->ReadMsg.On->Click();
    EXPECT_TRUE(form->ReadMsg.Key->isEnabled());
    form->ReadMsg.Key->setFocus();
    PressKey(form->ReadMsg.Key, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    form->OpenMsgBox.Off->Click();
    EXPECT_FALSE(form->OpenMsgBox.Key->isEnabled());
    form->btnApply->Click();
    EXPECT_TRUE(Config->HotkeyOptions.ReadMsg);
    EXPECT_EQ(Config->HotkeyOptions.ReadMsg_KeyValue, 0x5A + 0x4000 + 0x8000);
    EXPECT_FALSE(Config->HotkeyOptions.OpenMsgBox);
    EXPECT_EQ(Reloaded()->HotkeyOptions.ReadMsg_KeyValue, 0x5A + 0x4000 + 0x8000);
}

TEST_F(ConfigFormTest, TheReceiveFolderIsChosenAndTheStoredOneOpened)
{
    TRecordingPrompts prompts;
    const QString stored = Root() + QStringLiteral("Stored/");
    ASSERT_TRUE(QDir().mkpath(stored));
    Config->FileTransOptions.SavePath = stored;
    auto form = MakeForm();
    form->btnChangeRecvFileSavePath->Click(); // cancelled
    EXPECT_EQ(ShownPath(*form->edtRecvFileSavePath), stored);
    EXPECT_FALSE(form->btnApply->isEnabled());
    prompts.FileAnswer = QStringLiteral(" /srv/incoming ");
    form->btnChangeRecvFileSavePath->Click();
    EXPECT_EQ(ShownPath(*form->edtRecvFileSavePath), "/srv/incoming/");
    EXPECT_TRUE(form->btnApply->isEnabled());
    // The chooser starts at the edit's folder while that folder exists.
    prompts.FileAnswer.clear();
    form->btnChangeRecvFileSavePath->Click();
    EXPECT_EQ(prompts.StartFolders, (QStringList{stored, stored, QString()}));
    form->btnOpenRecvFilePath->Click(); // the stored folder until applied
    EXPECT_EQ(prompts.Calls.last(), QStringLiteral("open-folder ") + stored);
    form->btnApply->Click();
    EXPECT_EQ(Reloaded()->FileTransOptions.SavePath, "/srv/incoming/");
    // A stored folder that does not exist is not opened.
    const int calls = int(prompts.Calls.size());
    form->btnOpenRecvFilePath->Click();
    EXPECT_EQ(prompts.Calls.size(), calls);
}

TEST_F(ConfigFormTest, EverySoundIsChosenFromTheInstallationsSoundFolder)
{
    TRecordingPrompts prompts;
    auto form = MakeForm();
    form->SelectPage(TConfigPage::Sound);
    for (size_t i = 0; i < form->Sounds.size(); ++i) {
        prompts.FileAnswer = QStringLiteral("/sounds/%1.wav").arg(i);
        form->Sounds[i].Choose->Click();
        EXPECT_EQ(ShownPath(*form->Sounds[i].Edit), prompts.FileAnswer) << i;
        EXPECT_EQ(prompts.StartFolders.value(qsizetype(i)), Root() + QStringLiteral("Sound/"));
    }
    EXPECT_EQ(prompts.StartFolders.size(), qsizetype(form->Sounds.size()));
    EXPECT_TRUE(form->btnApply->isEnabled());
}

// Paths too long for their edits are cut in the middle, so the start and the
// file name stay in sight; the tool tip and what is saved and played are the
// whole path.
TEST_F(ConfigFormTest, LongPathsAreCutInTheMiddleAndKeptWhole)
{
    const QString folder =
        QStringLiteral("/home/someone/") + QString(40, u'x') + QStringLiteral("/Received Files/");
    const QString sound =
        QStringLiteral("/usr/share/sounds/") + QString(40, u'y') + QStringLiteral("/Message.wav");
    Config->FileTransOptions.SavePath = folder;
    Config->SoundOptions.Message = sound;
    QStringList played;
    const SoundPlayer::Player previous =
        SoundPlayer::SetPlayer([&](const QString &file) { played << file; });
    auto form = MakeForm();
    const struct {
        TVTEdit *Edit;
        QString Path;
        const char *Tail;
    } cases[] = {{form->edtRecvFileSavePath, folder, "Files/"},
                 {form->Sounds[0].Edit, sound, "Message.wav"}};
    for (const auto &c : cases) {
        const QString shown = c.Edit->text();
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith(c.Path.left(5))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QLatin1String(c.Tail))) << shown.toStdString();
        EXPECT_LE(QFontMetrics(c.Edit->font()).horizontalAdvance(shown), c.Edit->width());
        EXPECT_EQ(c.Edit->toolTip(), c.Path);
        EXPECT_EQ(ShownPath(*c.Edit), c.Path);
    }
    form->Sounds[0].Play->Click();
    EXPECT_EQ(played, QStringList{sound});
    SoundPlayer::SetPlayer(previous);
    form->btnOK->Click();
    const auto saved = Reloaded();
    EXPECT_EQ(saved->FileTransOptions.SavePath, folder);
    EXPECT_EQ(saved->SoundOptions.Message, sound);
}

TEST_F(ConfigFormTest, OpeningAgainSwitchesThePageAndKeepsTheEdits)
{
    OpenConfigForm(*Session, QStringLiteral("sound"));
    TfrmConfig *form = ConfigForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), "frmConfig");
    EXPECT_EQ(form->ActivePage(), TConfigPage::Sound);
    form->chkSoundEnable->Click();
    OpenConfigForm(*Session, QStringLiteral("Voice"));
    EXPECT_EQ(ConfigForm(), form);
    EXPECT_EQ(form->ActivePage(), TConfigPage::Multimidea);
    EXPECT_TRUE(form->btnApply->isEnabled());
    CloseConfigForm();
    // A closed window is freed by the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ConfigForm(), nullptr);
    EXPECT_EQ(ConfigChanges, 0);
}

TEST_F(ConfigFormTest, TheNetworkPageHoldsThePanelItIsGiven)
{
    TConfigFormSeams seams;
    TClientSession *given = nullptr;
    seams.NetworkPanel = [&given](QWidget *parent, TClientSession &session) {
        given = &session;
        auto *panel = new QWidget(parent);
        panel->setObjectName(QStringLiteral("networkPanel"));
        return panel;
    };
    TfrmConfig form(*Session, seams);
    ASSERT_NE(form.NetworkPanel, nullptr);
    EXPECT_EQ(given, &*Session);
    EXPECT_TRUE(form.Pages[size_t(TConfigPage::Network)]->isAncestorOf(form.NetworkPanel));
}

TEST_F(ConfigFormTest, DeviceNamesFollowTheDeviceDialog)
{
    auto form = MakeForm();
    EXPECT_EQ(form->lblAudioCapture->Caption(), QStringLiteral(u"默认设备"));
    Config->MultimediaOptions.MicDeviceName = QStringLiteral("USB <mic>");
    emit Session->DevicesChanged();
    EXPECT_EQ(form->lblAudioCapture->Caption(), "USB <mic>");
    EXPECT_FALSE(form->btnApply->isEnabled());
}

} // namespace
