// Renders windows of the program into PNG files, one file per shot.
//
//   screenshots [--lang LANG] [--out DIR] [--list] [NAME...]
//
// LANG loads translations/app_LANG.qm beside the executable (English when
// absent); the files of a language other than English go to DIR/LANG/.
// LANG "stretch" makes every text 40 % longer instead, to check that the
// windows leave room for translations.
// NAMEs pick shots by name prefix; without any, every shot is taken.
//
// To add a window, write a function that appends Shot entries (see
// addMainWindowShots) and call it from allShots().
//
// The main window reads its language from the preferences like the program
// does; the tool sets them in Qt's test location, never the user's own.

#include "app/backupsdialog.h"
#include "app/comparedialog.h"
#include "app/batchwindow.h"
#include "app/inventorychangesview.h"
#include "app/inventorywindow.h"
#include "inventory/vinventory.h"
#include "workflow/vinventoryrecorder.h"
#include "workflow/vmodemsession.h"
#include "batch/vbatchrolloutchoices.h"
#include "batch/vbatchstep.h"
#include "settings/vsettings.h"
#include "app/mainwindow.h"
#include "app/modembackups.h"
#include "channels/vchanneldirectserial.h"
#include "channels/vchannelcsd.h"
#include "channels/vchannelopto.h"
#include "channels/vchannelsocket.h"
#include "settings/vsettings.h"
#include "settings/vsettingsdiff.h"
#include "settings/vsettingsschema.h"
#include "app/progress.h"
#include "app/connect.h"
#include "app/knownmodems.h"
#include "app/preferencesdialog.h"
#include "channels/vcommlog.h"
#include "app/vcommlogdialog.h"
#include "app/vcommlogview.h"
#include "app/firmwareupgrade.h"
#include "app/info.h"
#include "app/passwordchangedlg.h"
#include "app/signalmonitor.h"
#include "widgets/ipctrl.h"

#include <QAbstractItemView>
#include <QTabWidget>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QApplication>
#include <QDeadlineTimer>
#include <QtMath>
#include <QCommandLineParser>
#include <QDir>
#include <QFont>
#include <QMainWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Stretches every translatable text by about 40 per cent, the way Russian
// texts tend to run longer than their English sources, so that the layout
// can be checked for room before a real translation exists. Texts without
// letters (numbers, punctuation) and rich text are left alone.
class StretchingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        Q_UNUSED(context)
        Q_UNUSED(disambiguation)
        Q_UNUSED(n)
        const QString text = QString::fromUtf8(sourceText);
        if (text.startsWith(QLatin1Char('<')) || !text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2}"))))
            return QString();
        const int extra = (text.size() * 2 + 4) / 5;
        return text + QString(extra, QChar(0x043E)); // Cyrillic o, an average width
    }

    bool isEmpty() const override { return false; }
};

struct Shot
{
    QString name; // file name without ".png"
    std::function<QPixmap()> take; // builds the window and grabs it
};

// Shows a top-level window off screen, lets it settle and grabs it.
QPixmap grabWindow(QWidget *window)
{
    window->show();
    QApplication::processEvents();
    QApplication::processEvents();
    return window->grab();
}

// Starts the simulator with these arguments and waits for its READY line.
// Returns the pseudo-terminal it printed (empty without one), or a null
// string when it did not come up.
QString startSimulator(QProcess &process, const QStringList &arguments)
{
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QStringLiteral(MODEMSIM_PATH), arguments);
    QString pty;
    QDeadlineTimer deadline(5000);
    while (process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
        while (process.canReadLine()) {
            const QString line = QString::fromLocal8Bit(process.readLine()).trimmed();
            if (line.startsWith(QLatin1String("PTY ")))
                pty = line.mid(4);
            else if (line.startsWith(QLatin1String("READY")))
                return pty.isNull() ? QStringLiteral("") : pty;
        }
        if (deadline.hasExpired())
            break;
    }
    QTextStream(stderr) << "modemsim did not start; the picture shows no answers\n";
    return QString();
}

// A fleet of simulated modems; true once it is ready.
bool startFleet(QProcess &process, const QStringList &arguments)
{
    return !startSimulator(process, arguments).isNull();
}

void stopSimulator(QProcess &process)
{
    process.kill();
    process.waitForFinished(2000);
}

// The simulated modem (tools/modemsim, built beside this tool) on a
// pseudo-terminal, so that the windows show what a modem really answers.
// Started on first use and kept for the run.
class Simulator
{
public:
    static Simulator &instance()
    {
        static Simulator simulator;
        return simulator;
    }

