// What makes the Windows build a Windows program, tried under Wine on the
// real Windows platform plugin (not offscreen): the native style, the
// preferences in the registry, the data under %LOCALAPPDATA%, the version
// resource and icon of both programs, the console's control handler behind
// CliInterrupt, the console's UTF-8 code page, the COM ports.

#include "app/mainwindow.h"
#include "app/modembackups.h"
#include "cli/cliconsole.h"
#include "cli/cliinterrupt.h"
#include "inventory/vinventorylocation.h"
#include "settings/vpreferences.h"
#include "support/mainwindowfixture.h"

#include <QApplication>
#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QSerialPortInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <windows.h>

class TstWindowsPlatform : public QObject, public MainWindowFixture
{
    Q_OBJECT

private slots:
    void nativeStyle();
    void preferencesInTheRegistry();
    void languageShownWhenItCannotBeStored();
    void dataUnderLocalAppData();
    void versionResourceAndIcon_data();
    void versionResourceAndIcon();
    void consoleControlIsAnInterrupt();
    void consoleSpeaksUtf8();
    void comPorts();
};

void TstWindowsPlatform::nativeStyle()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
    QCOMPARE(QApplication::style()->objectName(), QStringLiteral("windowsvista"));
}

// QSettings' native format for organization "Velkora", application
// "Ostrelund": HKEY_CURRENT_USER\Software\Velkora\Ostrelund (in this test,
// the process's private stand-in for HKEY_CURRENT_USER).
void TstWindowsPlatform::preferencesInTheRegistry()
{
    {
        QSettings preferences(QLatin1String(VPreferences::Organization), QLatin1String(VPreferences::Application));
        QCOMPARE(preferences.format(), QSettings::NativeFormat);
        preferences.setValue(QLatin1String(VPreferences::LanguageKey), QStringLiteral("ru"));
    }
    HKEY key = nullptr;
    QCOMPARE(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Velkora\\Ostrelund", 0, KEY_READ, &key), LONG(ERROR_SUCCESS));
    wchar_t value[16] = {};
    DWORD size = sizeof value;
    const LONG read = RegQueryValueExW(key, L"Language", nullptr, nullptr, reinterpret_cast<BYTE *>(value), &size);
    RegCloseKey(key);
    QCOMPARE(read, LONG(ERROR_SUCCESS));
    QCOMPARE(QString::fromWCharArray(value), QStringLiteral("ru"));
}

// The window's preferences key deleted behind its back (its handle then
// writes nowhere): the language chosen is shown all the same.
void TstWindowsPlatform::languageShownWhenItCannotBeStored()
{
    QVERIFY(setUpTestProgram());
    openWindow();
    QCOMPARE(RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Velkora\\Ostrelund"), LONG(ERROR_SUCCESS));
    auto *russian = m_window->findChild<QAction *>(QStringLiteral("actionRussian"));
    QVERIFY(russian);
    russian->trigger();
    QCOMPARE(m_window->menuBar()->actions().first()->text(), QStringLiteral("&Файл"));
    QVERIFY(russian->isChecked());
    closeWindow();
}

void TstWindowsPlatform::dataUnderLocalAppData()
{
    const QString local = QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA"));
    QVERIFY2(!local.isEmpty(), "LOCALAPPDATA is not set");
    const QString inventory = VInventoryLocation::defaultLocation().fileName;
    QVERIFY2(inventory.compare(local + QStringLiteral("/Velkora/Ostrelund/inventory.sqlite"), Qt::CaseInsensitive) == 0,
             qPrintable(inventory));
    const QString backups = ModemBackups::folder();
    QVERIFY2(backups.startsWith(local + QLatin1Char('/'), Qt::CaseInsensitive), qPrintable(backups));
    QVERIFY2(backups.endsWith(QStringLiteral("/backups")), qPrintable(backups));
}

void TstWindowsPlatform::versionResourceAndIcon_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("window") << QStringLiteral(BRENOX_EXE);
    QTest::newRow("command line") << QStringLiteral(BRENOXCLI_EXE);
}

void TstWindowsPlatform::versionResourceAndIcon()
{
    QFETCH(QString, program);
    const std::wstring path = QDir::toNativeSeparators(program).toStdWString();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    QVERIFY2(size > 0, qPrintable(program));
    QByteArray data(int(size), Qt::Uninitialized);
    QVERIFY(GetFileVersionInfoW(path.c_str(), 0, size, data.data()));
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    QVERIFY(VerQueryValueW(data.constData(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    QCOMPARE(QStringLiteral("%1.%2.%3")
                 .arg(HIWORD(fixed->dwFileVersionMS))
                 .arg(LOWORD(fixed->dwFileVersionMS))
                 .arg(HIWORD(fixed->dwFileVersionLS)),
             QStringLiteral(BRENOX_VERSION));
    wchar_t *company = nullptr;
    QVERIFY(VerQueryValueW(data.constData(), L"\\StringFileInfo\\040904B0\\CompanyName",
                           reinterpret_cast<void **>(&company), &length));
    QCOMPARE(QString::fromWCharArray(company), QStringLiteral("Velkora"));
    // The icon Explorer, the Start menu and the task bar show.
    QVERIFY(ExtractIconExW(path.c_str(), -1, nullptr, nullptr, 0) >= 1);
}

// Ctrl+C on the console reaches CliInterrupt through the console's control
// handler, inside the event loop, counted; a second one counts again (the
// command line ends at once on the second).
void TstWindowsPlatform::consoleControlIsAnInterrupt()
{
    CliInterrupt interrupt;
    QSignalSpy spy(&interrupt, &CliInterrupt::interrupted);
    // Started without a console of its own (from a pipe, as CTest does),
    // the test makes one.
    if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
        FreeConsole();
        if (!AllocConsole())
            QSKIP(qPrintable(
                QStringLiteral("no console to send Ctrl+C on (AllocConsole: error %1)").arg(GetLastError())));
        if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0))
            QSKIP(qPrintable(QStringLiteral("this console cannot send Ctrl+C (GenerateConsoleCtrlEvent: error %1)")
                                 .arg(GetLastError())));
    }
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 20000);
    QCOMPARE(spy.at(0).at(0).toInt(), 1);
    QVERIFY(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 20000);
    QCOMPARE(interrupt.count(), 2);
}

void TstWindowsPlatform::consoleSpeaksUtf8()
{
    CliConsole::prepare();
    if (GetConsoleWindow())
        QCOMPARE(GetConsoleOutputCP(), UINT(CP_UTF8));
    // Whatever the ANSI code page, the program's 8-bit text is UTF-8.
    QCOMPARE(QStringLiteral("Не указана команда.").toLocal8Bit(), QStringLiteral("Не указана команда.").toUtf8());
}

// Windows names its serial ports COM1, COM2, ...; brenox-cli ports and the
// connection dialog list them so, with the description Windows gives.
void TstWindowsPlatform::comPorts()
{
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    if (ports.isEmpty())
        QSKIP("this Wine prefix lists no serial ports");
    for (const QSerialPortInfo &port : ports) {
        QVERIFY2(port.portName().startsWith(QStringLiteral("COM")), qPrintable(port.portName()));
        QVERIFY2(port.systemLocation().startsWith(QStringLiteral("\\\\.\\COM")), qPrintable(port.systemLocation()));
    }
}

QTEST_MAIN(TstWindowsPlatform)
#include "tst_windowsplatform.moc"
