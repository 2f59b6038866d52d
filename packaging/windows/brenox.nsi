; The Windows installer of Brenox, made by scripts/windows:
;   makensis -DVERSION=1.0.4 -DAPPDIR=<portable folder> -DOUTFILE=<setup.exe>
;            -DICON=<brenox.ico> -DFILES=<files.nsh> packaging/windows/brenox.nsi
; Installs for the current user only, without administrator rights, into
; %LOCALAPPDATA%\Programs\Brenox: a Start-menu entry, the uninstaller in
; Programs and Features, the .vcfg (opened by Brenox) and .vka file types.
; Silent: Brenox-<version>-setup.exe /S [/D=<folder>], uninstall.exe /S.
; FILES is the list of what the portable folder holds (scripts/windows makes
; it), so that the uninstaller removes exactly what was installed.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define PRODUCT "Brenox"
!define PUBLISHER "Velkora"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Brenox"
!define SETTINGS_TYPE "Velkora.Brenox.Settings"
!define FIRMWARE_TYPE "Velkora.Brenox.Firmware"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright 2026 ${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"

!include "MUI2.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\brenox.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Russian"

LangString SettingsTypeName ${LANG_ENGLISH} "Velkora modem settings"
LangString SettingsTypeName ${LANG_RUSSIAN} "Настройки модема Velkora"
LangString FirmwareTypeName ${LANG_ENGLISH} "Velkora modem firmware"
LangString FirmwareTypeName ${LANG_RUSSIAN} "Прошивка модема Velkora"
LangString CommandLineName ${LANG_ENGLISH} "Brenox command line"
LangString CommandLineName ${LANG_RUSSIAN} "Командная строка Brenox"

Section "Brenox"
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File /r "${APPDIR}\*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\brenox.exe" "" "$INSTDIR\brenox.exe" 0

    ; Programs and Features, for this user.
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\brenox.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}

    ; Settings files open in Brenox; firmware files get their name and icon
    ; (they are chosen inside the program, never opened by it from Explorer).
    WriteRegStr HKCU "Software\Classes\.vcfg" "" "${SETTINGS_TYPE}"
    WriteRegStr HKCU "Software\Classes\.vcfg" "Content Type" "application/x-velkora-settings"
    WriteRegStr HKCU "Software\Classes\${SETTINGS_TYPE}" "" "$(SettingsTypeName)"
    WriteRegStr HKCU "Software\Classes\${SETTINGS_TYPE}\DefaultIcon" "" "$INSTDIR\brenox.exe,0"
    WriteRegStr HKCU "Software\Classes\${SETTINGS_TYPE}\shell\open\command" "" '"$INSTDIR\brenox.exe" "%1"'
    WriteRegStr HKCU "Software\Classes\.vka" "" "${FIRMWARE_TYPE}"
    WriteRegStr HKCU "Software\Classes\.vka" "Content Type" "application/x-velkora-firmware"
    WriteRegStr HKCU "Software\Classes\${FIRMWARE_TYPE}" "" "$(FirmwareTypeName)"
    WriteRegStr HKCU "Software\Classes\${FIRMWARE_TYPE}\DefaultIcon" "" "$INSTDIR\brenox.exe,0"
    WriteRegStr HKCU "Software\Classes\Applications\brenox.exe\SupportedTypes" ".vcfg" ""
    ; SHCNE_ASSOCCHANGED: Explorer shows the new types at once.
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    !include "${FILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"

    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ; A type is removed only while it is still ours.
    ReadRegStr $0 HKCU "Software\Classes\.vcfg" ""
    StrCmp $0 "${SETTINGS_TYPE}" 0 +2
    DeleteRegKey HKCU "Software\Classes\.vcfg"
    ReadRegStr $0 HKCU "Software\Classes\.vka" ""
    StrCmp $0 "${FIRMWARE_TYPE}" 0 +2
    DeleteRegKey HKCU "Software\Classes\.vka"
    DeleteRegKey HKCU "Software\Classes\${SETTINGS_TYPE}"
    DeleteRegKey HKCU "Software\Classes\${FIRMWARE_TYPE}"
    DeleteRegKey HKCU "Software\Classes\Applications\brenox.exe"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
    ; The user's preferences (HKCU\Software\Velkora\Ostrelund) and data
    ; (inventory, backups under %LOCALAPPDATA%) are the user's: kept.
SectionEnd