    // A channel to the simulator, unopened; null when it could not start.
    VChannelDirectSerial *channel()
    {
        if (m_ptyPath.isEmpty())
            return nullptr;
        auto *channel = new VChannelDirectSerial;
        channel->setPortName(m_ptyPath);
        channel->setPassword(QStringLiteral("1234"));
        return channel;
    }

private:
    Simulator()
    {
        const QStringList args = {
            QStringLiteral("--pty"),
            QStringLiteral("--state-out"),
            m_dir.filePath(QStringLiteral("state.txt")),
            QStringLiteral("--set"),
            QStringLiteral("APN1=internet.example"),
            QStringLiteral("--set"),
            QStringLiteral("MODE=1"),
            QStringLiteral("--set"),
            QStringLiteral("IPC1=192.0.2.10"),
            QStringLiteral("--set"),
            QStringLiteral("PTC1=9000"),
            QStringLiteral("--info"),
            QStringLiteral("IMEI=356938035643809"),
            QStringLiteral("--info"),
            QStringLiteral("OPER=Example Mobile"),
            QStringLiteral("--info"),
            QStringLiteral("TIME=26/03/14,10:00:00"),
        };
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QStringLiteral(MODEMSIM_PATH), args);
        if (!m_process.waitForStarted(5000))
            return;
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired() && m_process.waitForReadyRead(int(deadline.remainingTime()))) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromLocal8Bit(m_process.readLine()).trimmed();
                if (line.startsWith(QLatin1String("PTY ")))
                    m_ptyPath = line.mid(4);
                else if (line.startsWith(QLatin1String("READY")))
                    return;
            }
        }
        QTextStream(stderr) << "modemsim did not start; the modem's windows show no answers\n";
        m_ptyPath.clear();
    }
    ~Simulator()
    {
        m_process.kill();
        m_process.waitForFinished(2000);
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_ptyPath;
};

// The main window as the program builds it: default settings in the form,
// the language taken from the preferences that main() set up.
void addMainWindowShots(std::vector<Shot> &shots)
{
    // One window for all tabs; built on first use so that the chosen
    // translator is already installed.
    auto window = std::make_shared<std::unique_ptr<MainWindow>>();
    const char *const tabNames[] = {"mode", "sim", "ping", "interfaces", "phonebook", "access", "restart", "schedule"};
    for (int i = 0; i < 8; ++i) {
        shots.push_back({QStringLiteral("mainwindow-%1-%2").arg(i + 1).arg(QLatin1String(tabNames[i])), [window, i]() {
                             if (!*window)
                                 window->reset(new MainWindow);
                             (*window)->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(i);
                             return grabWindow(window->get());
                         }});
    }
    // After Read Settings from the simulated modem.
    shots.push_back({QStringLiteral("mainwindow-read"), []() {
                         MainWindow window;
                         if (VChannelDirectSerial *channel = Simulator::instance().channel()) {
                             window.adoptChannel(channel);
                             window.findChild<QAction *>(QStringLiteral("actionReadSettings"))->trigger();
                         }
                         window.findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(0);
                         return grabWindow(&window);
                     }});
}

// A form edited after a read: the modem and the form differ in a few
// settings, a password among them.
void addSettingsDialogShots(std::vector<Shot> &shots)
{
    // Settings > Preferences...
    shots.push_back({QStringLiteral("preferences"), []() {
                         PreferencesDialog dialog;
                         return grabWindow(&dialog);
                     }});
    // Read from the modem, then two fields edited: they and their tabs are
    // marked; the passwords are dots until revealed.
    shots.push_back(
        {QStringLiteral("mainwindow-changed"), []() {
             MainWindow window;
             if (VChannelDirectSerial *channel = Simulator::instance().channel()) {
                 window.adoptChannel(channel);
                 window.findChild<QAction *>(QStringLiteral("actionReadSettings"))->trigger();
             }
             window.findChild<QLineEdit *>(QStringLiteral("txtAPN1"))->setText(QStringLiteral("m2m.example"));
             window.findChild<QLineEdit *>(QStringLiteral("txtPSW1"))->setText(QStringLiteral("secret"));
             window.findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(1);
             return grabWindow(&window);
         }});
    shots.push_back({QStringLiteral("compare"), []() {
                         VSettings modem;
                         modem.assign(*VSettings::defaults());
                         modem.setValue(QStringLiteral("APN1"), QStringLiteral("internet.example"));
                         modem.setValue(QStringLiteral("PSW1"), QStringLiteral("secret"));
                         modem.setValue(QStringLiteral("PTC1"), 9000);
                         VSettings form;
                         form.assign(modem);
                         form.setValue(QStringLiteral("APN1"), QStringLiteral("m2m.example"));
                         form.setValue(QStringLiteral("PSW1"), QStringLiteral("another"));
                         form.setValue(QStringLiteral("PTC1"), 9100);
                         form.setValue(QStringLiteral("MODE"), 2);
                         form.setValue(QStringLiteral("BDRT"), 6);
                         CompareDialog dialog(VSettingsDiff::compare(modem, form));
                         return grabWindow(&dialog);
                     }});
    shots.push_back({QStringLiteral("backups"), []() {
                         // In Qt's test location (see main()), never the user's own.
                         QDir folder(ModemBackups::folder());
                         folder.removeRecursively();
                         folder.mkpath(QStringLiteral("."));
                         const QString names[] = {QStringLiteral("356938035643809-20260314-100512.vcfg"),
                                                  QStringLiteral("356938035643809-20260302-161047.vcfg"),
                                                  QStringLiteral("modem-20260227-091530.vcfg")};
                         for (const QString &name : names) {
                             QFile file(folder.filePath(name));
                             if (file.open(QIODevice::WriteOnly))
                                 file.write("[General]\nAPN1=internet.example\n");
                         }
                         BackupsDialog dialog;
                         QPixmap picture = grabWindow(&dialog);
                         folder.removeRecursively();
                         return picture;
                     }});
}

