/*
 * Keeps records an inventory could not take as lines of JSON in a local file, and later replays
 * them as calls on that inventory. The way in is append(), which passes each record through
 * sealedRecord(), joins the lines into one buffer and adds it to the file. The way out is drain(),
 * which parses the lines, hands them in order to apply() inside batches, and then removes or
 * rewrites the file to match what was stored. Both hold the same lock file for the whole of their
 * work, since an append landing between drain()'s read and its rewrite would be lost.
 */
#include "inventory/vinventoryspool.h"

#include "channels/vprivatefile.h"
#include "inventory/vinventory.h"
#include "settings/vpreferences.h"
#include "settings/vsecretkeys.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// Reads errno at the moment of the call, so on a failure path it has to come before ftruncate() or
// close(), which may set errno anew.
QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}
#endif

// The inverse of VInventory::outcomeName(), found by comparing names. A missing or unknown name
// gives Failed, so such a record is still stored, and never as a success.
VInventory::Outcome outcomeNamed(const QString &name)
{
    for (const VInventory::Outcome outcome :
         {VInventory::Outcome::Done, VInventory::Outcome::Refused, VInventory::Outcome::LoginRefused,
          VInventory::Outcome::LinkFailed, VInventory::Outcome::Cancelled, VInventory::Outcome::Mismatch}) {
        if (VInventory::outcomeName(outcome) == name)
            return outcome;
    }
    return VInventory::Outcome::Failed;
}

// The inverse of kindName(), with CommandLine for a missing or unknown name.
VInventory::Origin::Kind originKindNamed(const QString &name)
{
    for (const VInventory::Origin::Kind kind : {VInventory::Origin::Kind::Window, VInventory::Origin::Kind::Batch}) {
        if (VInventory::Origin::kindName(kind) == name)
            return kind;
    }
    return VInventory::Origin::Kind::CommandLine;
}

} // namespace

// The location's text serves twice: it determines the spool's file name, and append() writes it
// into each line.
VInventorySpool::VInventorySpool(const VInventoryLocation &location)
    : m_inventoryLocation(location)
    , m_location(location.kind == VInventoryLocation::Kind::SQLite ? location.fileName : location.displayName())
{
    // The first 16 hex digits (64 bits) of the hash make a short name free of characters a path
    // could not hold. The same location text must give the same name in every run, or records
    // already waiting would not be found again.
    const QByteArray key = QCryptographicHash::hash(m_location.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    m_fileName = folder() + QStringLiteral("/inventory-") + QString::fromLatin1(key) + QStringLiteral(".jsonl");
}

QString VInventorySpool::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
           + QLatin1String(VPreferences::Organization) + QLatin1Char('/') + QLatin1String(VPreferences::Application)
           + QStringLiteral("/spool");
}

bool VInventorySpool::append(const QVector<QJsonObject> &records, QString *error)
{
    if (records.isEmpty())
        return true;
    // Private (0700) and the user's own, as every folder the programs write.
    if (!VPrivateFile::makeFolder(folder(), error))
        return false;
    // Taken before the file is opened, so that the size noted below stays the true end of the file
    // until this append is finished or undone.
    QLockFile lock(m_fileName + QStringLiteral(".lock"));
    if (!lock.tryLock(LockWaitMs)) {
        *error = tr("the spool %1 is held by another program").arg(m_fileName);
        return false;
    }
    QByteArray data;
    // Taken once for all, and only when a secret is there to seal.
    bool keyTaken = false;
    VSecretsKey key;
    for (const QJsonObject &record : records) {
        // The key is fetched at the first secret and reused for the rest of this call; a batch
        // without secrets never asks for it. The returned reference is to the local above, which
        // outlives the loop.
        QJsonObject line = sealedRecord(record, [&]() -> const VSecretsKey & {
            if (!keyTaken) {
                key = VInventory::recordingKey(m_inventoryLocation);
                keyTaken = true;
            }
            return key;
        });
        line.insert(QStringLiteral("inventory"), m_location);
        // Compact JSON escapes line breaks inside strings, so the newline added here is the only
        // one and drain() can split the file by lines.
        data += QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    }
#ifdef Q_OS_UNIX
    // Appended in place (never through a link), synced before it counts.
    const int fd = ::open(QFile::encodeName(m_fileName).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = tr("cannot open the spool %1: %2").arg(m_fileName, errnoText());
        return false;
    }
    struct stat status;
    // The size before writing is the point a failed append is cut back to; -1 means it is unknown,
    // and then nothing is cut.
    const off_t start = ::fstat(fd, &status) == 0 ? status.st_size : -1;
    qint64 done = 0;
    bool ok = true;
    // write() may take only part of the data. Of 5000 bytes, a first call may take 3000, and the
    // next then starts at offset 3000 with 2000 to go. An interrupted call is repeated; a result
    // of 0 counts as failure, so the loop cannot spin.
    while (ok && done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += n;
    }
    ok = ok && ::fsync(fd) == 0;
    if (!ok) {
        *error = tr("cannot write the spool %1: %2").arg(m_fileName, errnoText());
        // No half line stays behind to damage the next one.
        if (start >= 0 && ::ftruncate(fd, start) != 0) { }
    }
    ::close(fd);
    return ok;
#else
    QFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = tr("cannot open the spool %1: %2").arg(m_fileName, file.errorString());
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(data) != data.size() || !file.flush()) {
        *error = tr("cannot write the spool %1: %2").arg(m_fileName, file.errorString());
        return false;
    }
    return true;
