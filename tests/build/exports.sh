#!/usr/bin/env bash
# The export table of zelvn64.dll: the classes and functions under their own names (g++ mangles
# them as <length><name>), and the SHA-1 functions as plain, undecorated names.
set -u
dll="$1"
table="$(x86_64-w64-mingw32-objdump -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p')"
[ -n "$table" ] || { echo "no export table in $dll"; exit 1; }
fail=0
for n in SHA1_Init SHA1_Update SHA1_Final SHA1_Calc IsSHA1_Empty DoSHA1_Empty MySHGetIDListFromObject \
  ImageList_Copy ImageList_SetImageCount ImageList_FixImageListInit MySHCreateShellItem Restart RestartW \
  RestartElevated RestartElevatedW RestartNonElevated RestartNonElevatedW \
  MySetCurrentProcessExplicitAppUserModelID MyGetCurrentProcessExplicitAppUserModelID ManageHotKey \
  ManageHotKeyW; do
  grep -Eq "\] $n\$" <<<"$table" || { echo "missing plain export: $n"; fail=1; }
done
names="
GetMyProductInfo ProductInfo MyProductInfo AppInstance ResStr ResStrFmt LoadFileResource DLL_Loader
CoInit CoInitEx LastErrorPreserver ErrorModeSuppressor NoFloppyDiskError OvWaitCursor MousePOINT
PostCommand SendCommand PostMsg SendMsg IsKeyPressed IsKeyToggled IsMouseButtonPressed SendMyCompanyMsg
GetModuleFNameExt GetSatellitePath GetLocalPathDir GetLocalFolder
EnterApp LeaveApp GetAppInstance GetComponent ConvertResourceId GetAppRootKey SetAppRootKey PushAppRootKey
PopAppRootKey IsSameVersion BroadcastMyMessage PostMyMessage SendMyMessage MakeTitleLong
IsSep IsWhiteChar IsAlphaChar IsNumChar IsAlphaNumChar IsHexChar IsPunctuationChar IsMiscChar IsPrintableChar
IsMiscVK IsValidDrive IsFloppyDrive GetDriveLetter mb2wcANSI wc2mbANSI mb2wcOEM wc2mbOEM utf82wc wc2utf8 wcslen
CVT T_W T_CA A_T T_A CharAt IncPsz PszInc DecPsz CharCopy CharAdd StrCopy CopyStr CopyStrZ
MultiStr AddStr AddStrZ AddChar AddZ Start Finish IsEmpty Free
CharToLower CharToUpper StrToLower StrToUpper StrCapitalizeAll StrTrimW TrimStr StrErase MakeStrPrintable StrRot13
ReverseUnicodeBytes FindChar StrCharCount StrCountChars IsNumStr StrStartsWith StrFindInList GetLineCount IsMemSetTo
StrTokEx GetToken GetTokenCount BinToHex HexToCode HexToChar HexToBin StrToHex HexToStr StrAllocCopy StrRealloc
StoreStr StoreUInt StoreBin LoadStr LoadUInt LoadBin CountBits SetBitsBool SetBitsMask StrAppendTextFmt
GetTextRemaining ShellSubclass Initialize IsReady Set Remove Default ShellSubclasser Subclass Unsubclass
IsSubclassed OnWndMsg SetWndPropText_Win2K Subclass_Win2K Unsubclass_Win2K ShellSubclasserProc
ShellSubclasserWndProc_Win2K
OvDC ClientDC DCWindow CompatibleDC CDPI PCDPI COLORRGB GetLuminosity MakeColorBright PaintRect DrawRect
RectCopy RectSet RectShift RectInflate DeflateRect RectCenter RectUnion IsRectDifferent IsRectEmpty RectHasPoint
RectHasRect ScreenToClient ClientToScreen TwistRect FlipRect FlipSize GetBitmapSize GetDibBits RotateMemoryDC
CreateDottedPen CreateSolidPen CreateDashedPen MyChooseColor MyChooseFont PrintText FitText OvImageList OvIcon
CxImage iPicture LoadCxImage RotateCxImage CopyCxImage DrawCxImage GetHIMETRICSize GetImageSize GetBestFitRect
Render Blast Draw2 RotateRight RotateLeft SetTransIndex CreateFromArray
iMalloc PIDL ID_List iDataObj iUnk iStream iStorage iStorageFile iStorageMem iLockBytes iShellFolder iEnumIDList
AllocPIDL GetPidlSizeFull CompareAbs GetChildOf MakeRoot GetPutPIDLList GetRestrictedRootPidl SetRoot
GetPidlOf FreePidl GetPathOf GetShellNameOf GetShellPathOf GetSysIconIndex GetIconOf GetAttributesOf ShouldShowExt
RunPidl RunPidlEx GetSPEC_FOLDER_DATA GetAnySpecialSubFolderData GetNetHoodSubFolder SimplifyShellName
UnSimplifyShellName GetSpecialFolderPath GetSpecialFolderPathQuoted GetQuickLaunchFolderPath IsZipFolder
GetParentZipFolder CatchZipFolderCorruptedMsg IsCatchZipFolderCorruptedMsg BrowseForFolder BrowseForFile
GetAssociatedApp GetAssociatedIcon iShellLink iPersistFile iPersistStream CreateLink ResolveLink ResolveShortcut
GetShortcutTargetPath iShellExtInit iContextMenu Clipboard RegStream ShellNotify FavItem InvokeCtxMenuCmd
FileOp_DoWork FileOp_MakeSrc FileOp_MakeSrcFromMask FileOp_MakeDst FileOp_AllocSrc FileOp_FreeList FileOp_WipeList
CreateFileOperation IsFileInUse IsAnyFileInUse MyMoveFileEx RenameFile RenameFolder RemoveDirectoryEx CreateFolder
CreateDirectoryExW CreateFolderEx IsDirWritable DeleteFileDelayed DeleteFolderDelayed GetSetPendingUninstall
CreateFileFromResource GetElevationType IsSplitToken IsElevated CanRunNonElevated AccessToken EnablePrivilege
SetupExitToken MyDuplicateTokenEx MyChangeWindowMessageFilter MyShellExec RunAs RunElevated RunNonElevated
RunLocalFileElevated RunLocalFileNonElevated RunSatelliteFileElevated RunSatelliteFileNonElevated RunLocalFile
RunSatelliteFile RunFile RunFileEx StartProcess RunMyself RunMyselfElevated RunProcess RunDll32 GetAutoRunDll32Text
GetSetAutoRunDll32 AutoRunDll32 RunInShellProcess FileOpProgress ProgressExFileOp
ShellSubclasserWndProc_Win2K"
# Window objects, hooks and dialogs.
names="$names OvWnd WMHook WMHookList OvWndEx OvCtrl OvTimer OvWndEnabler OvWndHold FullWndDragger OvDlg
OvDlgMsgHandler OvHtmlHelp OvHelp CenterWindow CascadeWindow MoveWindowToMouse EnsureWindowVisible
FitRectToNearestMonitor SetWndZOrder SetWndSize SetWndOrigin SetWndPos SetWndShow OffsetWnd ResizeWnd GetTopParent
GetTopDlg GetPopupParent GetCursorClientPos CatchMouseOut GetWndStyle SetWndStyle ModifyWndStyle ModifyStyle
GetWndTextSize GetWndTextWidth SetWndTextFmtCtrl IsClassName SimulateButton GetCtrlRect GetDlgItemRect
CenterCtrl CenterDlgItem MoveCtrl ResizeCtrl MoveResizeCtrl MoveDlgItem ResizeDlgItem MoveResizeDlgItem
EnableDlgItem ShowDlgItem SetDlgItemFocus SendDlgItemMsg GetDlgDefBtnID SetDlgDefBtnID SetDlgItemSpinRange
SetDlgItemSpinPos SetDlgItemProgressRange SetDlgItemProgressPos CheckDlgIDs GetComboListBox EditCtrl_GetLineSize
EditCtrl_GetLine Modal Modeless ModelessWithLoop CreateIndirect SubclassDlg ModalProc CloseDialog WndProc
DoWndMessage AddWndHook RemoveAllWndHooks SubclassEx UnsubclassEx SetMsgCallback AutoInit ShowCtrlGroup
AddCtrlGroup ActivatePrevDlg OnInitDialog OnDlgMessage GetHtmlPage
SendHttp DelHttpBuffer HttpStream OpenURL GetStatus GetContentLength Cookie SetExpirationDays WriteFmt Encode Decode
OpenHTML MakeGoOnlineURL GoOnline IsWebURL CheckForUpdates DoCheckForUpdates GetCheck4UpdatesSettings
SetCheck4UpdatesSettings ResetCheck4Updates GetCurTime GetUpdateServer MakeUpdateRequest UpdateIni ParseUpdateAnswer
RegisterFolderCtxMenuCommands IsRegisteredFolderCtxMenuCommands RegisterComServer RegisterShellExt
SetupCtxMenuRegistry RegisterBHO RegisterDriverForSafeMode IsPowerUser ProcessFolderVerb GetFolderCommand
SetupUnhandledExceptions UnhandledExceptionEvent AskAfterAbnormalEnd SetAbnormalEndPrompt GetCrashDumpFolder
ActivatePreviousInstance OnActivatePreviousInstance ActivatePrevWnd ClosePrevWnd DoAttachThreadInputActivateWindow
MyHotKeyOpts HotKeyShared GetHotKeyMonitorThread IsHotKeyRunning ShutDownHotKeyMonitor"
for n in $names; do
  grep -Eq "(^|[^0-9])${#n}$n" <<<"$table" || { echo "missing export: $n"; fail=1; }
done
# Data exported under its plain name.
for n in pszMyCompanyURL; do
  grep -Eq "\] $n\$" <<<"$table" || { echo "missing data export: $n"; fail=1; }
done
# The SHA-1 functions must not also appear mangled.
grep -q "SHA1_InitP" <<<"$table" && { echo "SHA1_Init is exported mangled"; fail=1; }
[ $fail -eq 0 ] && echo "exports ok: $(grep -c '\] ' <<<"$table") names"
exit $fail
