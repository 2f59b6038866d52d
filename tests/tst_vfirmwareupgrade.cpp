/*
 * Checks the firmware update from the file on disk to the bytes the modem keeps. One test sends a
 * file through the serial channel to a simulated modem; the others that run an update put a
 * scripted modem on a test channel, which records the commands and gives the answers a test sets.
 * A test with a data function runs once for each row of its table. Where a table has an error
 * column, an empty text there also means that run() must succeed. The image files go into one
 * temporary directory shared by the tests, and on Linux several tests check that the update has
 * closed its file.
 */
#include "channels/vchanneldirectserial.h"
#include "protocol/vfirmwareupgrade.h"
#include "support/firmwareimage.h"
#include "support/modemsim.h"
#include "support/scriptedmodem.h"
#include "support/testchannel.h"
#include "support/testprogresssink.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The file as the modem must receive it: whole, the last block padded with 0xFF.
QByteArray padded(const QByteArray &file)
{
    // Rounds up to whole blocks: 1281 bytes give (1281 + 511) / 512 = 3 blocks, so 1536 - 1281 =
    // 255 bytes of padding follow. A file of exactly 1536 bytes also gives 3 and gets none.
    const int blocks = (file.size() + 511) / 512;
    return file + QByteArray(blocks * 512 - file.size(), '\xFF');
}

// Whether this process still holds a descriptor on the file.
bool fileHeldOpen(const QString &path)
{
#ifdef Q_OS_LINUX
    // The links under /proc/self/fd point to resolved paths, so the path is resolved first. The
    // file must exist, since canonicalFilePath() returns an empty string for a missing one.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    QDir fds(QStringLiteral("/proc/self/fd"));
    const QStringList entries = fds.entryList(QDir::Files | QDir::System);
    for (const QString &entry : entries) {
        if (QFileInfo(fds.filePath(entry)).symLinkTarget() == canonical)
            return true;
    }
#else
    // Elsewhere the answer is false without a look, so a descriptor left open shows up on Linux
    // alone.
    Q_UNUSED(path)
#endif
    return false;
}

// The mnemonics of the commands the simulated modem received.
QStringList mnemonics(const ModemSim &sim)
{
    // Cuts each command before its first equals sign, so the tables need no passwords or block
    // numbers. A command without the sign is kept whole, as left() returns the full string for -1.
    QStringList out;
    const QStringList commands = sim.receivedCommands();
    for (const QString &command : commands)
        out << command.left(command.indexOf(QLatin1Char('=')));
    return out;
}

} // namespace

