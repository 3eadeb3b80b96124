; Installs Zimro.scr into the system folder and makes it the current user's
; screen saver; the uninstaller takes back all the program wrote. "/S" runs
; either silently.
; makensis -DSCR=<Zimro.scr> -DICON=<zimro.ico> -DLICENSE=<LICENSE>
;          -DOUTFILE=<setup exe> -DVERSION=<1.00.0002>
;          -DVERSION_NUMBERS=<1.0.0.2> [-DWIN64] zimro.nsi
;
; Setup runs as the user who started it and does the user's own part (the
; screen-saver choice, the saver's settings) itself; the system folder, the
; uninstall entry and the uninstaller are done by a second run of the same
; program with "/MACHINE", elevated when the user is not an administrator
; already. Elevated by another account's approval, a single process would
; have written the choice into that account's profile.
;
; Exit codes: 0 done; 3010 done, a restart removes a file still in use;
; 170 a full-screen Zimro runs; 32 Zimro.scr in use by another program;
; 1618 another Zimro setup or uninstall runs; 1638 a newer Zimro is
; installed; 1223 the elevation was refused; 1 cancelled by the user.

!ifndef SCR | ICON | LICENSE | OUTFILE | VERSION | VERSION_NUMBERS
  !error "SCR, ICON, LICENSE, OUTFILE, VERSION and VERSION_NUMBERS must be defined"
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
!include WordFunc.nsh
!include WinMessages.nsh

!define PRODUCT "Zimro Screen Saver"
!define PUBLISHER "Vandrel"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zimro"
!define DESKTOP_KEY "Control Panel\Desktop"
!define SETTINGS_KEY "Software\Vandrel\Zimro Screen Saver"
!define VENDOR_KEY "Software\Vandrel"
; Held by a full-screen Zimro for as long as it runs (any copy, either word
; size), and the title its window bears.
!define SAVER_MUTEX "Local\Zimro.scr full-screen saver"
!define SAVER_TITLE "Screen Saver Main Form"
; One setup or uninstall at a time, of either word size and in any session:
; they share the system's entries and the user's settings.
!define SETUP_MUTEX "Global\Zimro Screen Saver setup"
!define EXIT_REBOOT 3010
!define EXIT_SAVER_RUNNING 170
!define EXIT_IN_USE 32
!define EXIT_SETUP_RUNNING 1618
!define EXIT_NEWER_INSTALLED 1638
!define EXIT_ELEVATION_REFUSED 1223
; Both savers can be installed side by side; their entries tell them apart.
!ifdef WIN64
  !define ENTRY_NAME "${PRODUCT} (64-bit)"
  !define WORD_SIZE " (64-bit)"
  !define OTHER_BUILD "32-bit ${PRODUCT}"
!else
  !define ENTRY_NAME "${PRODUCT}"
  !define WORD_SIZE ""
  !define OTHER_BUILD "${PRODUCT} (64-bit)"
!endif
!define FULL_NAME "${PRODUCT} ${VERSION}${WORD_SIZE}"

Name "${FULL_NAME}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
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
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup${WORD_SIZE}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}, MIT License"

Var SaverPath
Var SaverShortPath
Var SaverFolder
Var UninstallerFolder
; "1" in the run that does the system's part.
Var Machine
Var InstalledNote
Var KeepNote

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "This will install ${FULL_NAME} on your computer and make it your screen saver.$\r$\n$\r$\nThe saver goes into the system folder, where the screen-saver settings find it.$InstalledNote$\r$\n$\r$\nClick Next to continue."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_INSTFILES
; The install page stays until Next, so that what was done can be read.
!define MUI_FINISHPAGE_NOAUTOCLOSE
!define MUI_FINISHPAGE_TEXT "${FULL_NAME} is installed in $SaverFolder and is now your screen saver.$\r$\n$\r$\nClick Finish to close Setup."
!define MUI_FINISHPAGE_TEXT_REBOOT "${FULL_NAME} is now your screen saver.$\r$\n$\r$\nThe old saver was in use, so it was moved aside: the next restart deletes it."
!define MUI_FINISHPAGE_REBOOTLATER_DEFAULT
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Preview Zimro"
!define MUI_FINISHPAGE_RUN_FUNCTION PreviewSaver
!define MUI_FINISHPAGE_RUN_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Open the screen-saver settings with Zimro selected"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION OpenSettings
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishShow
!insertmacro MUI_PAGE_FINISH

