; The Windows installer of QIRO: the panel, the virtual pattern generator's
; KxRun.dll, kxcheck, the help page, the examples and the format documents
; into Program Files\QIRO; a Start menu entry; an uninstaller that Windows
; lists with the installed programs. Built by packaging/windows/CMakeLists.txt:
;
;   makensis -DVERSION=1.0.0.1 -DFILES=Files.nsh -DICON=128.ico -DOUTFILE=QIRO-setup.exe QIRO.nsi
;
; /S installs or uninstalls without a window, /D=<folder> installs elsewhere.
Unicode true
!include "MUI2.nsh"
!include "${FILES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\QIRO"

Name "QIRO"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\QIRO"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText "QIRO ${VERSION}"

VIProductVersion "${VERSION}"
VIAddVersionKey "ProductName" "QIRO"
VIAddVersionKey "FileDescription" "QIRO Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright 2026 QIRO maintainers"

; The program's own icon, on the setup and its uninstaller alike.
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"

!define MUI_WELCOMEPAGE_TEXT "This installs QIRO ${VERSION}, the operator panel for pattern generators.$\r$\n$\r$\nIt comes with a virtual pattern generator, the KxRun.dll in the program's folder, so that the panel can be tried and learnt without the hardware. To drive the hardware, its own KxRun.dll replaces that one (see the last page)."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "QIRO is installed"
!define MUI_FINISHPAGE_TEXT_LARGE
!define MUI_FINISHPAGE_TEXT "QIRO now drives the virtual pattern generator.$\r$\n$\r$\nTo drive your pattern generator instead, copy the KxRun.dll that came with the hardware into$\r$\n$INSTDIR$\r$\nreplacing the one there, and start QIRO again."
!define MUI_FINISHPAGE_RUN "$INSTDIR\QIRO.exe"
!define MUI_FINISHPAGE_RUN_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; For every user of the PC: the Start menu entry too.
Function .onInit
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

Section "QIRO"
  !insertmacro QIRO_INSTALL_FILES
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortcut "$SMPROGRAMS\QIRO.lnk" "$INSTDIR\QIRO.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "QIRO"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\QIRO.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Takes away the installed files by name, and the folders only when empty:
; a file the operator put there stays, with its folder.
Section "Uninstall"
  Delete "$SMPROGRAMS\QIRO.lnk"
  !insertmacro QIRO_REMOVE_FILES
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
