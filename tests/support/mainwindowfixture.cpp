#include "support/mainwindowfixture.h"

#include "app/connect.h"
#include "app/mainwindow.h"
#include "settings/vpreferences.h"
#include "support/testfolders.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSettings>

namespace {
Connect::PortList noPorts()
{
    return {};
}
} // namespace

bool MainWindowFixture::setUpTestProgram()
{
    // The system's ports must not leak into the connection dialog.
    Connect::setPortLister(&noPorts);
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.4"));
    const QSettings settings(QLatin1String(VPreferences::Organization), QLatin1String(VPreferences::Application));
    return TestFolders::ownsPreferences(settings.fileName());
}

void MainWindowFixture::openWindow(const QVariantMap &values)
{
    {
        // Gone before the window opens its own: in the registry a cleared
        // QSettings deletes its key when it goes, and the window's handle
        // to that key would then write nowhere.
        QSettings settings(QLatin1String(VPreferences::Organization), QLatin1String(VPreferences::Application));
        settings.clear();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            settings.setValue(it.key(), it.value());
        settings.sync();
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_window.reset(new MainWindow);
}

void MainWindowFixture::closeWindow()
{
    m_window.reset();
}