void addProgressShots(std::vector<Shot> &shots)
{
    shots.push_back(
        {QStringLiteral("progress"), []() {
             Progress progress;
             progress.setWindowModality(Qt::NonModal);
             progress.report(0.42, QCoreApplication::translate("VReadSettings", "Reading settings from modem..."));
             return grabWindow(&progress);
         }});
}

void addCommLogShots(std::vector<Shot> &shots)
{
    shots.push_back({QStringLiteral("commlog"), []() {
                         VCommLogDialog dialog;
                         VCommLog *log = dialog.commLog();
                         // As the channel hands it over: one block per write,
                         // one per answer line read.
                         log->log(QByteArrayLiteral("STOP=1234\r"), true);
                         log->log(QByteArrayLiteral("WRX=1234\r"), true);
                         log->log(QByteArrayLiteral("OK\r\n"), false);
                         log->log(QByteArrayLiteral("GET=1234\r"), true);
                         for (const char *line : {"APN1=internet\r\n", "MODE=1\r\n", "PTC1=9000\r\n",
                                                  "SCH1=dns.google:8080\r\n", "OK\r\n"})
                             log->log(QByteArray(line), false);
                         log->log(QByteArrayLiteral("START=1234\r"), true);
                         dialog.logView()->flush();
                         return grabWindow(&dialog);
                     }});
}

// The same port list on every machine, named as the system names ports.
#ifdef Q_OS_WIN
const QString SampleUsbPort = QStringLiteral("COM3");
const QString SampleSerialPort = QStringLiteral("COM1");
const QString SampleSerialDescription = QStringLiteral("Communications Port");
#else
const QString SampleUsbPort = QStringLiteral("ttyUSB0");
const QString SampleSerialPort = QStringLiteral("ttyS0");
const QString SampleSerialDescription;
#endif

Connect::PortList samplePorts()
{
    return {{SampleUsbPort, QStringLiteral("USB-Serial Controller")}, {SampleSerialPort, SampleSerialDescription}};
}

// The dialog as it comes up for a channel in use: that group chosen, its
// fields filled, the passwords as dots.
QPixmap grabConnectFor(VChannel *channel)
{
    Connect::setPortLister(&samplePorts);
    std::unique_ptr<VChannel> owned(channel);
    Connect dialog(channel, nullptr);
    return grabWindow(&dialog);
}

// A window with the completer's popup drawn under the field it drops
// from, as the user sees it while typing.
QPixmap grabWithPopup(QWidget *window, QComboBox *list)
{
    window->show();
    QApplication::processEvents();
    QAbstractItemView *popup = list->completer()->popup();
    QApplication::processEvents();
    QPixmap picture = window->grab();
    if (popup->isVisible()) {
        const QPixmap dropped = popup->grab();
        QPainter painter(&picture);
        painter.drawPixmap(window->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), dropped);
    }
    return picture;
}

void addConnectShots(std::vector<Shot> &shots)
{
    // Saved sites and a modem the inventory knows, filtered by what is typed.
    shots.push_back({QStringLiteral("connect-sites"), []() {
                         Connect::setPortLister(&samplePorts);
                         KnownModems::saveSite(QStringLiteral("Substation 14"), QStringLiteral("tcp:192.0.2.14:9000"),
                                               QString(), nullptr);
                         KnownModems::saveSite(QStringLiteral("Substation 15"), QStringLiteral("opto:/dev/ttyUSB0"),
                                               QString(), nullptr);
                         KnownModems::saveSite(QStringLiteral("Pumping station 2"),
                                               QStringLiteral("dial:/dev/ttyS0:+79001234567"), QString(), nullptr);
                         Connect dialog(nullptr, nullptr);
                         KnownModems::Entry known;
                         known.name = QStringLiteral("North-3");
                         known.connection = QStringLiteral("tcp:192.0.2.33:9000");
                         known.lastReached = QDateTime(QDate(2026, 12, 15), QTime(20, 0));
                         dialog.setKnownModems({known});
                         dialog.show();
                         auto *list = dialog.findChild<QComboBox *>(QStringLiteral("cmbKnownModems"));
                         list->lineEdit()->setFocus();
                         QTest::keyClicks(list->lineEdit(), QStringLiteral("sub"));
                         QPixmap picture = grabWithPopup(&dialog, list);
                         for (const KnownModems::Entry &site : KnownModems::sites())
                             KnownModems::removeSite(site.name, nullptr);
                         return picture;
                     }});
    shots.push_back({QStringLiteral("connect"), []() {
                         Connect::setPortLister(&samplePorts);
                         Connect dialog(nullptr, nullptr);
                         return grabWindow(&dialog);
                     }});
    // On site: the optical probe on the meter, with the meter password.
    shots.push_back({QStringLiteral("connect-opto"), []() {
                         auto *channel = new VChannelOpto;
                         channel->setPortName(SampleUsbPort);
                         channel->setPassword(QStringLiteral("1234"));
                         return grabConnectFor(channel);
                     }});
    shots.push_back({QStringLiteral("connect-tcp"), []() {
                         auto *channel = new VChannelSocket;
                         channel->setHost(QStringLiteral("192.0.2.10"));
                         channel->setPort(9000);
                         channel->setPassword(QStringLiteral("1234"));
                         return grabConnectFor(channel);
                     }});
    shots.push_back({QStringLiteral("connect-dialup"), []() {
                         auto *channel = new VChannelCSD;
                         channel->setPortName(SampleSerialPort);
                         channel->setBaudRate(9600);
                         channel->setPhoneNumber(QStringLiteral("+79001234567"));
                         channel->setPassword(QStringLiteral("1234"));
                         return grabConnectFor(channel);
                     }});
}

