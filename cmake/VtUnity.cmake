# Unity builds. A library unit's own code is a few thousand lines; the
# headers it includes and the inline code and templates they bring are ten
# times that, parsed and (in the debug builds, instrumented) compiled again
# in every unit. Compiled in batches, each library pays that once per batch.
# VT_UNITY=OFF compiles unit by unit (to check that every unit includes what
# it uses, and to find a fault by unit).
option(VT_UNITY "Compile each library's units in batches (CMake unity build)" ON)
set(VT_UNITY_BATCH_SIZE 12 CACHE STRING "Units per batch of a library's unity build")

# Units that stay out of the batches: each holds a file-local name (in an
# anonymous namespace, or static) that another unit of its library holds as
# well (Site, Unit and the document's node names most often) or a header of
# the library declares (StepBlink); one translation unit cannot hold both.
# One unit of each such set stays in, the rest compile on their own. So do
# the units with a file-scope `using namespace`, which would reach the units
# batched after them, and VTCore_DelayDown.cpp, whose optional result GCC 12
# takes for maybe uninitialised once the unit is batched. Paths under the
# source root.
# A unit added later with a file-local name a batched unit already has makes
# the unity build fail with a redefinition or an ambiguous call: list it here
# (or give the name a unit-specific spelling).
set(VT_UNITY_SKIP
  Client/Core/Engine/VTCore_ChatEvents.cpp
  Client/Core/Engine/VTCore_ContactEvents.cpp
  Client/Core/Engine/VTCore_CurrentUser.cpp
  Client/Core/Engine/VTCore_DelayDown.cpp
  Client/Core/Engine/VTCore_LocalUsers.cpp
  Client/Core/Engine/VTCore_Login.cpp
  Client/Core/Engine/VTCore_LoginStatusAutoChange.cpp
  Client/Core/Engine/VTCore_NetworkOptions.cpp
  Client/Core/Engine/VTCore_NotifyFromServer.cpp
  Client/Core/Engine/VTCore_PresenceEvents.cpp
  Client/Core/Engine/VTCore_ServerInfo.cpp
  Client/Core/Engine/VTCore_SysMsgEvents.cpp
  Client/Core/Engine/VTCore_SystemConfig.cpp
  Client/Core/Engine/VTCore_UserLookup.cpp
  Client/Core/Engine/VTCore_VelotalkClient.cpp
  Client/Core/Engine/VTCore_WebAppSignOn.cpp
  Client/Core/Managers/VTCore_AVChatFrames.cpp
  Client/Core/Managers/VTCore_AVChatVideo.cpp
  Client/Core/Managers/VTCore_AVChatVoice.cpp
  Client/Core/Managers/VTCore_AddressList.cpp
  Client/Core/Managers/VTCore_AgentItems.cpp
  Client/Core/Managers/VTCore_Chat.cpp
  Client/Core/Managers/VTCore_ChatObjects.cpp
  Client/Core/Managers/VTCore_Contacts.cpp
  Client/Core/Managers/VTCore_Departments.cpp
  Client/Core/Managers/VTCore_FaceTransfers.cpp
  Client/Core/Managers/VTCore_FileTrans.cpp
  Client/Core/Managers/VTCore_FileTransOffline.cpp
  Client/Core/Managers/VTCore_MsgBox.cpp
  Client/Core/Managers/VTCore_OtherUserFace.cpp
  Client/Core/Managers/VTCore_P2PSessions.cpp
  Client/Core/Managers/VTCore_RecentItems.cpp
  Client/Core/Managers/VTCore_RemoteDesktop.cpp
  Client/Core/Managers/VTCore_SMSExMobiles.cpp
  Client/Core/Managers/VTCore_Search.cpp
  Client/Core/Managers/VTCore_ShareFiles.cpp
  Client/Core/Managers/VTCore_SoundQueue.cpp
  Client/Core/Managers/VTCore_ToDoLists.cpp
  Client/Core/Managers/VTCore_USERDB.cpp
  Client/Core/Managers/VTCore_WebApps.cpp
  Client/Core/Managers/VTCore_WebSignOn.cpp
  Client/Core/Managers/VTCore_WebVisitors.cpp
  Client/Core/Managers/VTUI_Services.cpp
  Client/Main/Chat/Chat/CallPageLayout.cpp
  Client/Main/Chat/ChatFormBase.cpp
  Client/Main/Chat/ChatLayout.cpp
  Client/Main/Chat/Emotions/CustomEmotions.cpp
  Client/Main/Chat/Emotions/EmotionMngFrm.cpp
  Client/Main/Chat/Emotions/InputPickers.cpp
  Client/Main/Chat/Emotions/SelEmotionFrm.cpp
  Client/Main/Chat/Emotions/SelFontFrm.cpp
  Client/Main/Chat/GroupChat/GroupChatFrm.cpp
  Client/Main/Chat/GroupChat/GroupChatTalk.cpp
  Client/Main/Chat/GroupChat/ShareFileRows.cpp
  Client/Main/Chat/GroupChat/ShareFilesView.cpp
  Client/Main/Chat/SMS/SMSChatFrm.cpp
  Client/Main/Chat/ScreenTools/RemoteDesktopViewer.cpp
  Client/Main/Chat/ScreenTools/SnapScreenFrm.cpp
  Client/Main/Chat/Toasts/RemoteAssistState.cpp
  Client/Main/Chat/Toasts/RemoteDesktopRequestFrm.cpp
  Client/Main/Chat/WebVisitor/WebVisitorChatFrm.cpp
  Client/Main/Dialogs/Account/ChangePictureFrm.cpp
  Client/Main/Dialogs/Account/ChangePwdProtectFrm.cpp
  Client/Main/Dialogs/Account/LoginErrorFrm.cpp
  Client/Main/Dialogs/Account/PrivatePictures.cpp
  Client/Main/Dialogs/Account/UserProfileFrm.cpp
  Client/Main/Dialogs/Contacts/AddContactFrm.cpp
  Client/Main/Dialogs/Contacts/JoinWindows.cpp
  Client/Main/Dialogs/Contacts/SearchFrm.cpp
  Client/Main/Dialogs/Contacts/ViewContactFrm.cpp
  Client/Main/Dialogs/GroupsRooms/AddGroupFrm.cpp
  Client/Main/Dialogs/GroupsRooms/ChangeGroupOwnerFrm.cpp
  Client/Main/Dialogs/GroupsRooms/GroupDialogCalls.cpp
  Client/Main/Dialogs/GroupsRooms/GroupMngFrm.cpp
  Client/Main/Dialogs/GroupsRooms/JoinGroupFrm.cpp
  Client/Main/Dialogs/GroupsRooms/JoinGroupWindows.cpp
  Client/Main/Dialogs/GroupsRooms/ViewGroupFrm.cpp
  Client/Main/Dialogs/QueryExitAppFrm.cpp
  Client/Main/Dialogs/Settings/AddNetworkFrm.cpp
  Client/Main/Dialogs/Settings/ChangeSkinFrm.cpp
  Client/Main/Dialogs/Settings/ConfigFrm.cpp
  Client/Main/Dialogs/Settings/ConfigFrm_Options.cpp
  Client/Main/Dialogs/Settings/DeviceFrm.cpp
  Client/Main/Dialogs/Settings/NetworkFrm.cpp
  Client/Main/Dialogs/Settings/NetworkListPanel.cpp
  Client/Main/Dialogs/Transfers/FileTransMngFrm.cpp
  Client/Main/Dialogs/Transfers/KeepFileTransFrm.cpp
  Client/Main/Dialogs/WebApps/ViewWebAppFrm.cpp
  Client/Main/Dialogs/WebApps/WebAppSettingFrm.cpp
  Client/Main/Facade/ShellPrompts.cpp
  Client/Main/Facade/WebAppOpener.cpp
  Client/Main/Lists/AddressList/ViewAddrLstItemFrm.cpp
  Client/Main/Lists/AddressList/ZVS_AddressList.cpp
  Client/Main/Lists/Cards/GDIElements.cpp
  Client/Main/Lists/Cards/GroupCardForm.cpp
  Client/Main/Lists/Contacts/ContactRows.cpp
  Client/Main/Lists/RecentItems/ZVS_RecentItems.cpp
  Client/Main/Lists/SysMsgs/SysMsgMngFrm.cpp
  Client/Main/Lists/SysMsgs/SysMsgNotices.cpp
  Client/Main/Lists/SysMsgs/ZVS_ToDoLists.cpp
  Client/Main/Lists/WebApps/ZVS_WebAppList.cpp
  Client/Main/Lists/ZVS_Base.cpp
  Client/Main/Models/GroupMngReads.cpp
  Client/Main/Models/LookupSearch.cpp
  Client/Main/Models/ShareShelf.cpp
  Client/Main/Shell/GroupHintFrm.cpp
  Client/Main/Shell/HintFrm.cpp
  Client/Main/Shell/LoginFrm.cpp
  Client/Main/Shell/MainDM.cpp
  Client/Main/Shell/MainDM_WebActions.cpp
  Client/Main/Shell/MainFrm.cpp
  Client/Main/Shell/MainFrm_Notify.cpp
  Client/Main/Shell/MainFrm_System.cpp
  Client/Main/Shell/MainFrm_Tray.cpp
  Client/Main/Shell/MainFrm_UserArea.cpp
  Client/Main/Shell/MessageBoxHintFrm.cpp
  Client/Main/Shell/PopupForm_LocalUsersFrm.cpp
  Client/Main/Shell/PopupForm_MsgBoxFrm.cpp
  Client/Main/Shell/PopupForm_StartMenuFrm.cpp
  Client/Main/Shell/RemindMeWhenLoginFrm.cpp
  Client/Main/Shell/RoomHintFrm.cpp
  Client/Main/Shell/SelfTestDriver.cpp
  Client/UI/VTUI_Btns.cpp
  Client/UI/VTUI_ChatBox.cpp
  Client/UI/VTUI_CheckBoxes.cpp
  Client/UI/VTUI_ComboBox.cpp
  Client/UI/VTUI_CommaText.cpp
  Client/UI/VTUI_CustomControl.cpp
  Client/UI/VTUI_Edits.cpp
  Client/UI/VTUI_FormFamily.cpp
  Client/UI/VTUI_HintWindow.cpp
  Client/UI/VTUI_IconList.cpp
  Client/UI/VTUI_ImageViewerFrm.cpp
  Client/UI/VTUI_Images.cpp
  Client/UI/VTUI_ListView.cpp
  Client/UI/VTUI_MainForm.cpp
  Client/UI/VTUI_MessageBox.cpp
  Client/UI/VTUI_PageControl.cpp
  Client/UI/VTUI_PagePromptFrm.cpp
  Client/UI/VTUI_Pager.cpp
  Client/UI/VTUI_Panels.cpp
  Client/UI/VTUI_PasswordEdit.cpp
  Client/UI/VTUI_PopupForm_DefaultMenu.cpp
  Client/UI/VTUI_PopupForms.cpp
  Client/UI/VTUI_PopupList.cpp
  Client/UI/VTUI_PopupMenu.cpp
  Client/UI/VTUI_QuickLaunchBar.cpp
  Client/UI/VTUI_Resource.cpp
  Client/UI/VTUI_RichEdit.cpp
  Client/UI/VTUI_RichEditClipboard.cpp
  Client/UI/VTUI_RichEditHtml.cpp
  Client/UI/VTUI_ScrollBar.cpp
  Client/UI/VTUI_ShadowFrm.cpp
  Client/UI/VTUI_SkinHelper.cpp
  Client/UI/VTUI_SkinManager.cpp
  Client/UI/VTUI_Zone.cpp
  Client/UI/VTUI_ZoneGeometry.cpp
  Client/UI/VTUI_ZonePage.cpp
  Client/UI/VTUI_ZoneView.cpp
  Common/VTCore_CommonFiles.cpp
  Common/VTCore_CommonTime.cpp
  Common/VTCore_IPHelp.cpp
  Common/VTCore_OtherUser.cpp
  Common/VTCore_P2PAVSClient.cpp
  Common/VTCore_P2PBase.cpp
  Common/VTCore_P2PFileClient.cpp
  Common/VTCore_P2PFileReceiver.cpp
  Common/VTCore_P2PFileSender.cpp
  Common/VTCore_P2PNoLossChannel.cpp
  Common/VTCore_P2PRDClient.cpp
  Common/VTCore_P2PRDRequester.cpp
  Common/VTCore_P2PTraversal.cpp
  Common/VTCore_ReceivedFolder.cpp
  Common/VTCore_SubCmdObjects.cpp
  Platform/SoundPlayer.cpp
  Platform/UI/CopyData.cpp
  Platform/UI/TerminationSignals.cpp
  Platform/UI/X11DesktopAccess.cpp
  Platform/UI/X11GlobalHotKeys.cpp
  Platform/UI/X11SystemActivity.cpp
  Platform/UdpSocket.cpp)

