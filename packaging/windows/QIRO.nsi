; The Windows installer of QIRO: the panel, the virtual pattern generator's
; KxRun.dll, kxcheck, the help page, the examples and the format documents
; into Program Files\QIRO (Program Files (x86)\QIRO on 64-bit Windows); Start
; menu entries for QIRO and its last output; "Open with" QIRO for .kxv and .kxw files; an
; uninstaller that Windows lists with the installed programs. Built by
; packaging/windows/CMakeLists.txt:
;
;   makensis -DVERSION=1.0.0.1 -DFILES=Files.nsh -DICON=128.ico
;     -DVIRTUAL_DEVICE="QIRO virtual pattern generator" -DOUTFILE=QIRO-setup.exe QIRO.nsi
;
; /S installs or uninstalls without a window, /D=<folder> installs elsewhere;
; an upgrade goes where the first install went. Neither changes anything
; while QIRO runs: with the pages shown they ask the operator to close it,
; silent they end with status 2.
Unicode true
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "${FILES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\QIRO"
!define PUBLISHER "QIRO maintainers"
; The file type of .kxv and .kxw files that QIRO opens.
!define WAVEFORM_TYPE "QIRO.Waveform"
; The mutex QIRO.exe holds while it runs (platform/win32/WinMain_win32.cpp).
!define RUNNING_MUTEX "Global\QIRO.running"

Name "QIRO"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\QIRO"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText "QIRO ${VERSION}"

VIProductVersion "${VERSION}"
VIAddVersionKey "ProductName" "QIRO"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "QIRO Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright 2026 ${PUBLISHER}"

; The program's own icon, on the setup and its uninstaller alike.
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"

; What the finish page says: which KxRun.dll QIRO now drives.
Var FinishText

!define MUI_WELCOMEPAGE_TEXT "This installs QIRO ${VERSION}, the operator panel for pattern generators.$\r$\n$\r$\nIt comes with a virtual pattern generator, the KxRun.dll in the program's folder, so that the panel can be tried and learnt without the hardware. To drive the hardware, its own KxRun.dll replaces that one (see the last page); a KxRun.dll of the hardware's already in the folder is kept."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "QIRO is installed"
!define MUI_FINISHPAGE_TEXT_LARGE
!define MUI_FINISHPAGE_TEXT "$FinishText"
!define MUI_FINISHPAGE_RUN "$INSTDIR\QIRO.exe"
!define MUI_FINISHPAGE_RUN_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

!macro QIRO_FUNCTIONS un
; Returns once no QIRO runs. While one does, the operator is asked to close
; it (Retry) or to give up (Cancel, status 1); a silent run ends with
; status 2. Another user's QIRO shows as a mutex this one may not open.
Function ${un}WaitUntilQiroEnds
  retry:
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") i .R0 ?e'
    Pop $R1
    IntCmp $R0 0 +3
      System::Call 'kernel32::CloseHandle(i R0)'
      Goto running
    IntCmp $R1 5 running
    Return
  running:
    IfSilent 0 ask
      SetErrorLevel 2
      Quit
  ask:
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "QIRO is running. Close it, then choose Retry." IDRETRY retry
    SetErrorLevel 1
    Quit
FunctionEnd

; $R9: 1 when the file $R8 is the virtual pattern generator, by its version
; record's FileDescription; 0 for any other file, the hardware's runtime.
Function ${un}IsVirtualDevice
  StrCpy $R9 0
  System::Call 'version::GetFileVersionInfoSizeW(w R8, *i 0) i .R7'
  IntCmp $R7 0 done done
  System::Alloc $R7
  Pop $R6
  System::Call 'version::GetFileVersionInfoW(w R8, i 0, i R7, i R6) i .R5'
  IntCmp $R5 0 free
  System::Call 'version::VerQueryValueW(i R6, w "\StringFileInfo\040904B0\FileDescription", *i .R4, *i .R3) i .R5'
  IntCmp $R5 0 free
  System::Call 'kernel32::lstrcpynW(w .R3, i R4, i ${NSIS_MAX_STRLEN}) i'
  StrCmpS $R3 "${VIRTUAL_DEVICE}" 0 free
  StrCpy $R9 1
  free:
    System::Free $R6
  done:
FunctionEnd
!macroend
!insertmacro QIRO_FUNCTIONS ""
!insertmacro QIRO_FUNCTIONS "un."

; The runtime library `file`, named `name` in the folder: put in place where
; there is none or where the one there is the virtual pattern generator;
; the hardware's own is kept.
!macro QIRO_INSTALL_RUNTIME file name
  StrCpy $R8 "$OUTDIR\${name}"
  StrCpy $R9 1
  ${If} ${FileExists} $R8
    Call IsVirtualDevice
  ${EndIf}
  ${If} $R9 = 1
    File "${file}"
  ${Else}
    DetailPrint "Kept $R8: it is not the virtual pattern generator, so QIRO drives the hardware it came with."
    StrCpy $FinishText "QIRO drives your pattern generator: the KxRun.dll already in$\r$\n$INSTDIR$\r$\nis not the virtual pattern generator, so it was kept.$\r$\n$\r$\nTo try the panel without the hardware, move that KxRun.dll away and install QIRO again."
  ${EndIf}