// What the main window says when something goes wrong, against a simulator
// that plays the fault.
void addTroubleShots(std::vector<Shot> &shots)
{
    // The meter refuses the meter password: the optical port never reaches
    // the modem.
    shots.push_back({QStringLiteral("mainwindow-meter-refused"), []() {
                         QProcess sim;
                         const QString pty = startSimulator(sim,
                                                            {QStringLiteral("--pty"), QStringLiteral("--meter"),
                                                             QStringLiteral("12345678"), QStringLiteral("--quiet")});
                         MainWindow window;
                         if (!pty.isEmpty()) {
                             auto *channel = new VChannelOpto;
                             channel->setPortName(pty);
                             channel->setPassword(QStringLiteral("1234"));
                             channel->setMeterPassword(QStringLiteral("87654321"));
                             window.adoptChannel(channel);
                             // The refused password is also asked about in a
                             // message box: closed, the status bar shows it.
                             QTimer poll;
                             poll.setInterval(100);
                             QObject::connect(&poll, &QTimer::timeout, [&poll]() {
                                 auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                                 if (!box)
                                     return;
                                 poll.stop();
                                 box->done(QMessageBox::Close);
                             });
                             poll.start();
                             window.findChild<QAction *>(QStringLiteral("actionReadSettings"))->trigger();
                             poll.stop();
                         }
                         QPixmap picture = grabWindow(&window);
                         stopSimulator(sim);
                         return picture;
                     }});
    // Write Settings with Verify After Writing on a modem that keeps its
    // old access point: the warning names the key.
    shots.push_back({QStringLiteral("write-verify-mismatch"), []() {
                         QProcess sim;
                         const QString pty = startSimulator(sim, {QStringLiteral("--pty"), QStringLiteral("--keep-old"),
                                                                  QStringLiteral("APN1"), QStringLiteral("--set"),
                                                                  QStringLiteral("APN1=internet.example"),
                                                                  QStringLiteral("--quiet")});
                         QTemporaryDir dir;
                         const QString file = dir.filePath(QStringLiteral("substation-7.vcfg"));
                         VSettings edited;
                         edited.assign(*VSettings::defaults());
                         edited.setValue(QStringLiteral("APN1"), QStringLiteral("m2m.utility.net"));
                         edited.save(file);
                         MainWindow window;
                         window.openSettingsFile(file);
                         QPixmap picture;
                         if (!pty.isEmpty()) {
                             auto *channel = new VChannelDirectSerial;
                             channel->setPortName(pty);
                             channel->setPassword(QStringLiteral("1234"));
                             window.adoptChannel(channel);
                             // The menu's checks are preferences: put them back afterwards.
                             auto *verify = window.findChild<QAction *>(QStringLiteral("actionVerifyAfterWriting"));
                             auto *backups = window.findChild<QAction *>(QStringLiteral("actionAutomaticBackups"));
                             const bool wasVerifying = verify->isChecked();
                             const bool wasBackingUp = backups->isChecked();
                             verify->setChecked(true);
                             backups->setChecked(false);
                             QTimer poll;
                             poll.setInterval(100);
                             QObject::connect(&poll, &QTimer::timeout, [&poll, &picture]() {
                                 auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                                 if (!box)
                                     return;
                                 poll.stop();
                                 picture = box->grab();
                                 box->done(QMessageBox::Ok);
                             });
                             poll.start();
                             window.findChild<QAction *>(QStringLiteral("actionWriteSettings"))->trigger();
                             poll.stop();
                             verify->setChecked(wasVerifying);
                             backups->setChecked(wasBackingUp);
                         }
                         if (picture.isNull())
                             picture = grabWindow(&window);
                         stopSimulator(sim);
                         return picture;
                     }});
}

// Without a channel the dialogs' actions fail at once, which puts their
// longest kind of status text on show.
void addServiceDialogShots(std::vector<Shot> &shots)
{
    shots.push_back({QStringLiteral("firmware"), []() {
                         VModemSession session(nullptr);
                         FirmwareUpgrade dialog(session);
                         dialog.findChild<QPushButton *>(QStringLiteral("btnUpgrade"))->click();
                         return grabWindow(&dialog);
                     }});
    shots.push_back({QStringLiteral("password"), []() {
                         VModemSession session(nullptr);
                         PasswordChangeDlg dialog(session);
                         dialog.findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
                         return grabWindow(&dialog);
                     }});
    shots.push_back({QStringLiteral("info"), []() {
                         // The items as the simulated modem answers them.
                         std::unique_ptr<VChannelDirectSerial> channel(Simulator::instance().channel());
                         Progress progress;
                         if (channel)
                             channel->setProgress(&progress);
                         // The session the window keeps around its channel.
                         VModemSession session(channel.get());
                         if (channel)
                             session.setProgress(&progress);
                         Info dialog(session);
                         return grabWindow(&dialog);
                     }});
}

