; SPDX-License-Identifier: MIT
; One folder in the machine's PATH, added and taken away again, with NSIS's own string functions.
; An entry is found without regard to case, as Windows finds folders. A PATH that does not fit
; NSIS's strings (NSIS_MAX_STRLEN characters) is left alone with a note in the details: it cannot
; be read whole, and writing back part of it would lose the rest.
!include "LogicLib.nsh"
!include "WordFunc.nsh"
!include "WinMessages.nsh"

!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"

; Running programs such as Explorer read the environment again; new ones get it anyway.
!macro AnnounceEnvironmentChange
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
!macroend

; Appends FOLDER to the machine's PATH unless it is there already. $0 is "added" when it was
; appended, else empty. Uses $1 to $3.
!macro AddPathEntry FOLDER
  StrCpy $0 ""
  ClearErrors
  ReadRegStr $1 HKLM "${ENVIRONMENT_KEY}" "Path"
  StrLen $2 "$1"
  StrLen $3 ";${FOLDER}"
  IntOp $2 $2 + $3
  ${If} ${Errors}
  ${OrIf} $2 >= ${NSIS_MAX_STRLEN}
    DetailPrint "PATH left as it is: it could not be read whole"
  ${Else}
    ClearErrors
    ${WordReplace} ";$1;" ";${FOLDER};" ";" "E+1" $3
    ${If} ${Errors}
      ${If} $1 == ""
        StrCpy $1 "${FOLDER}"
      ${Else}
        StrCpy $1 "$1;${FOLDER}"
      ${EndIf}
      WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" $1
      !insertmacro AnnounceEnvironmentChange
      StrCpy $0 "added"
    ${EndIf}
  ${EndIf}
!macroend

; Takes FOLDER out of the machine's PATH, the one entry AddPathEntry appended, and leaves every
; other character as it is. Uses $1 and $2.
!macro RemovePathEntry FOLDER
  ClearErrors
  ReadRegStr $1 HKLM "${ENVIRONMENT_KEY}" "Path"
  StrLen $2 ";$1;"
  ${If} ${Errors}
  ${OrIf} $2 >= ${NSIS_MAX_STRLEN}
    DetailPrint "PATH left as it is: it could not be read whole"
  ${Else}
    ClearErrors
    ; Between separators on both sides, so that the first and the last entry are found alike.
    ${WordReplace} ";$1;" ";${FOLDER};" ";" "E+1" $2
    ${IfNot} ${Errors}
      StrCpy $2 $2 "" 1
      StrCpy $2 $2 -1
      WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" $2
      !insertmacro AnnounceEnvironmentChange
    ${EndIf}
  ${EndIf}
!macroend
