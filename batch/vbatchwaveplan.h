#pragma once

#include <QCoreApplication>
#include <QString>
#include <QVector>

// How a run is cut into waves: "1,10,10%,rest" takes one row, then ten,
// then a tenth of the rows, then the remainder. A share is of all the
// run's rows (rounded up, at least one); without "rest" the last size
// repeats until every row has its wave. No waves: one wave of every row.
class VBatchWavePlan
{
    Q_DECLARE_TR_FUNCTIONS(VBatchWavePlan)

public:
    // False, with the reason, for a list that is not counts, shares and a
    // final "rest".
    static bool parse(const QString &text, VBatchWavePlan *plan, QString *error);

    bool isEmpty() const { return m_sizes.isEmpty(); }
    // The wave (from 0) of each of rowCount rows, in order.
    QVector<int> assign(int rowCount) const;
    // The list as given, for messages.
    QString text() const { return m_text; }

private:
    struct Size
    {
        int count = 0; // rows; or
        double share = 0; // percent of the rows; or
        bool rest = false; // the remainder
    };
    QVector<Size> m_sizes;
    QString m_text;
};