!define MUI_WELCOMEPAGE_TEXT "This will remove ${FULL_NAME} from your computer.$\r$\n$\r$\nA preview or settings dialog of Zimro that is open is closed first. A full-screen Zimro is never ended from here: end it as usual, then continue.$\r$\n$\r$\nClick Next to continue."
!insertmacro MUI_UNPAGE_WELCOME
!define MUI_UNCONFIRMPAGE_TEXT_TOP "${FULL_NAME} will be removed from the system folder, together with your choice of it as screen saver$KeepNote Click Uninstall to continue."
!define MUI_UNCONFIRMPAGE_TEXT_LOCATION "Removing from:"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_UNFINISHPAGE_NOAUTOCLOSE
!define MUI_FINISHPAGE_TEXT "${FULL_NAME} has been removed from your computer.$\r$\n$\r$\nClick Finish to close this wizard."
!define MUI_FINISHPAGE_TEXT_REBOOT "${FULL_NAME} has been removed from your computer.$\r$\n$\r$\nIts saver was in use, so it was moved aside: the next restart deletes it."
!define MUI_FINISHPAGE_REBOOTLATER_DEFAULT
!insertmacro MUI_UNPAGE_FINISH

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

; What setup and uninstall share; "un." for the uninstaller's copies.
!macro SharedFunctions UN

; The run with "/MACHINE", or the user's run, which takes the setup mutex.
; Another setup or uninstall running, or a mutex that cannot be had, ends
; this one before it changes anything.
Function ${UN}StartRun
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/MACHINE" $1
  ${IfNot} ${Errors}
    StrCpy $Machine 1
    Return
  ${EndIf}
  ; Never closed: the system gives the mutex back when the run ends.
  System::Call 'kernel32::CreateMutexW(p 0, i 1, w "${SETUP_MUTEX}") p .r0 ?e'
  Pop $1
  ${If} $0 = 0
  ${OrIf} $1 = 183
    MessageBox MB_OK|MB_ICONSTOP "Another setup or uninstall of ${PRODUCT} is running.$\r$\n$\r$\nFinish it first, then start this one again." /SD IDOK
    SetErrorLevel ${EXIT_SETUP_RUNNING}
    Quit
  ${EndIf}
FunctionEnd

; $0: 1 while a full-screen Zimro runs, else 0. Changes only $R1 and $R2
; besides.
Function ${UN}SaverRunning
  StrCpy $0 0
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${SAVER_MUTEX}") p .R1'
  ${If} $R1 <> 0
    System::Call 'kernel32::WaitForSingleObject(p R1, i 0) i .R2'
    ${If} $R2 = 0
    ${OrIf} $R2 = 0x80
      System::Call 'kernel32::ReleaseMutex(p R1)'
    ${ElseIf} $R2 = 0x102
      StrCpy $0 1
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p R1)'
  ${EndIf}
  System::Call 'user32::FindWindowW(p 0, w "${SAVER_TITLE}") p .R1'
  ${If} $R1 <> 0
    StrCpy $0 1
  ${EndIf}
FunctionEnd