// An antenna being turned towards the mast: poor at first, a drop to no
// level while the cable is refitted, then the level climbs and settles.
// Fixed times and values, so the picture is the same on every run.
void addSignalMonitorShots(std::vector<Shot> &shots)
{
    shots.push_back({QStringLiteral("signalmonitor"), []() {
                         auto *window = new SignalMonitor;
                         const QDateTime start(QDate(2026, 3, 14), QTime(10, 0, 0));
                         const int readings = 96; // eight minutes, every 5 s
                         for (int i = 0; i < readings; ++i) {
                             const double progress = double(i) / (readings - 1);
                             const double trend = -104.0 + 36.0 * (1.0 - qPow(1.0 - progress, 2.0));
                             const int wobble = qRound(2.0 * qSin(i * 0.9) + 1.5 * qCos(i * 0.37));
                             VSignalReading reading;
                             reading.timestamp = start.addSecs(5 * i);
                             const bool refitting = i >= 30 && i < 34;
                             reading.raw = refitting ? QStringLiteral("99")
                                                     : QStringLiteral("%1 dBm").arg(qRound(trend) + wobble);
                             reading.quality = VSignalQuality::fromText(reading.raw);
                             reading.operatorName = QStringLiteral("Example Mobile");
                             reading.technology = QStringLiteral("LTE");
                             window->addReading(reading);
                         }
                         QPixmap picture = grabWindow(window);
                         delete window;
                         return picture;
                     }});
}

// A roll-out caught in the middle: a simulated fleet with a slow network,
// one modem that refuses the password and one that never answers.
QStringList rolloutFleetArguments(const QString &jobs)
{
    return {QStringLiteral("--fleet"),        QStringLiteral("12"),
            QStringLiteral("--fleet-csv"),    jobs,
            QStringLiteral("--latency"),      QStringLiteral("150"),
            QStringLiteral("--fleet-faults"), QStringLiteral("badpass=1,silent=1"),
            QStringLiteral("--quiet")};
}

// The batch window set up for that fleet: factory settings as the
// template, backup, write and verify, four modems at a time.
BatchWindow *rolloutWindow(const QTemporaryDir &dir, const QString &jobs, int height)
{
    const QString templ = dir.filePath(QStringLiteral("site.vcfg"));
    VSettings settings;
    settings.assign(*VSettings::defaults());
    settings.save(templ);
    auto *window = new BatchWindow;
    window->resize(960, height);
    window->loadJobList(jobs);
    window->setTemplateFile(templ);
    window->setBackupDir(dir.path());
    window->setReportFile(dir.filePath(QStringLiteral("report.csv")));
    window->setParallel(4);
    for (int step : {VBatchStep::Backup, VBatchStep::Write, VBatchStep::Verify})
        window->setStepChecked(step, true);
    return window;
}

void addBatchShots(std::vector<Shot> &shots)
{
    shots.push_back({QStringLiteral("batch"), []() {
                         QTemporaryDir dir;
                         const QString jobs = dir.filePath(QStringLiteral("site.csv"));
                         QProcess fleet;
                         const bool ready = startFleet(fleet, rolloutFleetArguments(jobs));
                         auto *window = rolloutWindow(dir, jobs, 700);
                         window->show();
                         if (ready && window->start()) {
                             QElapsedTimer clock;
                             clock.start();
                             while (clock.elapsed() < 4000)
                                 QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                         }
                         QPixmap picture = grabWindow(window);
                         window->stop();
                         QElapsedTimer clock;
                         clock.start();
                         while (window->isRunning() && clock.elapsed() < 20000)
                             QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                         delete window;
                         fleet.kill();
                         fleet.waitForFinished(2000);
                         return picture;
                     }});
    // The job list is checked as it is opened: every fault is listed with
    // its line and column.
    shots.push_back({QStringLiteral("batch-problems"), []() {
                         QTemporaryDir dir;
                         const QString jobs = dir.filePath(QStringLiteral("north.csv"));
                         QFile file(jobs);
                         if (file.open(QIODevice::WriteOnly)) {
                             file.write("name,connection,password,APN1,MPSZ\n"
                                        "north-01,tcp:10.20.0.11:5000,1234,,\n"
                                        "north-02,tcp:10.20.0.12:5000,1234,,5000\n"
                                        "north-01,tcp:10.20.0.13:5000,1234,,\n"
                                        "north-04,tcp:10.20.0.15,1234,,\n");
                             file.close();
                         }
                         auto *window = new BatchWindow;
                         window->resize(960, 700);
                         window->loadJobList(jobs);
                         QPixmap picture = grabWindow(window);
                         delete window;
                         return picture;
                     }});
    // The same roll-out run to its end, tall enough for every row: the
    // modem with the wrong password and the silent one failed, without
    // further attempts.
    shots.push_back({QStringLiteral("batch-finished"), []() {
                         QTemporaryDir dir;
                         const QString jobs = dir.filePath(QStringLiteral("site.csv"));
                         QProcess fleet;
                         const bool ready = startFleet(fleet, rolloutFleetArguments(jobs));
                         auto *window = rolloutWindow(dir, jobs, 860);
                         window->setRetries(0);
                         window->show();
                         if (ready && window->start()) {
                             QElapsedTimer clock;
                             clock.start();
                             while (window->isRunning() && clock.elapsed() < 60000)
                                 QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                         }
                         QPixmap picture = grabWindow(window);
                         delete window;
                         stopSimulator(fleet);
                         return picture;
                     }});
}

