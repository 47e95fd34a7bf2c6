; The Windows installer of Tarn: the editor Tarn-5100.exe, the machine
; tarn.exe, its images and the tarn-keys command, into one folder under
; Program Files, with a Start-menu entry and an uninstaller that Add/Remove
; Programs lists. cmake/windows_targets.cmake runs makensis on it with
;
;   -DVERSION=x.y      the version shown
;   -DVERSION4=a.b.c.d the same in the four numbers of a file version
;   -DFILES=DIR        the build folder that holds the files installed
;   -DOUT=FILE         the installer written
;   -DICON=FILE        optional: the icon of the installer and uninstaller
;
; Silent: Tarn-5100-setup.exe /S [/D=DIR]; Uninstall.exe /S (add _?=DIR to
; have it run in place and wait until it is done).

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"

!define PRODUCT "Tarn-5100"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${PRODUCT}"
OutFile "${OUT}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
; A second install goes where the first one went.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
; No copyright line to show: its warning is left out.
!pragma warning disable 9100
VIProductVersion "${VERSION4}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"

!ifdef ICON
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif
!define MUI_FINISHPAGE_RUN "$INSTDIR\Tarn-5100.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT}"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Every file the install lays down; the uninstaller removes these and no more.
!macro TarnFiles action
  !insertmacro ${action} "Tarn-5100.exe"
  !insertmacro ${action} "tarn.exe"
  !insertmacro ${action} "tarn-keys.cmd"
  !insertmacro ${action} "forth.exe"
  !insertmacro ${action} "editor-core.exe"
  !insertmacro ${action} "tarn5100.exe"
  !insertmacro ${action} "tarn-keys.exe"
!macroend
!macro PutFile name
  File "${FILES}/${name}"
!macroend
!macro RemoveFile name
  Delete "$INSTDIR\${name}"
!macroend

Function .onInit
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Tarn-5100"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  !insertmacro TarnFiles PutFile
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Tarn-5100.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Tarn-5100.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  !insertmacro TarnFiles RemoveFile
  Delete "$INSTDIR\Uninstall.exe"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  ; Only when empty: what the user put there stays, and so does the folder.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
