/*
 * Asks for a file name to save under and sees that it carries the suffix of the chosen filter. The
 * suffix is set on the dialog up front, follows filter changes, and is checked once more on the
 * result. An empty string means the user cancelled.
 */
#include "app/savefiledialog.h"

#include <QFileDialog>
#include <QFileInfo>

QString SaveFileDialog::ask(QWidget *parent, const QString &caption, const QString &start,
                            const QVector<Filter> &filters)
{
    QFileDialog dialog(parent, caption, start);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList texts;
    for (const Filter &filter : filters)
        texts << filter.text;
    dialog.setNameFilters(texts);
    const auto suffixOf = [filters](const QString &text) {
        for (const Filter &filter : filters) {
            if (filter.text == text)
                return filter.suffix;
        }
        return QString();
    };
    // The signal below reports later changes of filter, so the first filter's suffix is set by
    // hand.
    if (!filters.isEmpty())
        dialog.setDefaultSuffix(filters.first().suffix);
    // The dialog adds the suffix before it checks for a file to overwrite.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, suffixOf](const QString &text) { dialog.setDefaultSuffix(suffixOf(text)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // A dialog of the desktop's own may not honour the default suffix.
    return withSuffix(dialog.selectedFiles().first(), suffixOf(dialog.selectedNameFilter()));
}

QString SaveFileDialog::withSuffix(const QString &path, const QString &suffix)
{
    // An existing suffix is kept, whatever it is: with "vcfg", "site" becomes "site.vcfg" but
    // "site.v2" stays.
    if (path.isEmpty() || suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + suffix;
}
