; Installs Zimro.scr into the system folder and makes it the current user's
; screen saver; the uninstaller takes back all the program wrote. "/S" runs
; either silently.
; makensis -DSCR=<Zimro.scr> -DICON=<zimro.ico> -DOUTFILE=<setup exe>
;          -DVERSION=<1.00.0002> -DVERSION_NUMBERS=<1.0.0.2> [-DWIN64] zimro.nsi

!ifndef SCR | ICON | OUTFILE | VERSION | VERSION_NUMBERS
  !error "SCR, ICON, OUTFILE, VERSION and VERSION_NUMBERS must be defined"
!endif

Unicode true
; The 64-bit saver comes with a 64-bit installer: its system folder and its
; registry are then the system's own, with no redirection in between.
!ifdef WIN64
  Target amd64-unicode
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include x64.nsh
!include FileFunc.nsh
!include WinMessages.nsh

!define PRODUCT "Zimro Screen Saver"
!define PUBLISHER "Vandrel"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zimro"
!define DESKTOP_KEY "Control Panel\Desktop"
!define SETTINGS_KEY "Software\Vandrel\Zimro Screen Saver"
!define VENDOR_KEY "Software\Vandrel"
; Both savers can be installed side by side; their entries tell them apart.
!ifdef WIN64
  !define ENTRY_NAME "${PRODUCT} (64-bit)"
!else
  !define ENTRY_NAME "${PRODUCT}"
!endif

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
; Only the uninstaller lives here; the saver itself goes to the system folder,
; where the display settings look for savers.
!ifdef WIN64
  InstallDir "$PROGRAMFILES64\Vandrel\Zimro"
!else
  InstallDir "$PROGRAMFILES\Vandrel\Zimro"
!endif
ShowInstDetails show
ShowUninstDetails show
BrandingText "${PUBLISHER}"

VIProductVersion ${VERSION_NUMBERS}
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "ProductName" "Vandrel Screen Saver"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}"

Var SaverPath
Var SaverShortPath
Var SaverFolder
Var UninstallerFolder

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "This will install ${PRODUCT} ${VERSION} on your computer and make it your screen saver.$\r$\n$\r$\nThe saver goes into the system folder, where the screen-saver settings find it.$\r$\n$\r$\nClick Install to install it."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
; The install page stays until Next, so that what was done can be read.
!define MUI_FINISHPAGE_NOAUTOCLOSE
!define MUI_FINISHPAGE_TEXT "${PRODUCT} ${VERSION} is installed in $SaverFolder and is now your screen saver.$\r$\n$\r$\nClick Finish to close Setup."
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Preview Zimro"
!define MUI_FINISHPAGE_RUN_FUNCTION PreviewSaver
!define MUI_FINISHPAGE_RUN_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Open the screen-saver settings with Zimro selected"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION OpenSettings
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishShow
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "${PRODUCT} ${VERSION} will be removed from the system folder, together with its settings and its saver password. Click Uninstall to continue."
!define MUI_UNCONFIRMPAGE_TEXT_LOCATION "Removing from:"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; Where the system itself finds the saver. A 32-bit installer writes to the
; system folder through the 32-bit view, which on 64-bit Windows is SysWOW64;
; the path in the registry must name that folder, since the 64-bit programs
; that start savers see "system32" as their own folder.
!macro FindSaver
  !ifdef WIN64
    StrCpy $SaverFolder $SYSDIR
  !else
    ${If} ${RunningX64}
      StrCpy $SaverFolder "$WINDIR\SysWOW64"
    ${Else}
      StrCpy $SaverFolder $SYSDIR
    ${EndIf}
  !endif
  StrCpy $SaverPath "$SaverFolder\Zimro.scr"
  ; The display settings store the short form of the path.
  GetFullPathName /SHORT $SaverShortPath $SaverPath
  ${If} $SaverShortPath == ""
    StrCpy $SaverShortPath $SaverPath
  ${EndIf}
!macroend

Function .onInit
  !ifdef WIN64
    SetRegView 64
  !endif
  !insertmacro FindSaver
FunctionEnd

Section "Zimro"
  ; The folder by the name the system uses for it, so that the page's
  ; details say where the saver really is.
  SetOutPath $SaverFolder
  File "/oname=Zimro.scr" "${SCR}"
  !insertmacro FindSaver
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $SaverShortPath

  SetOutPath $INSTDIR
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${ENTRY_NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" $SaverPath
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" $SaverFolder
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KB, as Programs and Features shows it: the saver and the uninstaller.
  ${GetSize} "$SaverFolder" "/M=Zimro.scr /S=0K /G=0" $0 $1 $2
  ${GetSize} "$INSTDIR" "/M=Uninstall.exe /S=0K /G=0" $3 $1 $2
  IntOp $0 $0 + $3
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The settings' choice only shows where the system has the screen-saver page
; and its way to install a saver: Wine 10 has a desk.cpl of its own, without
; that entry, where the choice would end in an error. The library is only
; mapped to look for the entry, nothing of it runs.
Function FinishShow
  StrCpy $0 0
  System::Call 'kernel32::LoadLibraryExW(w "$SYSDIR\desk.cpl", p 0, i 1) p .r1'
  ${If} $1 != 0
    System::Call 'kernel32::GetProcAddress(p r1, m "InstallScreenSaverW") p .r2'
    ${If} $2 != 0
      StrCpy $0 1
    ${EndIf}
    System::Call 'kernel32::FreeLibrary(p r1)'
  ${EndIf}
  ${If} $0 == 0
    SendMessage $mui.FinishPage.ShowReadme ${BM_SETCHECK} ${BST_UNCHECKED} 0
    ShowWindow $mui.FinishPage.ShowReadme ${SW_HIDE}
  ${EndIf}
FunctionEnd

Function PreviewSaver
  Exec '"$SaverPath" /s'
FunctionEnd

; The system's own way to install a saver from its file: the screen-saver
; page opens with it selected. Same word size as the saver, so that the page
; finds it in the folder it lists.
Function OpenSettings
  Exec '"$SYSDIR\rundll32.exe" desk.cpl,InstallScreenSaver $SaverShortPath'
FunctionEnd

Function un.onInit
  !ifdef WIN64
    SetRegView 64
  !endif
  !insertmacro FindSaver
  ; The pages name where the saver is; the uninstaller's own folder is only
  ; tidied away.
  StrCpy $UninstallerFolder $INSTDIR
  StrCpy $INSTDIR $SaverFolder
FunctionEnd

Section "Uninstall"
  ; A saver chosen since then stays the user's choice.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} $0 == $SaverShortPath
  ${OrIf} $0 == $SaverPath
    DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${EndIf}
  ; The saver's settings and password; the vendor's key only when nothing
  ; else of the vendor is in it.
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKCU "${VENDOR_KEY}"
  ; A saver running right now goes at the next restart.
  Delete /REBOOTOK $SaverPath
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$UninstallerFolder\Uninstall.exe"
  RMDir "$UninstallerFolder"
  !ifdef WIN64
    RMDir "$PROGRAMFILES64\Vandrel"
  !else
    RMDir "$PROGRAMFILES\Vandrel"
  !endif
SectionEnd
