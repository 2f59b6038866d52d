#pragma once

#include "settings/vsettingsdiff.h"

#include <QDialog>
#include <QVector>

class CompareModel;
class QTableView;

// Shows where the modem and the form differ and lets the user settle it:
// take the modem's values into the form, or write the form's to the modem.
// exec() answers with a Choice.
class CompareDialog : public QDialog
{
    Q_OBJECT

public:
    enum Choice { Close = QDialog::Rejected, TakeModemValues = 2, WriteFormValues = 3 };

    // Entries of VSettingsDiff::compare(modem, form).
    explicit CompareDialog(const QVector<VSettingsDiff::Entry> &entries, QWidget *parent = nullptr);

    QTableView *table() const { return m_table; }
    CompareModel *model() const { return m_model; }

private:
    QTableView *m_table = nullptr;
    CompareModel *m_model = nullptr;
};
