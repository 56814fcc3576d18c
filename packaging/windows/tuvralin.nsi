; The Windows installer: the program in Program Files, a Start-menu entry and an uninstaller that
; removes all of it. 64-bit: the default 32-bit stub cannot run on a Windows (or Wine) without
; 32-bit support. makensis -DVERSION=1.0.0 -DFILES=<folder of tuvralin.exe, LICENSE.txt,
; README.txt> -DOUTFILE=<setup.exe>
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tuvralin"
!define SHORTCUT "$SMPROGRAMS\Тувралин.lnk"

Name "Тувралин"
Caption "Тувралин ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tuvralin"
InstallDirRegKey HKLM "${KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow
BrandingText "Тувралин ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "Тувралин"
VIAddVersionKey /LANG=0 "FileDescription" "Тувралин setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (c) 2026 Tuvralin maintainers, MIT License"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File "${FILES}\tuvralin.exe"
    File "${FILES}\LICENSE.txt"
    File "${FILES}\README.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "${SHORTCUT}" "$INSTDIR\tuvralin.exe"
    WriteRegStr HKLM "${KEY}" "DisplayName" "Тувралин"
    WriteRegStr HKLM "${KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${KEY}" "DisplayIcon" "$INSTDIR\tuvralin.exe"
    WriteRegStr HKLM "${KEY}" "Publisher" "Tuvralin maintainers"
    WriteRegStr HKLM "${KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    Delete "${SHORTCUT}"
    Delete "$INSTDIR\tuvralin.exe"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${KEY}"
SectionEnd
