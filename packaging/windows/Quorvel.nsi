; SPDX-License-Identifier: MIT
; The Windows installer: makensis reads the paths and the version from installer.nsh, which the
; build writes (cmake/PackagingWindows.cmake). 64-bit throughout: the 32-bit stub does not start
; where only 64-bit Windows programs run, as under Debian's wine64.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "installer.nsh"
!include "x64.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvel"

Name "Quorvel ${QUORVEL_VERSION}"
OutFile "${QUORVEL_INSTALLER}"
InstallDir "$PROGRAMFILES64\Quorvel"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

LicenseData "${QUORVEL_LICENSE}"
Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Quorvel"
  SetRegView 64
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${QUORVEL_BINARY_DIR}\shell\Quorvel.exe"
  File "${QUORVEL_BINARY_DIR}\sim\zr715-sim.exe"
  File "${QUORVEL_BINARY_DIR}\ctl\zr715ctl.exe"
  File "/oname=LICENSE.txt" "${QUORVEL_LICENSE}"
  SetOutPath "$INSTDIR\help"
  File "${QUORVEL_SOURCE_DIR}\docs\help\index.html"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; Every user's Start menu, as the programs are every user's.
  CreateShortCut "$SMPROGRAMS\Quorvel.lnk" "$INSTDIR\Quorvel.exe"
  ; What Windows lists under installed programs.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Quorvel"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${QUORVEL_VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Quorvel.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Takes away exactly what the installer put there, and the folders once empty: files the user
; added to them stay.
Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  Delete "$SMPROGRAMS\Quorvel.lnk"
  Delete "$INSTDIR\Quorvel.exe"
  Delete "$INSTDIR\zr715-sim.exe"
  Delete "$INSTDIR\zr715ctl.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\help\index.html"
  RMDir "$INSTDIR\help"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
