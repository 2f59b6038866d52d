#include "app/endingsignals.h"
#include "app/mainwindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The window and its dialogs scale as a whole with the display's
    // scaling (a 150 % laptop, QT_SCALE_FACTOR): their forms are laid out
    // in fixed device-independent pixels. 150 % stays 150 %, not 200 %.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication app(argc, argv);
    // --version prints the name and the version: "brenox 1.0.4".
    QCoreApplication::setApplicationName(QStringLiteral("brenox"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRENOX_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate("main", "Configures Velkora GSM/3G data modems."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QCoreApplication::translate("main", "Settings file (.vcfg) to open."),
                                 QStringLiteral("[FILE]"));
    // Unknown options, --help and --version end the program here.
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(QCoreApplication::translate("main", "brenox: only one settings file can be "
                                                                    "opened; %1 were given")
                                    .arg(files.size())));
        return 1;
    }

    MainWindow window;
    EndingSignals endingSignals;
    QObject::connect(&endingSignals, &EndingSignals::received, &window, &MainWindow::endOnSignal);
    window.show();
    // A file that cannot be loaded leaves the window open on the defaults,
    // with the failure in its status bar.
    if (!files.isEmpty() && !window.openSettingsFile(files.first())) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(QCoreApplication::translate("main", "brenox: cannot load the settings file %1")
                                    .arg(QDir::toNativeSeparators(files.first()))));
    }
    return app.exec();
}
