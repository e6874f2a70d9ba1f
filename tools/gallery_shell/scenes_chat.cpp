// The gallery scenes of the chat library (Client/Main/Chat).

#include "gallery_calls.h"
#include "gallery_chat1.h"
#include "gallery_chat2.h"
#include "gallery_chatfiles.h"
#include "gallery_chathistory.h"
#include "gallery_emotions.h"
#include "gallery_groupchat.h"
#include "gallery_groupcolumn.h"
#include "gallery_grouphistory.h"
#include "gallery_members.h"
#include "gallery_multisend.h"
#include "gallery_scenes.h"
#include "gallery_screentools.h"
#include "gallery_sharefiles.h"
#include "gallery_sms.h"
#include "gallery_toasts.h"
#include "gallery_transcript.h"
#include "gallery_webvisitor.h"

std::vector<TGalleryScene> ChatScenes()
{
    return {
        {"snapscreen", RenderSnapScreenScenes},
        {"remotedesktop", RenderRemoteDesktopScenes},
        {"emotions", RenderEmotionScenes},
        {"groupchat", RenderGroupChatScenes},
        // A member list longer than the window and shared files too long for their rows.
        {"groupcolumn", RenderGroupColumnScenes},
        // The files page, its notices and the transcript menu.
        {"sharefiles", RenderShareFilesScenes},
        {"members", RenderMemberScenes},
        {"chat", RenderChatWindowScenes},
        // Received messages, the writing label, the notices and the shake.
        {"chatevents", RenderChatEventScenes},
        // The voice and video pages in each state, with waveforms and pictures.
        {"chatcalls", RenderChatCallScenes},
        // The group windows' history pages and the page prompt.
        {"grouphistory", RenderGroupHistoryScenes},
        // The chat window's history pages, its password panel and transcript menu.
        {"chathistory", RenderChatHistoryScenes},
        // The file-transfer page in its states and the offline question.
        {"chatfiles", RenderChatFilesScenes},
        // The web-visitor window: facts, remark, offline hint, history page.
        {"webvisitor", RenderWebVisitorScenes},
        // A visitor arriving while the user types, and under a modal box.
        {"visitorarrives", RenderVisitorArrivesScenes},
        // The multi-send window in each mode with receivers and files.
        {"multisend", RenderMultiSendScenes},
        // The call and remote-assistance toasts and the remote-assistance page.
        {"requesttoasts", RenderRequestToastScenes},
        // The SMS windows with each header, the counter, the receivers and menus.
        {"sms", RenderSMSScenes},
        // A long day's transcript scrolled back, in the chat and group windows.
        {"transcript", RenderTranscriptScenes},
    };
}