// A roll-out in waves whose template names an APN the network does not
// know: the first wave's one modem does not come back after its reset, and
// the run halts there, the other modems untouched, Continue and Stop
// offered.
void addRolloutShots(std::vector<Shot> &shots)
{
    shots.push_back(
        {QStringLiteral("batch-halted"), []() {
             QTemporaryDir dir;
             const QString jobs = dir.filePath(QStringLiteral("site.csv"));
             QProcess fleet;
             const bool ready = startFleet(fleet, {QStringLiteral("--fleet"), QStringLiteral("12"),
                                                   QStringLiteral("--fleet-csv"), jobs, QStringLiteral("--latency"),
                                                   QStringLiteral("40"), QStringLiteral("--reset-ms"),
                                                   QStringLiteral("500"), QStringLiteral("--network-apn"),
                                                   QStringLiteral("internet.north"), QStringLiteral("--quiet")});
             auto *window = rolloutWindow(dir, jobs, 880);
             VSettings settings;
             settings.assign(*VSettings::defaults());
             settings.setValue(QStringLiteral("APN1"), QStringLiteral("internet.nort"));
             settings.save(dir.filePath(QStringLiteral("site.vcfg")));
             window->setStepChecked(VBatchStep::Reset, true);
             VBatchRolloutChoices choices;
             choices.waves = QStringLiteral("1,10%,rest");
             choices.halt = true;
             choices.comeBack = QStringLiteral("3s");
             choices.restoreOnFailure = true;
             window->setRolloutChoices(choices);
             window->show();
             if (ready && window->start()) {
                 QElapsedTimer clock;
                 clock.start();
                 while (window->isRunning() && clock.elapsed() < 60000)
                     QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
             }
             QPixmap picture = grabWindow(window);
             delete window;
             stopSimulator(fleet);
             return picture;
         }});
}

// The inventory of a simulated fleet: 30 modems reached through the modem
// session with the inventory recorder (read; a roll-out of a new access
// point with verification on most of them, refused by one modem's password
// and lost on a silent one; a signal reading; then one modem's access point
// changed on site from the window), and a few older modems that were last
// reached weeks ago on an older firmware. Filled once, for every shot of
// the inventory.
struct InventoryFleet
{
    QTemporaryDir dir;
    VInventoryLocation location;
    QString templateFile;
};

