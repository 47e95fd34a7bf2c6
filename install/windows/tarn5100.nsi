; The Windows installer of Tarn: the editor Tarn-5100.exe, the batch tool
; tarn-keys.exe, the console forth.exe, the machines tarn.exe and tarnw.exe
; and the images, into one folder under Program Files, with a Start-menu
; entry, "Open with" Tarn-5100 for Intel HEX files (.hex, .ihx, .ihex; the
; user's own choice of program for them stays), optionally the folder on
; PATH, and an uninstaller that Add/Remove Programs lists. An earlier
; install, in this folder or another, is uninstalled first: there is one
; copy and one entry. cmake/windows_targets.cmake runs makensis on it with
;
;   -DVERSION=x.y      the version shown
;   -DVERSION4=a.b.c.d the same in the four numbers of a file version
;   -DFILES=DIR        the build folder that holds the files installed
;   -DOUT=FILE         the installer written
;   -DICON=FILE        optional: the icon of the installer and uninstaller
;
; Silent: Tarn-5100-setup.exe /S [/PATH] [/D=DIR] (/PATH puts the folder on
; PATH; /D= comes last); Uninstall.exe /S (add _?=DIR to have it run in
; place and wait until it is done).

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "StrFunc.nsh"
!include "WinMessages.nsh"
${StrStr}
${UnStrRep}

!define PRODUCT "Tarn-5100"
!define PUBLISHER "The Tarn developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
!define PROGID "Tarn5100.HexFile"
!define APPLICATION_KEY "Software\Classes\Applications\Tarn-5100.exe"

Name "${PRODUCT}"
OutFile "${OUT}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
; A second install goes where the first one went, unless told otherwise.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
; No copyright line to show: its warning is left out.
!pragma warning disable 9100
VIProductVersion "${VERSION4}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"

!ifdef ICON
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif
!define MUI_FINISHPAGE_RUN "$INSTDIR\Tarn-5100.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT}"

!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Every file the install lays down; the uninstaller removes these and no more.
!macro TarnFiles action
  !insertmacro ${action} "Tarn-5100.exe"
  !insertmacro ${action} "tarn-keys.exe"
  !insertmacro ${action} "forth.exe"
  !insertmacro ${action} "forth2012.exe"
  !insertmacro ${action} "tarn.exe"
  !insertmacro ${action} "tarnw.exe"
  !insertmacro ${action} "forth.tarn"
  !insertmacro ${action} "forth2012.tarn"
  !insertmacro ${action} "editor-core.tarn"
  !insertmacro ${action} "tarn5100.tarn"
  !insertmacro ${action} "tarn-keys.tarn"
!macroend
!macro PutFile name
  File "${FILES}/${name}"
!macroend
!macro RemoveFile name
  Delete "$INSTDIR\${name}"
!macroend

; The file types Tarn-5100 offers to open.
!macro TarnTypes action
  !insertmacro ${action} ".hex"
  !insertmacro ${action} ".ihx"
  !insertmacro ${action} ".ihex"
!macroend
!macro OfferType ext
  WriteRegStr HKLM "Software\Classes\${ext}\OpenWithProgids" "${PROGID}" ""
  WriteRegStr HKLM "${APPLICATION_KEY}\SupportedTypes" "${ext}" ""
!macroend
!macro WithdrawType ext
  DeleteRegValue HKLM "Software\Classes\${ext}\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKLM "Software\Classes\${ext}\OpenWithProgids"
  DeleteRegKey /ifempty HKLM "Software\Classes\${ext}"
!macroend

Function un.onInit
  SetRegView 64
FunctionEnd

; Tells the running programs that the environment changed.
!macro EnvironmentChanged
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
!macroend

Section "Tarn-5100" SectionMain
  SectionIn RO
  SetShellVarContext all
  ; One copy: an earlier install (here or in another folder) goes first, its
  ; PATH entry and its file types with it.
  ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 != ""
  ${AndIf} ${FileExists} "$R0\Uninstall.exe"
    ExecWait '"$R0\Uninstall.exe" /S _?=$R0'
    Delete "$R0\Uninstall.exe"
    RMDir "$R0"
  ${EndIf}

  SetOutPath "$INSTDIR"
  !insertmacro TarnFiles PutFile
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Tarn-5100.exe"

  ; "Open with": a program id of its own, offered for each type; the type's
  ; default program is not touched.
  WriteRegStr HKLM "Software\Classes\${PROGID}" "" "Intel HEX image"
  WriteRegStr HKLM "Software\Classes\${PROGID}\DefaultIcon" "" '"$INSTDIR\Tarn-5100.exe",0'
  WriteRegStr HKLM "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\Tarn-5100.exe" "%1"'
  WriteRegStr HKLM "${APPLICATION_KEY}" "FriendlyAppName" "Tarn-5100 Key Editor"
  WriteRegStr HKLM "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\Tarn-5100.exe" "%1"'
  !insertmacro TarnTypes OfferType
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Tarn-5100.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The folder on the machine's PATH, so that tarn-keys and forth run typed
; anywhere. A PATH longer than the installer can hold whole, with the folder
; added, is left alone.
Section /o "Command folder on PATH" SectionPath
  ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
  StrLen $1 "$0;;$INSTDIR"
  ${If} $1 >= ${NSIS_MAX_STRLEN}
    DetailPrint "PATH is too long to change safely: it is left as it was"
    Return
  ${EndIf}
  ${StrStr} $2 ";$0;" ";$INSTDIR;"
  ${If} $2 == ""
    ${If} $0 == ""
      StrCpy $0 "$INSTDIR"
    ${Else}
      StrCpy $0 "$0;$INSTDIR"
    ${EndIf}
    WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "OnPath" 1
    !insertmacro EnvironmentChanged
  ${EndIf}
SectionEnd

; /PATH on the command line chooses the PATH section (for silent installs).
Function .onInit
  SetRegView 64
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/PATH" $R1
  ${IfNot} ${Errors}
    SectionGetFlags ${SectionPath} $R2
    IntOp $R2 $R2 | ${SF_SELECTED}
    SectionSetFlags ${SectionPath} $R2
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  ; The PATH entry, when the install made it.
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "OnPath"
  ${If} $0 == 1
    ReadRegStr $1 HKLM "${ENVIRONMENT_KEY}" "Path"
    StrLen $2 "$1;;"
    ${If} $2 < ${NSIS_MAX_STRLEN}
      ${UnStrRep} $1 ";$1;" ";$INSTDIR;" ";"
      ; The separators added at both ends go again.
      StrCpy $1 $1 "" 1
      StrCpy $1 $1 -1
      WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" $1
      !insertmacro EnvironmentChanged
    ${EndIf}
  ${EndIf}
  !insertmacro TarnTypes WithdrawType
  DeleteRegKey HKLM "Software\Classes\${PROGID}"
  DeleteRegKey HKLM "${APPLICATION_KEY}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  !insertmacro TarnFiles RemoveFile
  Delete "$INSTDIR\Uninstall.exe"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  ; Only when empty: what the user put there stays, and so does the folder.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
