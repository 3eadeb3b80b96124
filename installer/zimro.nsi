; Installs Zimro.scr into the system folder and makes it the current user's
; screen saver; the uninstaller takes both back. "/S" runs either silently.
; makensis -DSCR=<Zimro.scr> -DICON=<zimro.ico> -DOUTFILE=<setup exe> zimro.nsi

!ifndef SCR | ICON | OUTFILE
  !error "SCR, ICON and OUTFILE must be defined"
!endif

Unicode true
!include LogicLib.nsh
!include x64.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zimro"
!define DESKTOP_KEY "Control Panel\Desktop"

Name "Zimro Screen Saver"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
RequestExecutionLevel admin
; Only the uninstaller lives here; the saver itself goes to the system folder,
; where the display settings look for savers.
InstallDir "$PROGRAMFILES\Vandrel\Zimro"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion 1.0.0.2
VIAddVersionKey /LANG=1033 "CompanyName" "Vandrel"
VIAddVersionKey /LANG=1033 "ProductName" "Vandrel Screen Saver"
VIAddVersionKey /LANG=1033 "FileDescription" "Zimro Screen Saver Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "1.00.0002"
VIAddVersionKey /LANG=1033 "ProductVersion" "1.00.0002"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Vandrel"

Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Var SaverPath
Var SaverShortPath

; Where the system itself finds the saver. A 32-bit installer writes to the
; system folder through the 32-bit view, which on 64-bit Windows is SysWOW64;
; the path in the registry must name that folder, since the 64-bit programs
; that start savers see "system32" as their own folder.
!macro FindSaver
  ${If} ${RunningX64}
    StrCpy $SaverPath "$WINDIR\SysWOW64\Zimro.scr"
  ${Else}
    StrCpy $SaverPath "$SYSDIR\Zimro.scr"
  ${EndIf}
  ; The display settings store the short form of the path.
  GetFullPathName /SHORT $SaverShortPath $SaverPath
  ${If} $SaverShortPath == ""
    StrCpy $SaverShortPath $SaverPath
  ${EndIf}
!macroend

Section "Zimro"
  SetOutPath $SYSDIR
  File "/oname=Zimro.scr" "${SCR}"
  !insertmacro FindSaver
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $SaverShortPath

  SetOutPath $INSTDIR
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Zimro Screen Saver"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "1.00.0002"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Vandrel"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" $SaverPath
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" $INSTDIR
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  !insertmacro FindSaver
  ; A saver chosen since then stays the user's choice.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} $0 == $SaverShortPath
  ${OrIf} $0 == $SaverPath
    DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${EndIf}
  ; A saver running right now goes at the next restart.
  Delete /REBOOTOK "$SYSDIR\Zimro.scr"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  RMDir "$PROGRAMFILES\Vandrel"
SectionEnd