#endif
}

// Counts lines that are not blank without parsing them or taking the lock, so damaged lines are
// included and the number may change while another program works on the file.
int VInventorySpool::count() const
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    int lines = 0;
    while (!file.atEnd()) {
        if (!file.readLine().trimmed().isEmpty())
            ++lines;
    }
    return lines;
}

bool VInventorySpool::drain(VInventory &inventory, int *written, int *left, QString *error, int *damaged)
{
    *written = 0;
    *left = 0;
    int damagedLines = 0;
    if (!QFileInfo::exists(m_fileName)) {
        if (damaged)
            *damaged = 0;
        return true;
    }
    QLockFile lock(m_fileName + QStringLiteral(".lock"));
    if (!lock.tryLock(LockWaitMs)) {
        *left = count();
        *error = tr("the spool %1 is held by another program").arg(m_fileName);
        return false;
    }
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = tr("cannot read the spool %1: %2").arg(m_fileName, file.errorString());
        return false;
    }
    // The two lists run in parallel: lines[i] is the text records[i] was parsed from, so what
    // remains can be written back as it was. A damaged line enters neither, which keeps the
    // indexes matched.
    QVector<QJsonObject> records;
    QVector<QByteArray> lines;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty())
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (!document.isObject()) {
            ++damagedLines;
            continue;
        }
        records.append(document.object());
        lines.append(line);
    }
    // Closed before the file is removed or replaced below, which Windows would refuse while it is
    // open.
    file.close();
    bool ok = true;
    int next = 0;
    while (next < records.size()) {
        // With 450 records the chunks are 0-199, 200-399 and 400-449. If the second fails, next
        // stays at 200, giving 200 written and 250 left.
        const int end = qMin(records.size(), next + ChunkSize);
        QString why;
        ok = inventory.batch(
            [&] {
                for (int i = next; i < end; ++i) {
                    if (!apply(inventory, records.at(i), &why))
                        return false;
                }
                return true;
            },
            &why);
        if (!ok) {
            *error = why;
            break;
        }
        *written += end - next;
        next = end;
    }
    *left = records.size() - next;
    if (damaged)
        *damaged = damagedLines;
    // What is left is written back in place of the whole (the written
    // records must not be written twice).
    if (*left == 0) {
        // Reached too when the file held only blank or damaged lines, since no records then means
        // none left.
        if (!QFile::remove(m_fileName)) {
            *error = tr("cannot remove the spool %1").arg(m_fileName);
            return false;
        }
        return ok;
    }
    // Records are left only when a chunk failed, so ok is false from here on. With nothing written
    // and nothing damaged, the file already holds exactly what should remain.
    if (*written == 0 && damagedLines == 0)
        return ok;
    QByteArray rest;
    for (int i = next; i < lines.size(); ++i)
        rest += lines.at(i) + '\n';
    QString why;
    if (!VPrivateFile::write(m_fileName, rest, &why)) {
        *error = tr("cannot rewrite the spool %1: %2").arg(m_fileName, why);
        return false;
    }
    return ok;
}

