; The Kestrune installer for Windows x64, built by scripts/windows: installs for the user who runs
; it, without administrator rights, into %LOCALAPPDATA%\Programs\Kestrune, with an entry in the
; Start menu and an uninstaller that Windows' "Apps" list knows. /S installs and uninstalls
; silently. The uninstaller removes all of the program and leaves the user's settings
; (HKEY_CURRENT_USER\Software\Palwick\Tembrel), as removing a Debian package does.
; makensis -INPUTCHARSET UTF8 -DVERSION=0.01 -DPROGRAM=kestrune.exe -DICON=kestrune.ico -DLICENSE=LICENSE
;          -DOUTFILE=kestrune-0.01-setup.exe windows-installer.nsi

Unicode true
; A 64-bit installer for a 64-bit program: its stub runs where no 32-bit Windows code can.
Target amd64-unicode
SetCompressor /SOLID lzma
; No file dates in the installer: the same program gives the same installer.
SetDateSave off
RequestExecutionLevel user
ManifestDPIAware true

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestrune"

Name "Kestrune"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Kestrune"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
Icon "${ICON}"
UninstallIcon "${ICON}"
BrandingText "Kestrune ${VERSION}"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1031 "ProductName" "Kestrune"
VIAddVersionKey /LANG=1031 "CompanyName" "The Kestrune developers"
VIAddVersionKey /LANG=1031 "LegalCopyright" "Copyright 2026 The Kestrune developers"
VIAddVersionKey /LANG=1031 "FileDescription" "Kestrune ${VERSION} installieren"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"

!include "MUI2.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\kestrune.exe"
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

; A running Kestrune keeps its file open: Windows lets nobody write or remove it then. Rather
; than leave a half-replaced or half-removed program, the user is asked to close it first; silent,
; the installer and the uninstaller fail instead (exit status 2) and change nothing.
!macro CLOSE_KESTRUNE_FUNCTION PREFIX
Function ${PREFIX}CloseKestrune
  IfFileExists "$INSTDIR\kestrune.exe" 0 done
  retry:
    ClearErrors
    FileOpen $0 "$INSTDIR\kestrune.exe" a
    IfErrors 0 closed
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Kestrune läuft noch.$\r$\n$\r$\nBitte schließen Sie Kestrune und wählen Sie dann „Wiederholen“ – oder „Abbrechen“, um nichts zu ändern." \
      /SD IDCANCEL IDRETRY retry
    DetailPrint "Kestrune läuft noch: nichts wurde geändert."
    Abort
  closed:
    FileClose $0
  done:
FunctionEnd
!macroend
!insertmacro CLOSE_KESTRUNE_FUNCTION ""
!insertmacro CLOSE_KESTRUNE_FUNCTION "un."

Section "Kestrune"
  Call CloseKestrune
  SetOutPath "$INSTDIR"
  File "/oname=kestrune.exe" "${PROGRAM}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Kestrune.lnk" "$INSTDIR\kestrune.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Kestrune"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Kestrune developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kestrune.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; The size in KiB, for the "Apps" list: the program and the uninstaller.
  SectionGetSize 0 $0
  IntOp $0 $0 + 100
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  Call un.CloseKestrune
  Delete "$SMPROGRAMS\Kestrune.lnk"
  Delete "$INSTDIR\kestrune.exe"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: a folder the user chose may hold files of their own, and the folder of
  ; per-user programs those of other programs.
  RMDir "$INSTDIR"
  RMDir "$LOCALAPPDATA\Programs"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