# vt_unity(<target>): batches the target's units, but for VT_UNITY_SKIP.
function(vt_unity target)
  if(NOT VT_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                                             UNITY_BUILD_BATCH_SIZE ${VT_UNITY_BATCH_SIZE})
  # GCC takes a batched unit for a header and warns about every type of it
  # that holds one of its own file-local types (a lambda capturing one).
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  # Sources added after this call (a window library's subfolders) get the
  # property too: it is set on the directory's source files, not the list.
  list(TRANSFORM VT_UNITY_SKIP PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE _skip)
  set_source_files_properties(${_skip} TARGET_DIRECTORY ${target}
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# vt_unity_libraries(): vt_unity on every library of the product's folders
# (Platform, Common, Client) and their subfolders, as far as the build reads
# them; test, benchmark, fuzz and tool folders keep unit-by-unit builds.
function(vt_unity_libraries)
  set(_dirs ${ARGN})
  if(NOT ARGN)
    get_property(_top DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
    foreach(_dir ${_top})
      if(_dir MATCHES "^${PROJECT_SOURCE_DIR}/(Platform|Common|Client)(/|$)")
        list(APPEND _dirs ${_dir})
      endif()
    endforeach()
  endif()
  foreach(_dir ${_dirs})
    get_property(_targets DIRECTORY ${_dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_target ${_targets})
      get_target_property(_type ${_target} TYPE)
      if(_type MATCHES "^(STATIC|SHARED|MODULE)_LIBRARY$")
        vt_unity(${_target})
      endif()
    endforeach()
    get_property(_subdirs DIRECTORY ${_dir} PROPERTY SUBDIRECTORIES)
    if(_subdirs)
      vt_unity_libraries(${_subdirs})
    endif()
  endforeach()
endfunction()