// The firmware update over the protocol: what the modem stores, the checks
// before and after, every failure on the way; the dialog is tst_firmware's.
class TstVFirmwareUpgrade : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    // Qt Test calls this before the first test function and runs none of them if a check fails
    // here, so the directory and the variable are in place before any channel is made.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_RUNTIME_DIR", QDir::tempPath().toLocal8Bit());
    }

    // The whole path over a serial line to the simulated modem: what it
    // stores must be the file, byte for byte.
    void simulatedModem_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("resetSettings");
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("error");
        // Counts the blocks the simulator must hold after a failed run. A successful run is
        // compared with the whole padded file instead.
        QTest::addColumn<int>("blocksStored");
        QTest::addColumn<QStringList>("commands");

        // These two come from opening the serial channel, not from the update: over TestChannel
        // the same update begins with VER.
        const QStringList session{"STOP", "WRX"};
        // 1281 bytes fill two blocks and 257 bytes of a third, hence three BLK. The second VER is
        // the check after ENF.
        QTest::newRow("smallest usable file")
            << 1281 << false << QStringList() << QString() << 3
            << session + QStringList{"VER", "ERF", "BLK", "BLK", "BLK", "ENF", "VER", "START"};
        QTest::newRow("reset settings") << 1281 << true << QStringList() << QString() << 3
                                        << session + QStringList{"VER", "ERF", "ERS", "BLK",  "BLK",
                                                                 "BLK", "ENF", "VER", "START"};
        // A settings reset is asked for here too, yet neither ERF nor ERS goes out, because the
        // version check comes first. The error quotes the modem's whole line and then the file's
        // version, 3C. START still ends the session.
        QTest::newRow("other hardware") << 1281 << true << QStringList{"--hw-version", "41"}
                                        << "Unexpected Modem hardware version 41 V2.17 build 0412 3C" << 0
                                        << session + QStringList{"VER", "START"};
        QTest::newRow("flash write fails") << 2000 << false << QStringList{"--error", "BLK:1"} << "Flash write failed"
                                           << 0 << session + QStringList{"VER", "ERF", "BLK", "START"};
        // 3000 bytes make six blocks, numbered from 0. Blocks 0 and 1 are stored; the BLK for
        // block 2 is heard but its data is not kept, which gives three BLK and 2 * 512 = 1024
        // stored bytes.
        QTest::newRow("link lost at block 2")
            << 3000 << false << QStringList{"--drop-at-block", "2"} << "Channel read timeout." << 2
            << session + QStringList{"VER", "ERF", "BLK", "BLK", "BLK"};
        // Refused before the port is opened: the modem hears nothing.
        QTest::newRow("short file") << 1280 << false << QStringList()
                                    << "Fail to read harwave version from firmware file" << 0 << QStringList();
    }

    void simulatedModem()
    {
        QFETCH(int, size);
        QFETCH(bool, resetSettings);
        QFETCH(QStringList, simArgs);
        QFETCH(QString, error);
        QFETCH(int, blocksStored);
        QFETCH(QStringList, commands);

        ModemSim sim;
        QVERIFY2(sim.start(simArgs), qPrintable(sim.errorString()));
        const QString path = m_dir.filePath(QStringLiteral("sim.vka"));
        QVERIFY(ModemSim::makeImage(path, 0x3C, size));
        // The simulator's helper makes the image, so its bytes are read back for the comparison.
        // The file is closed before the run, or fileHeldOpen() would find the test's own
        // descriptor.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();

        VChannelDirectSerial channel;
        channel.setPortName(sim.ptyPath());
        channel.setPassword(QStringLiteral("1234"));
        TestProgressSink progress;
        channel.setProgress(&progress);
        VFirmwareUpgrade upgrade(&channel, &progress);
        upgrade.setFileName(path);
        upgrade.setResetSettings(resetSettings);

        QCOMPARE(upgrade.run(), error.isEmpty());
        QCOMPARE(upgrade.errorText(), error);
        // A modem that dropped the link no longer listens, not even to START.
        if (!commands.isEmpty() && commands.last() == QLatin1String("START"))
            QVERIFY(sim.waitForCommand(QStringLiteral("START")));
        QCOMPARE(mnemonics(sim), commands);
        if (error.isEmpty()) {
            QCOMPARE(sim.image(), padded(bytes));
            QCOMPARE(progress.lastPercent(), 100);
        } else {
            // A failed run must leave an exact prefix of the image and no part of the next block.
            QCOMPARE(sim.image(), padded(bytes).left(blocksStored * 512));
        }
        QVERIFY(!fileHeldOpen(path));
    }

    // Sizes around the block boundaries: the packets, their numbers and
    // checksums, the 0xFF padding and the final progress.
    void transfer_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("blocks");

        QTest::newRow("smallest usable file") << 1281 << 3;
        // No padding is due here, while 1537 bytes start a fourth block with one file byte and 511
        // bytes of padding.
        QTest::newRow("exact multiple of 512") << 1536 << 3;
        QTest::newRow("one byte past a block") << 1537 << 4;
        // 512100 bytes are 1000 full blocks and one with 100 file bytes, so the numbers run from 0
        // to 1000.
        QTest::newRow("block numbers past 999") << 1000 * 512 + 100 << 1001;
    }

    void transfer()
    {
        QFETCH(int, size);
        QFETCH(int, blocks);

        const QByteArray bytes = firmwareImage(size, 0x3C);
        const QString path = writeImageFile(m_dir, QStringLiteral("fw.vka"), bytes);
        TestChannel channel;
        channel.setPassword(QStringLiteral("pw"));
        ScriptedModem modem(&channel);
        TestProgressSink progress;

        VFirmwareUpgrade upgrade(&channel, &progress);
        upgrade.setFileName(path);
        QVERIFY2(upgrade.run(), qPrintable(upgrade.errorText()));

        QCOMPARE(modem.image, padded(bytes));
        QCOMPARE(modem.badChecksums, 0);
        QCOMPARE(modem.blockNumbers.size(), blocks);
        // The number in each packet must equal its position, so none is skipped, repeated or out
        // of order.
        for (int i = 0; i < blocks; ++i)
            QCOMPARE(modem.blockNumbers.at(i), i);
        QCOMPARE(modem.commands.first(), QStringLiteral("VER=pw"));
        QCOMPARE(modem.commands.at(1), QStringLiteral("ERF=pw"));
        QCOMPARE(modem.commands.at(2), QStringLiteral("BLK=pw;000;"));
        // After ENF the modem is asked VER again: it must still answer, for
        // the same hardware.
        QCOMPARE(modem.commands.at(modem.commands.size() - 2), QStringLiteral("ENF=pw"));
        QCOMPARE(modem.commands.last(), QStringLiteral("VER=pw"));
        // The four besides the blocks are VER, ERF, ENF and the final VER, so three blocks give
        // seven commands and ERS is not among them.
        QCOMPARE(modem.commands.size(), blocks + 4);
        // Block 0 is command 2, after VER and ERF, so block n is command 2 + n. Three digits are
        // the least width of the number, not a limit.
        if (blocks > 1000) {
            QCOMPARE(modem.commands.at(2 + 999), QStringLiteral("BLK=pw;999;"));
            QCOMPARE(modem.commands.at(2 + 1000), QStringLiteral("BLK=pw;1000;"));
        }
        QCOMPARE(progress.lastPercent(), 100);
        QVERIFY(!fileHeldOpen(path));
    }

    void lastShortBlockBytes()
    {
        const QByteArray bytes = firmwareImage(1281, 0x3C);
        TestChannel channel;
        channel.setPassword(QStringLiteral("pw"));
        ScriptedModem modem(&channel);
        VFirmwareUpgrade upgrade(&channel, nullptr);
        upgrade.setFileName(writeImageFile(m_dir, QStringLiteral("short-last.vka"), bytes));
        QVERIFY(upgrade.run());

        // Header, 257 file bytes, 255 bytes of padding, checksum over all 512.
        const QByteArray last = bytes.mid(1024) + QByteArray(255, '\xFF');
        quint8 sum = 0;
        // The checksum is the byte sum modulo 256. The casts take each char as 0 to 255, whatever
        // its sign on the platform, and keep the low eight bits: the 255 padding bytes add 255 *
        // 255 = 65025, which leaves 1.
        for (char c : last)
            sum = static_cast<quint8>(sum + static_cast<quint8>(c));
        const QByteArray packet = "BLK=pw;002;" + last + char(sum);
        // The next command must follow the checksum at once, as a block has a fixed length and no
        // carriage return of its own.
        QVERIFY(channel.fake->written.contains(packet + "ENF=pw\r"));
    }

    // The password goes into every command as it is, "%2" included.
    void passwordWithMarkers()
    {
        TestChannel channel;
        // Filling the text in with one arg() call after another would replace the markers inside
        // the password with later arguments, such as the block number.
        channel.setPassword(QStringLiteral("a%2b%1"));
        ScriptedModem modem(&channel);
        VFirmwareUpgrade upgrade(&channel, nullptr);
        upgrade.setFileName(writeImageFile(m_dir, QStringLiteral("markers.vka"), firmwareImage(1281, 0x3C)));
        QVERIFY(upgrade.run());
        QCOMPARE(modem.commands.first(), QStringLiteral("VER=a%2b%1"));
        QCOMPARE(modem.commands.at(2), QStringLiteral("BLK=a%2b%1;000;"));
    }

    void hardwareVersion_data()
    {
        QTest::addColumn<int>("fileVersion");
        QTest::addColumn<QByteArray>("verAnswer");
        QTest::addColumn<QString>("error");

        QTest::newRow("same") << 0x3C << QByteArray("3C\r\nOK\r\n") << QString();
        // The two hex digits at the start of the line decide, in either case.
        QTest::newRow("case and tail ignored") << 0x3C << QByteArray("3c rev B\r\nOK\r\n") << QString();
        QTest::newRow("padded with zero") << 0x0A << QByteArray("0a\r\nOK\r\n") << QString();
        QTest::newRow("other version") << 0x3C << QByteArray("3D\r\nOK\r\n")
                                       << QStringLiteral("Unexpected Modem hardware version 3D 3C");
        // The modem's line goes into the message as it is. With two arg() calls in a row, its %2
        // would be replaced by the file's version and the text would end in 3C 3C.
        QTest::newRow("marker in the modem's line")
            << 0x3C << QByteArray("%2\r\nOK\r\n") << QStringLiteral("Unexpected Modem hardware version %2 3C");
        // VER must bring one line before OK: none cannot be parsed, and a second is refused even
        // if it repeats the first.
        QTest::newRow("OK alone") << 0x3C << QByteArray("OK\r\n")
                                  << QStringLiteral("Unable to parse Modem hardware version");
        QTest::newRow("two lines") << 0x3C << QByteArray("3C\r\n3C\r\nOK\r\n")
                                   << QStringLiteral("Loo many lines in modem response.");
        QTest::newRow("error line") << 0x3C << QByteArray("ERROR: 0\r\n") << QStringLiteral("Invalid password");
        QTest::newRow("no OK") << 0x3C << QByteArray("3C\r\n") << QStringLiteral("Channel read timeout.");
    }

    void hardwareVersion()
    {
        QFETCH(int, fileVersion);
        QFETCH(QByteArray, verAnswer);
        QFETCH(QString, error);

        TestChannel channel;
        channel.timeoutMs = 20;
        ScriptedModem modem(&channel);
        // The same answer serves both VER commands, before the erase and after ENF, so the
        // accepted rows pass both checks.
        modem.answers.insert("VER", verAnswer);
        VFirmwareUpgrade upgrade(&channel, nullptr);
        upgrade.setFileName(writeImageFile(m_dir, QStringLiteral("hw.vka"), firmwareImage(1281, quint8(fileVersion))));

        QCOMPARE(upgrade.run(), error.isEmpty());
        QCOMPARE(upgrade.errorText(), error);
        // Nothing is erased when the version does not fit.
        if (!error.isEmpty())
            QCOMPARE(modem.commands, QStringList{QStringLiteral("VER=")});
    }

    // A file that cannot be sent is refused before the channel is opened:
    // no STOP/START on a serial line, no call placed over dial-up.
    void unusableFile_data()
    {
        QTest::addColumn<QString>("name");
        // A size from 0 up is the length of the file to make. Below that it picks the case: -1
        // makes nothing, -2 a directory, -3 a file without permissions.
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("error");

        // One byte over the limit. The limit comes from the class but the expected text spells out
        // 16 MiB, so a change to it has to reach that row as well.
        const qint64 tooLarge = VFirmwareUpgrade::MaxFileSize + 1;
        QTest::newRow("missing") << "missing.vka" << -1 << "No such file or directory";
        QTest::newRow("no file chosen") << "" << -1 << "No file name specified";
        QTest::newRow("directory") << "folder.vka" << -2 << "folder.vka is not a firmware file";
        QTest::newRow("unreadable") << "locked.vka" << -3 << "Permission denied";
        QTest::newRow("empty") << "empty.vka" << 0 << "Fail to read harwave version from firmware file";
        QTest::newRow("one byte") << "one.vka" << 1 << "Fail to read harwave version from firmware file";
        QTest::newRow("one byte short") << "short.vka" << 1280 << "Fail to read harwave version from firmware file";
        QTest::newRow("too large") << "huge.vka" << int(tooLarge) << "The firmware file is larger than 16 MiB";
    }

    void unusableFile()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(QString, error);

        QString path = name.isEmpty() ? QString() : m_dir.filePath(name);
        // Comes before the general case so that the file over the limit is not built in memory.
        if (size > 1281) {
            // Sparse: the size is what counts.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(size));
        } else if (size >= 0) {
            writeImageFile(m_dir, name, firmwareImage(size, 0x3C));
        } else if (size == -2) {
            QVERIFY(QDir(m_dir.path()).mkpath(name));
        } else if (size == -3) {
            writeImageFile(m_dir, name, firmwareImage(2000, 0x3C));
            QFile::setPermissions(path, QFileDevice::Permissions());
            // A user such as root can open the file in spite of its permissions, so the expected
            // error would not come. The trial open finds that out and the row is skipped.
            QFile probe(path);
            if (probe.open(QIODevice::ReadOnly))
                QSKIP("file permissions do not apply to this user");
        }
        TestChannel channel;
        ScriptedModem modem(&channel);
        VFirmwareUpgrade upgrade(&channel, nullptr);
        upgrade.setFileName(path);
        QVERIFY(!upgrade.run());
        QCOMPARE(upgrade.errorText(), error);
        QVERIFY(channel.fake->written.isEmpty());
        QCOMPARE(channel.openCount, 0);
        if (size >= 0)
            QVERIFY(!fileHeldOpen(path));
    }

    // The check that needs no modem (a fuzz target feeds it any bytes).
    void inspectImage_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<int>("version");

        QTest::newRow("empty") << QByteArray() << false << 0;
        QTest::newRow("1280 bytes") << firmwareImage(1280, 0x3C) << false << 0;
        QTest::newRow("1281 bytes") << firmwareImage(1281, 0x3C) << true << 0x3C;
        // 0x00 and 0xFF are usable versions, so a caller must go by the returned bool, not by the
        // version, to see whether the image was accepted.
        QTest::newRow("version 0") << firmwareImage(4096, 0x00) << true << 0x00;
        QTest::newRow("version FF") << firmwareImage(1300, 0xFF) << true << 0xFF;
    }

    void inspectImage()
    {
        QFETCH(QByteArray, image);
        QFETCH(bool, usable);
        QFETCH(int, version);
        quint8 found = 0;
        QString error;
        QCOMPARE(VFirmwareUpgrade::inspectImage(image, &found, &error), usable);
        QCOMPARE(int(found), version);
        QCOMPARE(error.isEmpty(), usable);
    }

    void failureDuringTransfer_data()
    {
        QTest::addColumn<QByteArray>("step");
        // At -1 the answer is given to the command in step, from 0 up to that block. blocksSent
        // includes the refused packet, so a failure at block 1 gives 2.
        QTest::addColumn<int>("block");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("blocksSent");

        QTest::newRow("ERF refused") << QByteArray("ERF") << -1 << QByteArray("ERROR: 1\r\n") << false
                                     << "Flash write failed" << 0;
        QTest::newRow("block refused") << QByteArray("BLK") << 1 << QByteArray("ERROR: 1\r\n") << false
                                       << "Flash write failed" << 2;
        QTest::newRow("block answered by data")
            << QByteArray("BLK") << 1 << QByteArray("BLK\r\n") << false << "Invalid response format" << 2;
        QTest::newRow("cancel during a block")
            << QByteArray("BLK") << 1 << QByteArray() << true << "Operation cancelled" << 2;
        QTest::newRow("ENF refused") << QByteArray("ENF") << -1 << QByteArray("ERROR: 9\r\n") << false
                                     << "Unknown error code: 9" << 5;
    }

    void failureDuringTransfer()
    {
        QFETCH(QByteArray, step);
        QFETCH(int, block);
        QFETCH(QByteArray, answer);
        QFETCH(bool, cancel);
        QFETCH(QString, error);
        QFETCH(int, blocksSent);

        // 5 * 512 - 3 = 2557 bytes make five blocks, so a failure at block 1 leaves three more
        // that must not be sent.
        const QString path = writeImageFile(m_dir, QStringLiteral("fail.vka"), firmwareImage(5 * 512 - 3, 0x3C));
        TestChannel channel;
        ScriptedModem modem(&channel);
        TestProgressSink progress;
        channel.setProgress(&progress);
        if (block >= 0)
            modem.blockAnswers.insert(block, answer);
        else
            modem.answers.insert(step, answer);
        if (cancel) {
            // The cancel comes as the block reaches the modem, whose empty answer leaves the run
            // waiting, so it is the cancel that has to end the wait.
            modem.onCommand = [&progress, block](const QByteArray &, int number) {
                if (number == block)
                    progress.cancel();
            };
        }

        VFirmwareUpgrade upgrade(&channel, &progress);
        upgrade.setFileName(path);
        QVERIFY(!upgrade.run());
        QCOMPARE(upgrade.errorText(), error);
        QCOMPARE(modem.blockNumbers.size(), blocksSent);
        // Nothing is sent after the failure, and the file is let go.
        QCOMPARE(modem.commands.last().left(3).toLatin1(), step);
        QVERIFY(!fileHeldOpen(path));
        QCOMPARE(channel.closeCount, 1);
    }

    // After ENF the modem must answer VER for the hardware the image was
    // for; the protocol cannot read the image back, so that is the check.
    void checkAfterTheUpdate_data()
    {
        QTest::addColumn<QByteArray>("verAfter");
        QTest::addColumn<QString>("error");
        QTest::newRow("same hardware") << QByteArray("3C\r\nOK\r\n") << QString();
        QTest::newRow("other hardware") << QByteArray("41 V0.01\r\nOK\r\n")
                                        << "The update was sent, but the modem now reports hardware version 41 V0.01, "
                                           "not 3C";
        QTest::newRow("no answer") << QByteArray()
                                   << "The update was sent, but the modem does not answer VER after it: Channel "
                                      "read timeout.";
    }

    void checkAfterTheUpdate()
    {
        QFETCH(QByteArray, verAfter);
        QFETCH(QString, error);
        const QString path = writeImageFile(m_dir, QStringLiteral("after.vka"), firmwareImage(1281, 0x3C));
        TestChannel channel;
        channel.timeoutMs = 50;
        channel.setPassword(QStringLiteral("pw"));
        ScriptedModem modem(&channel);
        // The VER before the erase needs a fitting answer, or the run would stop there. The hook
        // then changes the answer when ENF arrives, ahead of the second VER.
        modem.answers.insert("VER", "3C\r\nOK\r\n");
        modem.onCommand = [&modem, verAfter](const QByteArray &mnemonic, int) {
            if (mnemonic == "ENF")
                modem.answers.insert("VER", verAfter);
        };
        VFirmwareUpgrade upgrade(&channel, nullptr);
        upgrade.setFileName(path);
        QCOMPARE(upgrade.run(), error.isEmpty());
        QCOMPARE(upgrade.errorText(), error);
        // The transfer and the check after it are told apart: the state is Complete with all three
        // blocks written in every row, even where run() fails, while checkedAfterUpdate() is true
        // just where VER fitted.
        QCOMPARE(upgrade.flashState(), VFirmwareUpgrade::FlashState::Complete);
        QCOMPARE(upgrade.checkedAfterUpdate(), error.isEmpty());
        QCOMPARE(upgrade.blocksWritten(), 3);
    }
};

// Supplies main(). The moc output is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(TstVFirmwareUpgrade)
#include "tst_vfirmwareupgrade.moc"
