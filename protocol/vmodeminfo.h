#pragma once

#include "protocol/vsignalreading.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

// The modem's answer to INFO: its identity and radio status as items
// "CODE=value", in the order it sent them. The one reading of those lines
// and the one table of their labels (the information dialog's, also the
// command line's and the batch report's).
class VModemInfo
{
public:
    struct Item
    {
        QString code;
        QString value;
    };

    // The item codes the tool reads.
    static constexpr const char *ImeiCode = "IMEI";
    static constexpr const char *HardwareCode = "HARD";
    static constexpr const char *SoftwareCode = "SOFT";
    static constexpr const char *SignalCode = "SYGN";
    static constexpr const char *OperatorCode = "OPER";
    static constexpr const char *CellCode = "CELL";

    // Each line split at its first "=" (a code may be shorter or longer
    // than four characters), code and value trimmed. A line without "="
    // is an item with that code and an empty value; blank lines are left
    // out.
    static VModemInfo parse(const QStringList &lines);

    bool isEmpty() const { return m_items.isEmpty(); }
    const QVector<Item> &items() const { return m_items; }
    QVector<Item>::const_iterator begin() const { return m_items.cbegin(); }
    QVector<Item>::const_iterator end() const { return m_items.cend(); }
    // The value of the first item with code; empty when absent.
    QString value(const QString &code) const;
    bool contains(const QString &code) const;

    QString imei() const { return value(QLatin1String(ImeiCode)); }
    QString hardwareVersion() const { return value(QLatin1String(HardwareCode)); }
    QString firmwareVersion() const { return value(QLatin1String(SoftwareCode)); }
    QString signal() const { return value(QLatin1String(SignalCode)); }
    QString operatorName() const { return value(QLatin1String(OperatorCode)); }
    QString cell() const { return value(QLatin1String(CellCode)); }
    VSignalReading signalReading(const QDateTime &timestamp) const;

    // The label of a code, translated; the code itself when it has none.
    static QString label(const QString &code);
    // "label   value" lines, labels padded by characters (so Cyrillic ones
    // line up too) to the information dialog's column; each line ends
    // with lineEnd.
    QString labelledText(const QString &lineEnd = QStringLiteral("\n")) const;
    static constexpr int LabelWidth = 33;
    // "CODE=value" per item, as a batch report keeps them.
    QStringList codeValueLines() const;

private:
    QVector<Item> m_items;
};