QJsonObject VInventorySpool::sealedRecord(const QJsonObject &record, const std::function<const VSecretsKey &()> &key)
{
    if (record.value(QStringLiteral("record")).toString() != QLatin1String("snapshot"))
        return record;
    QJsonObject values = record.value(QStringLiteral("values")).toObject();
    QJsonObject sealed = record.value(QStringLiteral("sealed")).toObject();
    // keys() returns a separate list, so removing entries from values inside the loop is safe.
    for (const QString &name : values.keys()) {
        const QString value = values.value(name).toString();
        // An empty secret stays among the plain values, and the key is not asked for on its
        // account.
        if (value.isEmpty() || !VSecretKeys::contains(name))
            continue;
        sealed.insert(name, VInventory::sealedForm(key(), name, value));
        values.remove(name);
    }
    if (sealed.isEmpty())
        return record;
    QJsonObject result = record;
    result.insert(QStringLiteral("values"), values);
    result.insert(QStringLiteral("sealed"), sealed);
    return result;
}

// Chooses the recording call by the "record" field. Absent text fields arrive as empty strings; a
// false return makes drain() fail the whole chunk.
bool VInventorySpool::apply(VInventory &inventory, const QJsonObject &record, QString *error)
{
    const QString kind = record.value(QStringLiteral("record")).toString();
    const QString identity = record.value(QStringLiteral("identity")).toString();
    const auto text = [&record](const char *key) { return record.value(QLatin1String(key)).toString(); };
    const auto time = [&record](const char *key) {
        return VInventory::timeOf(record.value(QLatin1String(key)).toString());
    };
    if (identity.isEmpty()) {
        *error = tr("a spooled record names no modem");
        return false;
    }
    if (kind == QLatin1String("reached"))
        return inventory.modemReached(identity, text("hardware"), text("firmware"), text("connection"), time("time"),
                                      error);
    if (kind == QLatin1String("operation")) {
        const QJsonObject from = record.value(QStringLiteral("origin")).toObject();
        VInventory::Origin origin;
        origin.kind = originKindNamed(from.value(QStringLiteral("kind")).toString());
        // A record without a job row gets -1, so it is not mistaken for row 0.
        origin.jobRow = from.value(QStringLiteral("jobRow")).toInt(-1);
        origin.jobList = from.value(QStringLiteral("jobList")).toString();
        origin.run = from.value(QStringLiteral("run")).toString();
        origin.wave = from.value(QStringLiteral("wave")).toInt();
        origin.user = from.value(QStringLiteral("user")).toString();
        origin.host = from.value(QStringLiteral("host")).toString();
        if (!text("name").isEmpty() && !inventory.setModemName(identity, text("name"), error))
            return false;
        // The duration is read as a double because toInt() would give 0 for anything beyond the
        // int range, about 24.8 days in milliseconds.
        return inventory.operationFinished(identity, text("kind"), time("started"),
                                           qint64(record.value(QStringLiteral("durationMs")).toDouble()),
                                           text("outcomeText"), outcomeNamed(text("outcome")), text("error"), origin,
                                           error);
    }
    if (kind == QLatin1String("snapshot")) {
        QMap<QString, QString> values;
        const QJsonObject object = record.value(QStringLiteral("values")).toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            values.insert(it.key(), it.value().toString());
        // The secrets as they were sealed when spooled, stored as they
        // stand; a stored form that is damaged keeps no value.
        QMap<QString, QString> sealed;
        const QJsonObject sealedObject = record.value(QStringLiteral("sealed")).toObject();
        for (auto it = sealedObject.begin(); it != sealedObject.end(); ++it) {
            const QString stored = it.value().toString();
            sealed.insert(it.key(), VInventory::isSealedForm(stored)
                                        ? stored
                                        : VInventory::sealedForm(VSecretsKey(), it.key(), QString()));
        }
        return inventory.settingsSnapshot(identity, values, text("why"), time("time"), error, sealed);
    }
    if (kind == QLatin1String("signal")) {
        // A reading without a number is passed as a null integer, which keeps "not known" apart
        // from a real 0 dBm.
        const QJsonValue dbm = record.value(QStringLiteral("dbm"));
        return inventory.signalReading(identity, record.value(QStringLiteral("raw")).toInt(-1),
                                       dbm.isDouble() ? QVariant(dbm.toInt()) : QVariant(QVariant::Int),
                                       text("operator"), text("technology"), time("time"), error);
    }
    *error = tr("a spooled record of an unknown kind \"%1\"").arg(kind);
    return false;
}