; Ends every other Zimro process of this session: a preview, the settings
; or the change-password dialog hold nothing that would be lost, and each
; keeps the saver's file open. A full-screen Zimro is never ended: ending it
; from outside would leave the system's screen saver switched off. $0: 1
; when one runs, and then nothing is ended after it was seen.
Function ${UN}EndZimro
  Call ${UN}SaverRunning
  ${If} $0 = 1
    Return
  ${EndIf}
  System::Call 'kernel32::GetCurrentProcessId() i .r1'
  System::Call 'kernel32::ProcessIdToSessionId(i r1, *i .r2)'
  System::Call 'kernel32::CreateToolhelp32Snapshot(i 2, i 0) p .r3'
  ${If} $3 = -1
    Return
  ${EndIf}
  ; PROCESSENTRY32W, with the padding that the 64-bit layout has.
  !ifdef WIN64
    System::Call '*(&l4, i, i, i, p, i, i, i, i, i, &w260, i) p .r4'
  !else
    System::Call '*(&l4, i, i, p, i, i, i, i, i, &w260) p .r4'
  !endif
  System::Call 'kernel32::Process32FirstW(p r3, p r4) i .r5'
  ${DoWhile} $5 <> 0
    !ifdef WIN64
      System::Call '*$4(i, i, i .r6, i, p, i, i, i, i, i, &w260 .r7)'
    !else
      System::Call '*$4(i, i, i .r6, p, i, i, i, i, i, &w260 .r7)'
    !endif
    ${If} $7 == "Zimro.scr"
    ${AndIf} $6 <> $1
      StrCpy $8 -1
      System::Call 'kernel32::ProcessIdToSessionId(i r6, *i .r8) i .r9'
      ${If} $9 <> 0
      ${AndIf} $8 = $2
        ; A full-screen run started since the first look is left alone.
        Call ${UN}SaverRunning
        ${If} $0 = 1
          ${Break}
        ${EndIf}
        ; PROCESS_TERMINATE | SYNCHRONIZE
        System::Call 'kernel32::OpenProcess(i 0x00100001, i 0, i r6) p .r9'
        ${If} $9 <> 0
          DetailPrint "Closing Zimro (process $6), which had the saver open"
          System::Call 'kernel32::TerminateProcess(p r9, i 0)'
          System::Call 'kernel32::WaitForSingleObject(p r9, i 5000)'
          System::Call 'kernel32::CloseHandle(p r9)'
        ${EndIf}
      ${EndIf}
    ${EndIf}
    System::Call 'kernel32::Process32NextW(p r3, p r4) i .r5'
  ${Loop}
  System::Free $4
  System::Call 'kernel32::CloseHandle(p r3)'
FunctionEnd

; Ends the other Zimro processes, asking the user to end a full-screen one
; until none runs; gives up, changing nothing, when the user cancels.
Function ${UN}EndZimroOrAbort
  ${Do}
    Call ${UN}EndZimro
    ${If} $0 = 0
      Return
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Zimro is running as your screen saver right now, and it is not ended from here.$\r$\n$\r$\nEnd it as usual (move the mouse, and type the password if it asks), then click Retry." /SD IDCANCEL IDRETRY again
    SetErrorLevel ${EXIT_SAVER_RUNNING}
    Abort "A full-screen Zimro is running: nothing was changed."
    again:
  ${Loop}
FunctionEnd

; Moves the saver's file, which something keeps open, to a name of its own
; in the same folder and deletes it there, now or at the next restart: a
; deletion left pending for "Zimro.scr" itself would take a later install
; with it. $0: 1 when moved.
Function ${UN}MoveAside
  StrCpy $0 0
  StrCpy $1 1
  ${Do}
    StrCpy $2 "$SaverFolder\Zimro.scr.$1.old"
    ${IfNot} ${FileExists} $2
      ClearErrors
      Rename $SaverPath $2
      ${IfNot} ${Errors}
        StrCpy $0 1
        Delete /REBOOTOK $2
      ${EndIf}
      Return
    ${EndIf}
    IntOp $1 $1 + 1
  ${LoopWhile} $1 < 100
FunctionEnd

; Starts this program again with "/MACHINE" for the system's part, elevated
; unless this run is an administrator's already, and waits for it. $0: its
; exit code, or the error that kept it from starting.
Function ${UN}RunMachinePart
  StrCpy $1 "runas"
  UserInfo::GetAccountType
  Pop $2
  ${If} $2 == "Admin"
    StrCpy $1 "open"
  ${EndIf}
  !ifdef __UNINSTALL__
    StrCpy $3 "/S /MACHINE _?=$UninstallerFolder"
  !else
    StrCpy $3 "/S /MACHINE"
  !endif
  ; SHELLEXECUTEINFOW, SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC, with the
  ; padding that the 64-bit layout has.
  !ifdef WIN64
    System::Call '*(&l4, i 0x140, p $HWNDPARENT, w r1, w "$EXEPATH", w r3, p 0, i 1, i, p, p, p, p, i, i, p, p) p .r4'
  !else
    System::Call '*(&l4, i 0x140, p $HWNDPARENT, w r1, w "$EXEPATH", w r3, p 0, i 1, p, p, p, p, i, p, p) p .r4'
  !endif
  System::Call 'shell32::ShellExecuteExW(p r4) i .r5 ?e'
  Pop $0
  ${If} $5 <> 0
    !ifdef WIN64
      System::Call '*$4(i, i, p, p, p, p, p, i, i, p, p, p, p, i, i, p, p .r6)'
    !else
      System::Call '*$4(i, i, p, p, p, p, p, i, p, p, p, p, i, p, p .r6)'
    !endif
    StrCpy $0 -1
    ${If} $6 <> 0
      System::Call 'kernel32::WaitForSingleObject(p r6, i -1)'
      System::Call 'kernel32::GetExitCodeProcess(p r6, *i .r0)'
      System::Call 'kernel32::CloseHandle(p r6)'
    ${EndIf}
  ${ElseIf} $0 = 0
    StrCpy $0 -1
  ${EndIf}
  System::Free $4
