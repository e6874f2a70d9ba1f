// The settings window's options: copied into the controls once, and back
// in the same order by Apply and OK. What the window does not show stays as
// it was loaded and is saved unchanged.

#include "ConfigFrm.h"

#include "ClientSession.h"
#include "PathField.h"
#include "ShellPrompts.h"
#include "SoundPlayer.h"
#include "VTBugReport.h"
#include "VTCore_Common.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_ComboBox.h"
#include "VTUI_Edits.h"

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, ConfigFrmUnit, method};
}

// The six sound files in the order of the sound rows.
std::array<QString *, 6> SoundFiles(TSoundValues &sound)
{
    return {&sound.Message,        &sound.GroupMessage, &sound.WebVisitorMessage,
            &sound.OtherUserLogin, &sound.Multimedia,   &sound.ShakeWindow};
}

void LoadHotKey(const TConfigHotKeyRow &row, bool on, int keyValue)
{
    row.On->SetChecked(on);
    row.Off->SetChecked(!on);
    row.Key->setEnabled(on);
    row.Key->SetHotKey(quint16(keyValue));
}

void SaveHotKey(const TConfigHotKeyRow &row, bool &on, int &keyValue)
{
    on = row.On->Checked();
    keyValue = row.Key->HotKey();
}

// The three automatic replies in the order of the reply rows.
std::array<std::pair<bool *, QString *>, 3> ReplyOptions(TChatOptions &chat)
{
    return {{{&chat.LeaveRelay, &chat.LeaveText},
             {&chat.BusyRelay, &chat.BusyText},
             {&chat.QuietRelay, &chat.QuietText}}};
}

} // namespace

void TfrmConfig::LoadConfig()
{
    Guarded(Site("TfrmConfig.LoadConfig"), [&] {
        TSystemConfig *config = Config();
        if (!config)
            return;
        FLoading = true;
        LoadGeneral();
        const THotkeyOptions &keys = config->HotkeyOptions;
        LoadHotKey(ReadMsg, keys.ReadMsg, keys.ReadMsg_KeyValue);
        LoadHotKey(OpenMsgBox, keys.OpenMsgBox, keys.OpenMsgBox_KeyValue);
        LoadHotKey(ScreenCapture, keys.ScreenCapture, keys.ScreenCapture_KeyValue);
        chkSoundEnable->SetChecked(config->SoundOptions.Enable);
        const auto files = SoundFiles(config->SoundOptions);
        for (size_t i = 0; i < files.size(); ++i)
            ShowPath(*Sounds[i].Edit, *files[i]);
        const TLoginStatusOptions &status = config->LoginStatusOptions;
        chkAutoLoginStatus->SetChecked(status.AutoLoginStatus);
        edtNoneMouseTime->setText(QString::number(status.NoneMouseTime));
        cbNoneMouseLoginStatus->SetItemIndex(NoneMouseStatusItem(status.NoneMouseLoginStatus));
        chkTurnToBusyWhenFullScreen->SetChecked(status.TurnToBusyWhenFullScreen);
        LoadReplies();
        const TFileTransOptions &transfer = config->FileTransOptions;
        rbtnFileSaveLevel_Low->SetChecked(transfer.SafeLevel == 0);
        rbtnFileSaveLevel_Medium->SetChecked(transfer.SafeLevel == 1);
        rbtnFileSaveLevel_High->SetChecked(transfer.SafeLevel == 2);
        chkRenameExecuteFile->SetChecked(transfer.RenameExecuteFile);
        ShowPath(*edtRecvFileSavePath, transfer.SavePath);
        ShowDeviceNames();
        EnableAutoLoginStatusControls(chkAutoLoginStatus->Checked());
        for (const TConfigReplyRow &row : Replies)
            row.Text->setEnabled(row.Check->Checked());
        FLoading = false;
    });
    FLoading = false;
}

void TfrmConfig::LoadGeneral()
{
    const TGeneralOptions &general = Config()->GeneralOptions;
    chkAutoRun->SetChecked(general.AutoRun);
    chkAutoLogin->SetChecked(general.AutoLogin);
    chkShowLoginInfo->SetChecked(general.ShowLoginInfo);
    chkTopMost->SetChecked(general.TopMost);
    chkAutoHideMainWnd->SetChecked(general.AutoHideMainWnd);
    rbtnExitAppWhenCloseMainWnd->SetChecked(general.ExitAppWhenCloseMainWnd);
    rbtnMinAppWhenCloseMainWnd->SetChecked(!general.ExitAppWhenCloseMainWnd);
}

void TfrmConfig::SaveGeneral()
{
    TGeneralOptions &general = Config()->GeneralOptions;
    general.AutoRun = chkAutoRun->Checked();
    general.AutoLogin = chkAutoLogin->Checked();
    general.ShowLoginInfo = chkShowLoginInfo->Checked();
    general.TopMost = chkTopMost->Checked();
    general.AutoHideMainWnd = chkAutoHideMainWnd->Checked();
    general.ExitAppWhenCloseMainWnd = rbtnExitAppWhenCloseMainWnd->Checked();
}

