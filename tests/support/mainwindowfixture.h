#pragma once

#include <QVariantMap>

#include <memory>

class MainWindow;

// What every test of the main window sets up. Once per test program: the
// connection dialog lists no system serial ports (a case types the
// simulator's), the preferences are the test process's own (TestFolders),
// and the version the title names is set. Before each case: the
// preferences emptied and then given the case's values, English number and
// date formats, a new window; after it the window goes.
class MainWindowFixture
{
public:
    // From initTestCase; false when the preferences are not private.
    static bool setUpTestProgram();

protected:
    // From init.
    void openWindow(const QVariantMap &preferences = {});
    // From cleanup.
    void closeWindow();

    std::unique_ptr<MainWindow> m_window;
};