std::shared_ptr<InventoryFleet> inventoryFleet()
{
    static std::shared_ptr<InventoryFleet> filled;
    if (filled)
        return filled;
    filled = std::make_shared<InventoryFleet>();
    QTemporaryDir &dir = filled->dir;
    const QString jobs = dir.filePath(QStringLiteral("site.csv"));
    QProcess fleet;
    const bool ready = startFleet(fleet, {QStringLiteral("--fleet"), QStringLiteral("30"),
                                          QStringLiteral("--fleet-csv"), jobs, QStringLiteral("--fleet-faults"),
                                          QStringLiteral("badpass=1,silent=1"), QStringLiteral("--latency"),
                                          QStringLiteral("40"), QStringLiteral("--drift"), QStringLiteral("--quiet")});
    const QString file = dir.filePath(QStringLiteral("inventory.sqlite"));
    VInventoryLocation &location = filled->location;
    QString error;
    VInventoryLocation::parse(file, &location, &error);
    {
        // Older modems, from an earlier round.
        VInventory inventory;
        inventory.open(location, &error);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const VInventory::Origin batch = VInventory::Origin::here(VInventory::Origin::Kind::Batch);
        const QStringList firmware{QStringLiteral("V2.9 build 0188"), QStringLiteral("V2.11 build 0240")};
        for (int i = 0; i < 6; ++i) {
            const QString imei = QStringLiteral("35693803%1").arg(9000100 + i * 37);
            const QDateTime when = now.addDays(-20 - i * 9).addSecs(-3600 * i);
            inventory.modemReached(imei, i % 2 ? QStringLiteral("3C") : QStringLiteral("3D"), firmware.at(i % 2),
                                   QStringLiteral("tcp:10.20.%1.%2:5000").arg(4 + i).arg(17 + i), when);
            inventory.setModemName(imei, QStringLiteral("pump-%1").arg(41 + i));
            QMap<QString, QString> values = VSettingsSchema::textValues(VSettings::defaults()->map());
            values.insert(QStringLiteral("APN1"), QStringLiteral("internet.utility"));
            inventory.settingsSnapshot(imei, values, QStringLiteral("backup"), when.addSecs(20));
            inventory.operationFinished(imei, QStringLiteral("backup"), when, 2300, QStringLiteral("done"),
                                        VInventory::Outcome::Done, QString(), batch);
            if (i >= 4)
                inventory.operationFinished(imei, QStringLiteral("read"), when.addDays(7), 30000,
                                            QStringLiteral("link-failed"), VInventory::Outcome::LinkFailed,
                                            QStringLiteral("Modem is not responding"), batch);
        }
        inventory.close();
    }
    QStringList rows;
    QFile list(jobs);
    if (ready && list.open(QIODevice::ReadOnly))
        rows = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1);
    VSettings rollout;
    rollout.setValue(QStringLiteral("APN1"), QStringLiteral("m2m.utility.net"));
    rollout.setValue(QStringLiteral("NTPZ"), QStringLiteral("+3"));
    filled->templateFile = dir.filePath(QStringLiteral("rollout.vcfg"));
    rollout.save(filled->templateFile);
    {
        VInventoryRecorder recorder(location);
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < rows.size(); ++i) {
            const QStringList fields = rows.at(i).trimmed().split(QLatin1Char(','));
            if (fields.size() < 3)
                continue;
            threads.emplace_back(QThread::create([&recorder, &rollout, jobs, fields, i] {
                QString why;
                VModemSession session(VConnectionSpec::parse(fields.at(1), &why), fields.at(2));
                session.setRecorder(&recorder,
                                    VOperationOrigin::batchRow(
                                        jobs, i, QStringLiteral("substation-%1").arg(i + 1, 2, 10, QLatin1Char('0'))));
                VSettings read;
                if (!session.readSettings(&read).isDone())
                    return;
                if (i % 4 != 3)
                    session.writeSettings(rollout, true);
                VSignalReading reading;
                session.signalReading(&reading);
            }));
            threads.back()->start();
        }
        for (auto &thread : threads)
            thread->wait();
        // After the roll-out, somebody on site gives substation-03 another
        // access point from the window.
        const QStringList fields = rows.size() > 2 ? rows.at(2).trimmed().split(QLatin1Char(',')) : QStringList();
        if (fields.size() >= 3) {
            QString why;
            VModemSession session(VConnectionSpec::parse(fields.at(1), &why), fields.at(2));
            session.setRecorder(&recorder, VOperationOrigin::local(VOperationOrigin::FrontEnd::Window));
            VSettings read;
            if (session.readSettings(&read).isDone()) {
                read.setValue(QStringLiteral("APN1"), QStringLiteral("internet.field"));
                session.writeSettings(read, true);
            }
        }
        recorder.flush();
    }
    fleet.kill();
    fleet.waitForFinished(2000);
    return filled;
}

// The inventory window on the fleet above, one modem and its history chosen.
QPixmap grabInventory(const QString &filter, const QString &identity)
{
    const std::shared_ptr<InventoryFleet> fleet = inventoryFleet();
    auto *window = new InventoryWindow;
    window->resize(1180, 700);
    window->openInventory(fleet->location);
    window->setTemplateFile(fleet->templateFile);
    window->setFilterText(filter);
    window->selectModem(identity);
    QPixmap picture = grabWindow(window);
    delete window;
    return picture;
}

void addInventoryShots(std::vector<Shot> &shots)
{
    shots.push_back(
        {QStringLiteral("inventory"), []() { return grabInventory(QString(), QStringLiteral("356938030000005")); }});
    // Finding what changed: the modem changed on site after the roll-out,
    // found by its name; its newest snapshot names the key.
    shots.push_back({QStringLiteral("inventory-history"), []() {
                         return grabInventory(QStringLiteral("substation-03"), QStringLiteral("356938030000002"));
                     }});
    // What changed across the fleet in the last week: the roll-out's keys
    // and the change made on site, each with who made it.
    shots.push_back({QStringLiteral("inventory-changes"), []() {
                         const std::shared_ptr<InventoryFleet> fleet = inventoryFleet();
                         auto *window = new InventoryWindow;
                         window->resize(1180, 700);
                         window->openInventory(fleet->location);
                         window->tabs()->setCurrentWidget(window->changesView());
                         window->changesView()->setFilter(QDate::currentDate().addDays(-7).toString(Qt::ISODate),
                                                          QString(), QString());
                         QPixmap picture = grabWindow(window);
                         delete window;
                         return picture;
                     }});
}

void addWidgetShots(std::vector<Shot> &shots)
{
    shots.push_back({QStringLiteral("widget-ipctrl"), []() {
                         QWidget panel;
                         auto *layout = new QVBoxLayout(&panel);
                         auto *plain = new IPCtrl(&panel);
                         plain->setText(QStringLiteral("192.168.100.254"));
                         // As placed in the main window form.
                         auto *boxed = new IPCtrl(&panel);
                         boxed->setFrameShape(QFrame::Box);
                         boxed->setFrameShadow(QFrame::Sunken);
                         boxed->setText(QStringLiteral("10.0.0.1"));
                         auto *disabled = new IPCtrl(&panel);
                         disabled->setFrameShape(QFrame::Box);
                         disabled->setFrameShadow(QFrame::Sunken);
                         disabled->setEnabled(false);
                         layout->addWidget(plain);
                         layout->addWidget(boxed);
                         layout->addWidget(disabled);
                         return grabWindow(&panel);
                     }});
}

