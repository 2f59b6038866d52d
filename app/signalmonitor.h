#pragma once

#include "protocol/vsignalquality.h"
#include "protocol/vsignalseries.h"

#include <QDialog>
#include <QList>
#include <QtCharts/QChartGlobal>

QT_CHARTS_BEGIN_NAMESPACE
class QAreaSeries;
class QCategoryAxis;
class QChart;
class QChartView;
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;
QT_CHARTS_END_NAMESPACE

class QLabel;
class QLayout;
class QPushButton;
class QSpinBox;
class SignalBars;
class VChannel;
class VModemSession;
class VSignalMonitor;

// The installer's view while aligning an antenna: the level polled every
// few seconds, charted over the last ten minutes against coloured quality
// bands, the current value large enough to read from a ladder, its bars,
// the network, and the statistics since Start. Non-modal; closing it stops
// the polling.
class SignalMonitor : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ChartSpanSeconds = 600;
    static constexpr int ChartMinimumDbm = -115;
    static constexpr int ChartMaximumDbm = -50;

    explicit SignalMonitor(QWidget *parent = nullptr);
    ~SignalMonitor() override;

    void setChannel(VChannel *channel);
    // Polls through the window's session, so the readings are recorded.
    void setSession(VModemSession *session);
    VSignalMonitor *monitor() const { return m_monitor; }
    const VSignalSeries &series() const { return m_series; }
    // The chart's line pieces, oldest first: a reading without a level
    // ends a piece, the next level starts a new one.
    QList<QtCharts::QLineSeries *> lineSegments() const { return m_segments; }
    QtCharts::QChart *chart() const { return m_chart; }

    // Starts polling with the interval shown; the series starts afresh.
    void startMonitoring();
    void stopMonitoring();
    // Takes a reading as if the monitor had made it.
    void addReading(const VSignalReading &reading);
    bool exportCsv(const QString &fileName);

    static QColor bandColor(VSignalQuality::Band band);

    void done(int result) override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildWindow();
    QLayout *buildControls();
    QWidget *buildCurrentPanel();
    QLayout *buildNetworkRows(QWidget *panel);
    QLayout *buildStatisticsRows(QWidget *panel);
    void buildChart();
    void retranslate();
    void showCurrent();
    void showStatistics();
    void showStopped(const QString &reason);
    void appendToChart(const VSignalReading &reading);
    void scrollChartTo(const QDateTime &latest);
    QtCharts::QLineSeries *newSegment();
    void clearChart();
    void on_btnExport_clicked();

    VSignalMonitor *m_monitor = nullptr;
    VSignalSeries m_series;
    // Set by Start: the first reading of the run replaces the last run's.
    bool m_newRun = false;

    QtCharts::QChart *m_chart = nullptr;
    QtCharts::QChartView *m_chartView = nullptr;
    QtCharts::QDateTimeAxis *m_timeAxis = nullptr;
    QtCharts::QValueAxis *m_dbmAxis = nullptr;
    QtCharts::QCategoryAxis *m_bandAxis = nullptr;
    QList<QtCharts::QAreaSeries *> m_bands;
    QList<QtCharts::QLineSeries *> m_segments;
    QtCharts::QLineSeries *m_openSegment = nullptr; // null after a reading without a level

    QLabel *m_lblInterval = nullptr;
    QSpinBox *m_spinInterval = nullptr;
    QPushButton *m_btnStart = nullptr;
    QPushButton *m_btnStop = nullptr;
    QPushButton *m_btnExport = nullptr;
    QLabel *m_lblValue = nullptr;
    QLabel *m_lblBand = nullptr;
    SignalBars *m_bars = nullptr;
    QLabel *m_lblOperatorCaption = nullptr;
    QLabel *m_lblOperator = nullptr;
    QLabel *m_lblTechnologyCaption = nullptr;
    QLabel *m_lblTechnology = nullptr;
    QLabel *m_lblMinimumCaption = nullptr;
    QLabel *m_lblMinimum = nullptr;
    QLabel *m_lblMaximumCaption = nullptr;
    QLabel *m_lblMaximum = nullptr;
    QLabel *m_lblAverageCaption = nullptr;
    QLabel *m_lblAverage = nullptr;
    QLabel *m_lblCountCaption = nullptr;
    QLabel *m_lblCount = nullptr;
    QLabel *m_lblStatus = nullptr;
    QString m_stopReason;
};
