; SPDX-License-Identifier: MIT
; The Windows installer: makensis reads the paths and the version from installer.nsh, which the
; build writes (cmake/PackagingWindows.cmake). 64-bit throughout: the 32-bit stub does not start
; where only 64-bit Windows programs run, as under Debian's wine64.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "installer.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"
!include "PathEntry.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvel"

Name "Quorvel ${QUORVEL_VERSION}"
OutFile "${QUORVEL_INSTALLER}"
InstallDir "$PROGRAMFILES64\Quorvel"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show
Icon "${QUORVEL_SOURCE_DIR}\res\icon128.ico"
UninstallIcon "${QUORVEL_SOURCE_DIR}\res\icon128.ico"

; The installer's own version resource, as the programs carry theirs.
VIProductVersion "${QUORVEL_VERSION}"
VIAddVersionKey "ProductName" "Quorvel"
VIAddVersionKey "CompanyName" "${QUORVEL_PUBLISHER}"
VIAddVersionKey "FileDescription" "Quorvel ${QUORVEL_VERSION} setup"
VIAddVersionKey "FileVersion" "${QUORVEL_VERSION}"
VIAddVersionKey "ProductVersion" "${QUORVEL_VERSION}"
VIAddVersionKey "LegalCopyright" "${QUORVEL_COPYRIGHT_NOTICE}"

LicenseData "${QUORVEL_LICENSE}"
Page license
Page components
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Quorvel" SecPrograms
  SectionIn RO
  SetRegView 64
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${QUORVEL_BINARY_DIR}\shell\Quorvel.exe"
  File "${QUORVEL_BINARY_DIR}\sim\zr715-sim.exe"
  File "${QUORVEL_BINARY_DIR}\ctl\zr715ctl.exe"
  File "/oname=LICENSE.txt" "${QUORVEL_LICENSE}"
  SetOutPath "$INSTDIR\help"
  !insertmacro InstallHelpFiles
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; Every user's Start menu, as the programs are every user's.
  CreateShortCut "$SMPROGRAMS\Quorvel.lnk" "$INSTDIR\Quorvel.exe"
  ; What Windows lists under installed programs.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Quorvel"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${QUORVEL_VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Quorvel.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${QUORVEL_PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${QUORVEL_HOMEPAGE}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, of what is in the folder now.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Off unless chosen on the components page, or with /ADDTOPATH=1 on the command line (for /S).
Section /o "Add zr715ctl to PATH" SecPath
  SetRegView 64
  !insertmacro AddPathEntry "$INSTDIR"
  ; The uninstaller takes away only an entry this installer added.
  ${If} $0 == "added"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "AddedToPath" 1
  ${EndIf}
SectionEnd

Function .onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ADDTOPATH=" $1
  ${IfNot} ${Errors}
    ${If} $1 == "1"
      !insertmacro SelectSection ${SecPath}
    ${Else}
      !insertmacro UnselectSection ${SecPath}
    ${EndIf}
  ${EndIf}
FunctionEnd

; Takes away exactly what the installer put there, and the folders once empty: files the user
; added to them stay.
Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "AddedToPath"
  ${If} $0 == 1
    !insertmacro RemovePathEntry "$INSTDIR"
  ${EndIf}
  Delete "$SMPROGRAMS\Quorvel.lnk"
  Delete "$INSTDIR\Quorvel.exe"
  Delete "$INSTDIR\zr715-sim.exe"
  Delete "$INSTDIR\zr715ctl.exe"
  Delete "$INSTDIR\LICENSE.txt"
  !insertmacro RemoveHelpFiles
  RMDir "$INSTDIR\help"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