FunctionEnd

; Runs the system's part until it is done, asking the user when the file is
; in use or the elevation was refused; gives up, changing nothing more, when
; the user cancels. Sets the reboot flag when a file goes at the restart.
Function ${UN}MachinePartOrAbort
  ${Do}
    Call ${UN}EndZimroOrAbort
    Call ${UN}RunMachinePart
    ${If} $0 = 0
      Return
    ${ElseIf} $0 = ${EXIT_REBOOT}
      SetRebootFlag true
      SetErrorLevel ${EXIT_REBOOT}
      DetailPrint "A file still in use goes at the next restart."
      Return
    ${ElseIf} $0 = ${EXIT_IN_USE}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$SaverPath is in use by another program and can be neither replaced nor moved.$\r$\n$\r$\nClose that program, then click Retry." /SD IDCANCEL IDRETRY next
      SetErrorLevel ${EXIT_IN_USE}
      Abort "$SaverPath is in use: nothing was changed."
    ${ElseIf} $0 = ${EXIT_ELEVATION_REFUSED}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "The system folder can only be changed with an administrator's approval.$\r$\n$\r$\nClick Retry to ask again." /SD IDCANCEL IDRETRY next
      SetErrorLevel ${EXIT_ELEVATION_REFUSED}
      Abort "No administrator's approval: nothing was changed."
    ${Else}
      MessageBox MB_OK|MB_ICONSTOP "The system's part of the work failed (code $0).$\r$\n$\r$\nNothing of yours was changed." /SD IDOK
      SetErrorLevel $0
      Abort "The system's part failed with code $0."
    ${EndIf}
    next:
  ${Loop}
FunctionEnd

!macroend
!insertmacro SharedFunctions ""
!insertmacro SharedFunctions "un."

; $0: 1 when the text is a version of digits and dots that can be compared.
Function IsVersion
  Exch $1
  StrCpy $0 0
  StrLen $2 $1
  ${If} $2 = 0
  ${OrIf} $2 > 32
    Goto done
  ${EndIf}
  StrCpy $3 0
  ${Do}
    StrCpy $4 $1 1 $3
    ${If} $4 != "."
      ${If} $4 S< "0"
      ${OrIf} $4 S> "9"
        Goto done
      ${EndIf}
    ${EndIf}
    IntOp $3 $3 + 1
  ${LoopUntil} $3 >= $2
  StrCpy $0 1
  done:
  Pop $1
FunctionEnd

; A newer Zimro of this word size, or one whose version cannot be read, is
; not replaced unasked: the user may let it be, silent setups never do. The
; same version is repaired, an older one upgraded.
Function CheckInstalled
  ReadRegStr $5 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $5 == ""
    Return
  ${EndIf}
  Push $5
  Call IsVersion
  ${If} $0 = 1
    ${VersionCompare} $5 "${VERSION}" $6
  ${Else}
    StrCpy $6 1
    StrCpy $5 "of an unknown version"
  ${EndIf}
  ${If} $6 = 0
    StrCpy $InstalledNote "$\r$\n$\r$\nThis version is installed already: Setup repairs it."
  ${ElseIf} $6 = 2
    StrCpy $InstalledNote "$\r$\n$\r$\nVersion $5, which is installed, is replaced."
  ${Else}
    MessageBox MB_YESNO|MB_ICONEXCLAMATION|MB_DEFBUTTON2 "${ENTRY_NAME} $5 is installed, which is newer than this Setup's ${VERSION}.$\r$\n$\r$\nReplace it with the older version?" /SD IDNO IDYES replace
    SetErrorLevel ${EXIT_NEWER_INSTALLED}
    Quit
    replace:
    StrCpy $InstalledNote "$\r$\n$\r$\n${ENTRY_NAME} $5, which is installed, is replaced by this older version."
  ${EndIf}
FunctionEnd