std::vector<Shot> allShots()
{
    std::vector<Shot> shots;
    addMainWindowShots(shots);
    addSettingsDialogShots(shots);
    addProgressShots(shots);
    addCommLogShots(shots);
    addConnectShots(shots);
    addTroubleShots(shots);
    addServiceDialogShots(shots);
    addSignalMonitorShots(shots);
    addBatchShots(shots);
    addRolloutShots(shots);
    addInventoryShots(shots);
    addWidgetShots(shots);
    return shots;
}

bool wanted(const Shot &shot, const QStringList &prefixes)
{
    if (prefixes.isEmpty())
        return true;
    for (const QString &prefix : prefixes) {
        if (shot.name.startsWith(prefix))
            return true;
    }
    return false;
}

// The offscreen platform warns about every top-level window it cannot
// size by hints; that says nothing about the pictures.
void quietMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("propagateSizeHints")))
        return;
    QTextStream(stderr) << qFormatLogMessage(type, context, message) << '\n';
}

} // namespace

// --dpi-scale F: the display scaling to render at (1.5 for a 150 % laptop),
// read before the application exists, as Qt takes it then.
double dpiScale(int argc, char *argv[])
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--dpi-scale") == 0)
            return QByteArray(argv[i + 1]).toDouble();
    }
    return 1.0;
}

int main(int argc, char *argv[])
{
    qInstallMessageHandler(quietMessages);
    // As the program itself scales.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    const double scaleFactor = dpiScale(argc, argv);
    if (scaleFactor > 0 && !qFuzzyCompare(scaleFactor, 1.0))
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scaleFactor));
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(BRENOX_VERSION));
    // The same face on every machine, so the pictures compare across runs.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders windows of the program to PNG files."));
    parser.addHelpOption();
    QCommandLineOption langOption(QStringLiteral("lang"), QStringLiteral("Interface language."), QStringLiteral("LANG"),
                                  QStringLiteral("en"));
    QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Output folder."), QStringLiteral("DIR"),
                                 QStringLiteral("docs/screenshots"));
    QCommandLineOption scaleOption(QStringLiteral("scale"),
                                   QStringLiteral("Enlarge every picture N times (for close inspection)."),
                                   QStringLiteral("N"), QStringLiteral("1"));
    QCommandLineOption listOption(QStringLiteral("list"), QStringLiteral("List the shots and exit."));
    QCommandLineOption dpiOption(QStringLiteral("dpi-scale"),
                                 QStringLiteral("Render at this display scaling (1.5: 150 %); the pictures go to a "
                                                "folder scale150/ of their own."),
                                 QStringLiteral("F"), QStringLiteral("1"));
    parser.addOptions({langOption, outOption, scaleOption, listOption, dpiOption});
    parser.addPositionalArgument(QStringLiteral("name"), QStringLiteral("Shot name prefixes."),
                                 QStringLiteral("[name...]"));
    parser.process(app);

    const std::vector<Shot> shots = allShots();
    QTextStream out(stdout);
    if (parser.isSet(listOption)) {
        for (const Shot &shot : shots)
            out << shot.name << '\n';
        return 0;
    }

    const QString lang = parser.value(langOption);
    QTranslator translator;
    StretchingTranslator stretching;
    if (lang == QLatin1String("stretch")) {
        QCoreApplication::installTranslator(&stretching);
    } else {
        // English too, as the program does: its catalogue holds the
        // English plural forms ("36 modems", not "36 modem(s)").
        const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/translations/app_") + lang;
        if (translator.load(path)) {
            QCoreApplication::installTranslator(&translator);
        } else if (lang != QLatin1String("en")) {
            QTextStream(stderr) << "cannot load " << path << ".qm\n";
            return 1;
        }
    }

    // The main window applies the language of the preferences; keep the
    // user's own preferences out of it.
    QStandardPaths::setTestModeEnabled(true);
    QSettings(QStringLiteral("Velkora"), QStringLiteral("Ostrelund"))
        .setValue(QStringLiteral("Language"), lang == QLatin1String("stretch") ? QStringLiteral("en") : lang);

    QDir dir(parser.value(outOption));
    if (lang != QLatin1String("en"))
        dir.setPath(dir.filePath(lang));
    if (scaleFactor > 0 && !qFuzzyCompare(scaleFactor, 1.0))
        dir.setPath(dir.filePath(QStringLiteral("scale%1").arg(qRound(scaleFactor * 100))));
    if (!dir.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "cannot create " << dir.path() << '\n';
        return 1;
    }

    const int scale = qBound(1, parser.value(scaleOption).toInt(), 8);
    int failures = 0;
    for (const Shot &shot : shots) {
        if (!wanted(shot, parser.positionalArguments()))
            continue;
        const QString file = dir.filePath(shot.name + QStringLiteral(".png"));
        QPixmap picture = shot.take();
        if (scale > 1)
            picture = picture.scaled(picture.size() * scale);
        if (picture.save(file)) {
            out << file << '\n';
        } else {
            QTextStream(stderr) << "cannot write " << file << '\n';
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