!macroend

; Takes the runtime library at `path` away only when it is the virtual
; pattern generator: the hardware's own stays, and its folder with it.
!macro QIRO_REMOVE_RUNTIME path
  ${If} ${FileExists} "${path}"
    StrCpy $R8 "${path}"
    Call un.IsVirtualDevice
    ${If} $R9 = 1
      Delete "${path}"
    ${Else}
      DetailPrint "Kept ${path}: it is not the virtual pattern generator."
    ${EndIf}
  ${EndIf}
!macroend

; "Open with" QIRO for files of extension `ext`, and QIRO's file type as
; theirs where they have none yet.
!macro QIRO_REGISTER_TYPE ext
  WriteRegStr HKLM "Software\Classes\${ext}\OpenWithProgids" "${WAVEFORM_TYPE}" ""
  WriteRegStr HKLM "Software\Classes\Applications\QIRO.exe\SupportedTypes" "${ext}" ""
  ReadRegStr $0 HKLM "Software\Classes\${ext}" ""
  ${If} $0 == ""
    WriteRegStr HKLM "Software\Classes\${ext}" "" "${WAVEFORM_TYPE}"
  ${EndIf}
!macroend

!macro QIRO_UNREGISTER_TYPE ext
  DeleteRegValue HKLM "Software\Classes\${ext}\OpenWithProgids" "${WAVEFORM_TYPE}"
  DeleteRegKey /ifempty HKLM "Software\Classes\${ext}\OpenWithProgids"
  ReadRegStr $0 HKLM "Software\Classes\${ext}" ""
  ${If} $0 == "${WAVEFORM_TYPE}"
    DeleteRegValue HKLM "Software\Classes\${ext}" ""
  ${EndIf}
  DeleteRegKey /ifempty HKLM "Software\Classes\${ext}"
!macroend

; For every user of the PC: the Start menu entry too.
Function .onInit
  SetShellVarContext all
  Call WaitUntilQiroEnds
  StrCpy $FinishText "QIRO now drives the virtual pattern generator.$\r$\n$\r$\nTo drive your pattern generator instead, copy the KxRun.dll that came with the hardware into$\r$\n$INSTDIR$\r$\nreplacing the one there, and start QIRO again."
FunctionEnd

Function un.onInit
  SetShellVarContext all
  Call un.WaitUntilQiroEnds
FunctionEnd

Section "QIRO"
  ; QIRO may have been started while the pages were shown.
  Call WaitUntilQiroEnds
  !insertmacro QIRO_INSTALL_FILES
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  ; Started in the program's folder, where Browse first looks.
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\QIRO.lnk" "$INSTDIR\QIRO.exe"
  CreateShortcut "$SMPROGRAMS\QIRO Last Output.lnk" "$INSTDIR\OpenLastOutput.exe"

  WriteRegStr HKLM "Software\Classes\${WAVEFORM_TYPE}" "" "KX waveform file"
  WriteRegStr HKLM "Software\Classes\${WAVEFORM_TYPE}\DefaultIcon" "" "$INSTDIR\QIRO.exe,0"
  WriteRegStr HKLM "Software\Classes\${WAVEFORM_TYPE}\shell\open\command" "" '"$INSTDIR\QIRO.exe" "%1"'
  WriteRegStr HKLM "Software\Classes\Applications\QIRO.exe" "FriendlyAppName" "QIRO"
  WriteRegStr HKLM "Software\Classes\Applications\QIRO.exe\DefaultIcon" "" "$INSTDIR\QIRO.exe,0"
  WriteRegStr HKLM "Software\Classes\Applications\QIRO.exe\shell\open\command" "" '"$INSTDIR\QIRO.exe" "%1"'
  !insertmacro QIRO_REGISTER_TYPE ".kxv"
  !insertmacro QIRO_REGISTER_TYPE ".kxw"
  ; SHCNE_ASSOCCHANGED: Explorer shows the new type and its icon at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, i 0, i 0)'

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "QIRO"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\QIRO.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Takes away the installed files by name, and the folders only when empty:
; a file the operator put there stays, with its folder.
Section "Uninstall"
  Call un.WaitUntilQiroEnds
  Delete "$SMPROGRAMS\QIRO.lnk"
  Delete "$SMPROGRAMS\QIRO Last Output.lnk"
  !insertmacro QIRO_REMOVE_FILES
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"

  !insertmacro QIRO_UNREGISTER_TYPE ".kxv"
  !insertmacro QIRO_UNREGISTER_TYPE ".kxw"
  DeleteRegKey HKLM "Software\Classes\${WAVEFORM_TYPE}"
  DeleteRegKey HKLM "Software\Classes\Applications\QIRO.exe"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, i 0, i 0)'
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
