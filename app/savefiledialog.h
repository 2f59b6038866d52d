#pragma once

#include <QCoreApplication>
#include <QString>
#include <QVector>

class QWidget;

// Asks where to save a file. A name typed without a suffix gets the suffix
// of the filter chosen in the dialog, so that "edited1" under "Velkora
// settings (*.vcfg)" is saved as edited1.vcfg and a report under "JSON
// report (*.json)" as .json.
class SaveFileDialog
{
public:
    struct Filter
    {
        QString text; // "CSV report (*.csv)"
        QString suffix; // "csv"
    };

    // Empty when the user cancelled.
    static QString ask(QWidget *parent, const QString &caption, const QString &start, const QVector<Filter> &filters);
    // The path with the filter's suffix added when it has none.
    static QString withSuffix(const QString &path, const QString &suffix);
};
