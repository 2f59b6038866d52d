#pragma once

#include <QString>
#include <QStringList>

// CSV as the command line writes it: fields quoted as RFC 4180 says (a
// field holding a comma, a quote, a CR or an LF in double quotes, a quote
// doubled), lines ending in LF. Values come from modems and from other
// people, so a field is also made harmless where it is opened:
// - a spreadsheet runs a cell that starts with =, +, -, @, a tab or a CR
//   as a formula (=HYPERLINK(...) sends data away): such a cell gets a
//   leading ' (numbers such as -73 are left as they are);
// - other control characters (an ESC sequence in an INFO answer that would
//   act on a terminal showing the file) become a visible \xNN, as in the
//   text tables.
class CliCsv
{
public:
    static QString field(const QString &text);
    static QString line(const QStringList &fields);
};
