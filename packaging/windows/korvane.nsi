; Per-user installer of Korvane: installs into %LOCALAPPDATA%\Programs\Korvane without
; administrator rights. The uninstaller removes the installed files and keeps the program's data
; (app\, logs\, tools\, exports\, lab_data\) unless "Adatok törlése" is ticked.
;
;   makensis -DVERSION=4.3.5 -DSTAGE=<package folder> -DOUTFILE=<setup.exe> korvane.nsi
;
; STAGE holds the program exactly as the portable ZIP does (korvane.exe, its DLLs and plugins,
; app\tool_catalog.json, CHANGELOG.md, OLVASSEL.txt). cmake must be on PATH: it lists the files.

; A 64-bit installer for the 64-bit program.
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!ifndef VERSION | STAGE | OUTFILE
  !error "VERSION, STAGE and OUTFILE must be defined (-DVERSION=... -DSTAGE=... -DOUTFILE=...)"
!endif

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define PRODUCT "Korvane"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define ICON "${__FILEDIR__}/../../src/korvane/resources/korvane.ico"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

; The installed and the removed files, listed from the staged folder.
!tempfile INSTALL_LIST
!tempfile UNINSTALL_LIST
!system 'cmake "-DSTAGE=${STAGE}" "-DINSTALL_LIST=${INSTALL_LIST}" "-DUNINSTALL_LIST=${UNINSTALL_LIST}" -P "${__FILEDIR__}/nsis_file_lists.cmake"' = 0

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\korvane.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\OLVASSEL.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_COMPONENTSPAGE_TEXT_TOP "A program fájljai törlődnek. A program adatai (beállítások, naplók, eszközök, exportok, lab adatok) csak akkor, ha bejelölöd az „Adatok törlése” lehetőséget."
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Hungarian"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_HUNGARIAN} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_HUNGARIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_HUNGARIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_HUNGARIAN} "FileDescription" "${PRODUCT} ${VERSION} telepítő"
VIAddVersionKey /LANG=${LANG_HUNGARIAN} "CompanyName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_HUNGARIAN} "LegalCopyright" "© ${PRODUCT}"

Section "Korvane" SecProgram
  SectionIn RO
  !include "${INSTALL_LIST}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\korvane.exe" "" "$INSTDIR\korvane.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\korvane.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "un.A program fájljai" UnSecProgram
  SectionIn RO
  !include "${UNINSTALL_LIST}"
  Delete "$INSTDIR\uninstall.exe"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  RMDir "$INSTDIR"
SectionEnd

Section /o "un.Adatok törlése" UnSecData
  RMDir /r "$INSTDIR\app"
  RMDir /r "$INSTDIR\logs"
  RMDir /r "$INSTDIR\tools"
  RMDir /r "$INSTDIR\exports"
  RMDir /r "$INSTDIR\lab_data"
  RMDir "$INSTDIR"
SectionEnd

!delfile "${INSTALL_LIST}"
!delfile "${UNINSTALL_LIST}"
