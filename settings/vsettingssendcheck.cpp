/*
 * Decides whether a map of settings can travel to the modem and words the refusal when it cannot.
 * The character rules come from VModemCommands; the list functions run them over a map through one
 * shared filter, while firstProblem stops at the first failure. Given a password, firstProblem
 * also measures each value against the packet limit. Address findings come separately from the
 * schema, so firstProblem does not report them. No state is kept between calls.
 */
#include "settings/vsettingssendcheck.h"

#include "settings/vsettingdef.h"
#include "settings/vsettingsschema.h"
#include "vocabulary/vmodemcommands.h"

namespace {
// Returns the keys that accept turns down, not those it approves: callers pass a "can send" test
// and get back the offenders. QMap iterates in ascending key order, which gives the lists their
// order.
template<typename Map, typename Accept>
QStringList keysWhere(const Map &values, Accept accept)
{
    QStringList keys;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!accept(it.key(), it.value()))
            keys << it.key();
    }
    return keys;
}

QString capitalised(QString text)
{
    // Indexing position 0 of an empty string is invalid, hence the guard.
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}
} // namespace

bool VSettingsSendCheck::canSendKey(const QString &key)
{
    return VModemCommands::canCarryKey(key);
}

bool VSettingsSendCheck::canSendValue(const QString &value)
{
    return VModemCommands::canCarryValue(value);
}

QStringList VSettingsSendCheck::unsendableKeys(const QMap<QString, QString> &values)
{
    return keysWhere(values, [](const QString &key, const QString &) { return canSendKey(key); });
}

QStringList VSettingsSendCheck::unsendableKeys(const QMap<QString, QVariant> &values)
{
    return keysWhere(values, [](const QString &key, const QVariant &) { return canSendKey(key); });
}

QStringList VSettingsSendCheck::unsendableValues(const QMap<QString, QString> &values)
{
    return keysWhere(values, [](const QString &, const QString &value) { return canSendValue(value); });
}

QStringList VSettingsSendCheck::unsendableValues(const QMap<QString, QVariant> &values)
{
    return keysWhere(values, [](const QString &, const QVariant &value) { return canSendValue(value.toString()); });
}

QString VSettingsSendCheck::valueText()
{
    return tr("the value cannot be sent to the modem: it contains \";\", a line break or a character outside Latin-1");
}

QString VSettingsSendCheck::valuesText(const QStringList &keys)
{
    return tr("the value of %1 cannot be sent to the modem: it contains \";\", a line break or a character "
              "outside Latin-1")
        .arg(keys.join(QLatin1String(", ")));
}

QString VSettingsSendCheck::keyText(const QString &key)
{
    return tr("the key \"%1\" cannot be sent to the modem: a key holds only letters, digits and \"_\"")
        .arg(VModemCommands::shownKey(key));
}

QString VSettingsSendCheck::firstProblem(const QMap<QString, QVariant> &values)
{
    // In key order; within a key, a bad key first: "*" would end the
    // packet, "=" make another key.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!canSendKey(it.key()))
            return capitalised(keyText(it.key()));
        // A QVariant that has no text form converts to an empty string and is judged as that.
        if (!canSendValue(it.value().toString()))
            return capitalised(valuesText({it.key()}));
    }
    return QString();
}

QString VSettingsSendCheck::firstProblem(const QMap<QString, QVariant> &values, const QString &password)
{
    // Character problems anywhere in the map win over length: with A too long and B holding ";", B
    // is reported. Past this point values are Latin-1, so size() counts one byte per character.
    const QString problem = firstProblem(values);
    if (!problem.isEmpty())
        return problem;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Every packet carries the password; an item that cannot fit a
        // packet beside it would be sent alone and refused, after the
        // packets before it were stored.
        const int room = VModemCommands::PutPacketLimit - 1 - VModemCommands::putStart(password).size()
                         - VModemCommands::putItem(it.key(), QString()).size();
        // If the limit less 1 and the start leaves 100 and the empty item takes 6, room is 94: 94
        // characters pass, 95 are refused. A long password can make room negative; then even an
        // empty value fails, and the message shows 0.
        const int length = it.value().toString().size();
        if (length > room) {
            return tr("The value of %1 is too long for the modem: %2 characters, at most %3 fit in a PUT packet")
                .arg(it.key())
                .arg(length)
                .arg(qMax(0, room));
        }
    }
    return QString();
}

QStringList VSettingsSendCheck::addressProblems(const QMap<QString, QString> &values)
{
    const VSettingsSchema &schema = VSettingsSchema::instance();
    QStringList problems;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const VSettingDef *def = schema.find(it.key());
        // Keys the schema does not know are skipped, not reported.
        if (!def || (def->kind != VSettingDef::Kind::Host && def->kind != VSettingDef::Kind::HostAndPort))
            continue;
        const QString problem = schema.problem(it.key(), it.value());
        if (!problem.isEmpty())
            problems << QStringLiteral("%1: %2").arg(it.key(), problem);
    }
    return problems;
}