void TfrmConfig::LoadReplies()
{
    TChatOptions &chat = Config()->ChatOptions;
    chkShowWritingStatus->SetChecked(chat.ShowWritingStatus);
    chkEnableShakeWindow->SetChecked(chat.EnableShakeWindow);
    // Other stored values leave the design's choice (Ctrl+Enter).
    if (chat.SendMsgKey == 0)
        rbtnEnter->SetChecked(true);
    else if (chat.SendMsgKey == 1)
        rbtnCtrlEnter->SetChecked(true);
    const auto replies = ReplyOptions(chat);
    for (size_t i = 0; i < replies.size(); ++i) {
        Replies[i].Check->SetChecked(*replies[i].first);
        Replies[i].Text->SetText(*replies[i].second);
    }
    ShowQuickReplies(chat.QuickReplyList);
}

void TfrmConfig::SaveReplies()
{
    TChatOptions &chat = Config()->ChatOptions;
    chat.ShowWritingStatus = chkShowWritingStatus->Checked();
    chat.EnableShakeWindow = chkEnableShakeWindow->Checked();
    if (rbtnEnter->Checked())
        chat.SendMsgKey = 0;
    else if (rbtnCtrlEnter->Checked())
        chat.SendMsgKey = 1;
    const auto replies = ReplyOptions(chat);
    for (size_t i = 0; i < replies.size(); ++i) {
        *replies[i].first = Replies[i].Check->Checked();
        *replies[i].second = Replies[i].Text->Text();
    }
    chat.QuickReplyList = QuickReplies();
}

void TfrmConfig::SaveConfig()
{
    Guarded(Site("TfrmConfig.SaveConfig"), [&] {
        TSystemConfig *config = Config();
        if (!config)
            return;
        SaveGeneral();
        THotkeyOptions &keys = config->HotkeyOptions;
        SaveHotKey(ReadMsg, keys.ReadMsg, keys.ReadMsg_KeyValue);
        SaveHotKey(OpenMsgBox, keys.OpenMsgBox, keys.OpenMsgBox_KeyValue);
        SaveHotKey(ScreenCapture, keys.ScreenCapture, keys.ScreenCapture_KeyValue);
        config->SoundOptions.Enable = chkSoundEnable->Checked();
        const auto files = SoundFiles(config->SoundOptions);
        for (size_t i = 0; i < files.size(); ++i)
            *files[i] = ShownPath(*Sounds[i].Edit);
        TLoginStatusOptions &status = config->LoginStatusOptions;
        status.AutoLoginStatus = chkAutoLoginStatus->Checked();
        status.NoneMouseTime = IdleMinutesOfText(edtNoneMouseTime->text(), status.NoneMouseTime);
        status.NoneMouseLoginStatus =
            NoneMouseStatusOfItem(cbNoneMouseLoginStatus->ItemIndex(), status.NoneMouseLoginStatus);
        status.TurnToBusyWhenFullScreen = chkTurnToBusyWhenFullScreen->Checked();
        SaveReplies();
        TFileTransOptions &transfer = config->FileTransOptions;
        if (rbtnFileSaveLevel_Low->Checked())
            transfer.SafeLevel = 0;
        else if (rbtnFileSaveLevel_Medium->Checked())
            transfer.SafeLevel = 1;
        else if (rbtnFileSaveLevel_High->Checked())
            transfer.SafeLevel = 2;
        transfer.RenameExecuteFile = chkRenameExecuteFile->Checked();
        transfer.SetSavePath(ShownPath(*edtRecvFileSavePath));
        config->SaveData();
        FSession.NotifySystemConfigChanged();
    });
}

void TfrmConfig::ShowDeviceNames()
{
    const TSystemConfig *config = Config();
    if (!config)
        return;
    const TMultimediaValues &devices = config->MultimediaOptions;
    lblAudioCapture->SetCaption(devices.MicDeviceName);
    lblAudioRender->SetCaption(devices.SpeakerDeviceName);
    lblVideoCapture->SetCaption(devices.CameraDeviceName);
}

void TfrmConfig::ChooseSound(int index)
{
    Guarded(Site("TfrmConfig.btnSoundClick"), [&] {
        const QString file = ShellPrompts().ChooseOpenFile(this, QStringLiteral(u"选择声音文件"),
                                                           QStringLiteral(u"音乐文件(*.wav)"),
                                                           GetAppRoot() + QStringLiteral("Sound/"));
        if (file.isEmpty())
            return;
        ShowPath(*Sounds[size_t(index)].Edit, file);
        SetModified(true);
    });
}

void TfrmConfig::PlaySound(int index)
{
    Guarded(Site("TfrmConfig.btnPlaySoundClick"),
            [&] { SoundPlayer::Play(ShownPath(*Sounds[size_t(index)].Edit).trimmed()); });
}