Function .onInit
  !ifdef WIN64
    SetRegView 64
  !endif
  !insertmacro FindSaver
  Call StartRun
  ${If} $Machine != 1
    Call CheckInstalled
  ${EndIf}
FunctionEnd

; The system's part, in the run with "/MACHINE": the saver, the uninstaller
; and the uninstall entry.
Function MachineInstall
  ${If} ${FileExists} $SaverPath
    ClearErrors
    FileOpen $0 $SaverPath a
    ${If} ${Errors}
      Call MoveAside
      ${If} $0 = 0
        SetErrorLevel ${EXIT_IN_USE}
        Abort
      ${EndIf}
    ${Else}
      FileClose $0
    ${EndIf}
  ${EndIf}
  ; The folder by the name the system uses for it.
  SetOutPath $SaverFolder
  ClearErrors
  File "/oname=Zimro.scr" "${SCR}"
  ${If} ${Errors}
    SetErrorLevel ${EXIT_IN_USE}
    Abort
  ${EndIf}
  !insertmacro FindSaver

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
  ; Savers an earlier run moved aside that are free by now.
  Delete "$SaverFolder\Zimro.scr.*.old"
  ${If} ${RebootFlag}
    SetErrorLevel ${EXIT_REBOOT}
  ${EndIf}
FunctionEnd

Section "Zimro"
  ${If} $Machine = 1
    Call MachineInstall
    Return
  ${EndIf}
  DetailPrint "Installing Zimro.scr into $SaverFolder"
  Call MachinePartOrAbort
  DetailPrint "Installed: $SaverPath"
  ; The short path exists only now that the file does.
  !insertmacro FindSaver
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $SaverShortPath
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

; $0: 1 while the other word size's Zimro has its uninstall entry. A 32-bit
; system has only this one.
Function un.OtherBuildInstalled
  StrCpy $0 0
  !ifdef WIN64
    SetRegView 32
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "UninstallString"
    SetRegView 64
  !else
    StrCpy $1 ""
    ${If} ${RunningX64}
      SetRegView 64
      ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "UninstallString"
      SetRegView default
    ${EndIf}
  !endif
  ${If} $1 != ""
    StrCpy $0 1
  ${EndIf}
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
  Call un.StartRun
  Call un.OtherBuildInstalled
  ${If} $0 = 1
    StrCpy $KeepNote ". Its settings and password stay for the ${OTHER_BUILD}."
  ${Else}
    StrCpy $KeepNote ", its settings and its saver password."
  ${EndIf}
FunctionEnd

; The system's part, in the run with "/MACHINE". A saver file in use is
; moved aside; one that cannot even be moved keeps everything as it was.
Function un.MachineUninstall
  ${If} ${FileExists} $SaverPath
    ClearErrors
    Delete $SaverPath
    ${If} ${Errors}
      Call un.MoveAside
      ${If} $0 = 0
        SetErrorLevel ${EXIT_IN_USE}
        Abort
      ${EndIf}
    ${EndIf}
  ${EndIf}
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$UninstallerFolder\Uninstall.exe"
  RMDir "$UninstallerFolder"
  !ifdef WIN64
    RMDir "$PROGRAMFILES64\Vandrel"
  !else
    RMDir "$PROGRAMFILES\Vandrel"
  !endif
  Delete "$SaverFolder\Zimro.scr.*.old"
  ${If} ${RebootFlag}
    SetErrorLevel ${EXIT_REBOOT}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ${If} $Machine = 1
    Call un.MachineUninstall
    Return
  ${EndIf}
  DetailPrint "Removing Zimro.scr from $SaverFolder"
  Call un.MachinePartOrAbort
  DetailPrint "Removed the saver, the uninstall entry and the uninstaller"
  ; A saver chosen since then stays the user's choice.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} $0 == $SaverShortPath
  ${OrIf} $0 == $SaverPath
    DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    DetailPrint "Removed Zimro as your screen saver"
  ${EndIf}
  ; Both word sizes read the one settings key: it goes with the last of
  ; them. The vendor's key only when nothing else of the vendor is in it.
  Call un.OtherBuildInstalled
  ${If} $0 = 1
    DetailPrint "The saver's settings and password stay for the ${OTHER_BUILD}"
  ${Else}
    DeleteRegKey HKCU "${SETTINGS_KEY}"
    DeleteRegKey /ifempty HKCU "${VENDOR_KEY}"
    DetailPrint "Removed the saver's settings and password"
  ${EndIf}
SectionEnd
