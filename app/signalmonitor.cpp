/*
 * Polls a modem's signal level and shows it as a scrolling chart, a large current value and
 * statistics. VSignalMonitor does the polling and hands over each reading by signal; addReading()
 * puts it into m_series and the chart, then redraws the texts from m_series. Start only marks a
 * new run, and the old readings go when the first new one arrives. Stopping is finished by the
 * monitor's stopped signal, which gives the buttons back. Texts are set in retranslate(), so the
 * window and the chart have to be built before it runs.
 */
#include "app/signalmonitor.h"
#include "app/lastfolder.h"
#include "app/savefiledialog.h"

#include "app/signalbars.h"
#include "workflow/vsignalmonitor.h"

#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

using namespace QtCharts;

namespace {
// One horizontal stripe of the chart. The table below runs from the weakest band up without gaps:
// scrollChartTo() pairs its entries with m_bands by index, and the category axis takes its labels
// only with rising upper ends.
struct BandSpan
{
    VSignalQuality::Band band;
    double lowDbm;
    double highDbm;
};

// The edges lie between whole dBm values, so a point on a threshold sits
// inside the band it belongs to.
constexpr BandSpan BandSpans[] = {
    {VSignalQuality::Band::Poor, SignalMonitor::ChartMinimumDbm, -100.5},
    {VSignalQuality::Band::Fair, -100.5, -85.5},
    {VSignalQuality::Band::Good, -85.5, -70.5},
    {VSignalQuality::Band::Excellent, -70.5, SignalMonitor::ChartMaximumDbm},
};

// Out of 255, so the stripes are about a fifth opaque.
constexpr int BandAlpha = 55;
// Used in the markup of the value, for the height reserved for it and, divided by three (13 in
// whole numbers), for the unit beside it.
constexpr int ValuePointSize = 40;
const QColor LineColor(21, 101, 192);
const QColor NoLevelColor(128, 128, 128);

// The empty text is returned as it is, because at(0) needs at least one character.
QString capitalized(const QString &text)
{
    return text.isEmpty() ? text : text.at(0).toUpper() + text.mid(1);
}

// The true minus sign: a hyphen looks lost at this size.
QString dbmNumber(int dbm)
{
    return QString::number(dbm).replace(QLatin1Char('-'), QChar(0x2212));
}

// The name becomes the object name, by which the label can be found from outside; the text can be
// selected with the mouse for copying.
QLabel *valueLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}
} // namespace

// The order of the build steps matters: buildChart() puts the chart into the view made by
// buildWindow(), retranslate() writes to the labels and axes of both, and scrollChartTo() needs
// the time axis and the bands.
SignalMonitor::SignalMonitor(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SignalMonitor"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);

    // Made before the window, because retranslate() ends in showCurrent(), which asks the monitor
    // whether it is running.
    m_monitor = new VSignalMonitor(nullptr, this);
    connect(m_monitor, &VSignalMonitor::reading, this, &SignalMonitor::addReading);
    connect(m_monitor, &VSignalMonitor::started, this, [this] {
        m_stopReason.clear();
        showCurrent();
    });
    connect(m_monitor, &VSignalMonitor::stopped, this, &SignalMonitor::showStopped);

    buildWindow();
    buildChart();
    retranslate();
    // The bands have no points until this call, so without it the chart would stay uncoloured up
    // to the first reading.
    scrollChartTo(QDateTime::currentDateTime());
    resize(940, 540);
    m_btnStart->setFocus();
}

SignalMonitor::~SignalMonitor() = default;

void SignalMonitor::buildWindow()
{
    QLayout *controls = buildControls();

    m_chartView = new QChartView(this);
    m_chartView->setObjectName(QStringLiteral("chartView"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->setMinimumSize(420, 300);

    auto *middle = new QHBoxLayout;
    middle->addWidget(m_chartView, 1);
    middle->addWidget(buildCurrentPanel());

    m_lblStatus = valueLabel(this, "lblStatus");
    // A long stop reason or file name wraps instead of stretching the window.
    m_lblStatus->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addLayout(middle, 1);
    layout->addWidget(m_lblStatus);
}

// The interval and the Start, Stop and Export buttons, in a row.
QLayout *SignalMonitor::buildControls()
{
    m_lblInterval = new QLabel(this);
    m_spinInterval = new QSpinBox(this);
    m_spinInterval->setObjectName(QStringLiteral("spinInterval"));
    // The box counts in seconds and the monitor in milliseconds, hence the factor of 1000 wherever
    // a value passes between them.
    m_spinInterval->setRange(VSignalMonitor::MinimumIntervalMs / 1000, 3600);
    m_spinInterval->setValue(VSignalMonitor::DefaultIntervalMs / 1000);
    m_lblInterval->setBuddy(m_spinInterval);
    // A new interval counts from now on, also while running.
    connect(m_spinInterval, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int seconds) { m_monitor->setInterval(seconds * 1000); });

    m_btnStart = new QPushButton(this);
    m_btnStart->setObjectName(QStringLiteral("btnStart"));
    m_btnStop = new QPushButton(this);
    m_btnStop->setObjectName(QStringLiteral("btnStop"));
    m_btnStop->setEnabled(false);
    m_btnExport = new QPushButton(this);
    m_btnExport->setObjectName(QStringLiteral("btnExport"));
    // There is nothing to export before the first reading. From then on the button stays enabled,
    // since m_series is cleared only just before a reading is appended to it.
    m_btnExport->setEnabled(false);
    // A dialog makes an auto-default button answer the Enter key. With this off on all three,
    // Enter after typing an interval does not start, stop or export anything.
    m_btnStart->setAutoDefault(false);
    m_btnStop->setAutoDefault(false);
    m_btnExport->setAutoDefault(false);
    connect(m_btnStart, &QPushButton::clicked, this, &SignalMonitor::startMonitoring);
    connect(m_btnStop, &QPushButton::clicked, this, &SignalMonitor::stopMonitoring);
    connect(m_btnExport, &QPushButton::clicked, this, &SignalMonitor::on_btnExport_clicked);

    auto *controls = new QHBoxLayout;
    controls->addWidget(m_lblInterval);
    controls->addWidget(m_spinInterval);
    controls->addSpacing(12);
    controls->addWidget(m_btnStart);
    controls->addWidget(m_btnStop);
    controls->addStretch(1);
    controls->addWidget(m_btnExport);
    return controls;
}

// The side panel: what the installer looks at from the mast.
QWidget *SignalMonitor::buildCurrentPanel()
{
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("currentPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    // As wide as its texts need, at least wide enough for the big value.
    panel->setMinimumWidth(260);
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_lblValue = valueLabel(panel, "lblValue");
    m_lblValue->setAlignment(Qt::AlignCenter);
    // The size of the value comes from the markup in showCurrent(), not from the label's own font,
    // so the height is measured here with a font of that size.
    m_lblValue->setMinimumHeight(QFontMetrics(QFont(font().family(), ValuePointSize)).height() + 8);
    m_bars = new SignalBars(panel);
    m_bars->setObjectName(QStringLiteral("bars"));
    m_lblBand = valueLabel(panel, "lblBand");
    QFont bandFont = m_lblBand->font();
    bandFont.setPointSizeF(bandFont.pointSizeF() * 1.6);
    bandFont.setBold(true);
    m_lblBand->setFont(bandFont);
    m_lblBand->setWordWrap(true);

    m_lblBand->setAlignment(Qt::AlignCenter);
    auto *barsRow = new QHBoxLayout;
    barsRow->addStretch(1);
    barsRow->addWidget(m_bars);
    barsRow->addStretch(1);

    QLayout *network = buildNetworkRows(panel);

    auto *line = new QFrame(panel);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    QLayout *statistics = buildStatisticsRows(panel);

    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(m_lblValue);
    panelLayout->addLayout(barsRow);
    panelLayout->addWidget(m_lblBand);
    panelLayout->addSpacing(10);
    panelLayout->addLayout(network);
    panelLayout->addWidget(line);
    panelLayout->addLayout(statistics);
    panelLayout->addStretch(1);
    return panel;
}

// The operator and the technology of the network, on the panel.
QLayout *SignalMonitor::buildNetworkRows(QWidget *panel)
{
    // The captions are left empty here and kept as members, so that retranslate() can set them
    // again in another language.
    m_lblOperatorCaption = new QLabel(panel);
    m_lblOperator = valueLabel(panel, "lblOperator");
    m_lblTechnologyCaption = new QLabel(panel);
    m_lblTechnology = valueLabel(panel, "lblTechnology");
    auto *network = new QFormLayout;
    network->addRow(m_lblOperatorCaption, m_lblOperator);
    network->addRow(m_lblTechnologyCaption, m_lblTechnology);
    return network;
}

// The statistics since Start, on the panel.
QLayout *SignalMonitor::buildStatisticsRows(QWidget *panel)
{
    // As with the network rows, retranslate() fills the captions; the values come from
    // showStatistics().
    m_lblMinimumCaption = new QLabel(panel);
    m_lblMinimum = valueLabel(panel, "lblMinimum");
    m_lblMaximumCaption = new QLabel(panel);
    m_lblMaximum = valueLabel(panel, "lblMaximum");
    m_lblAverageCaption = new QLabel(panel);
    m_lblAverage = valueLabel(panel, "lblAverage");
    m_lblCountCaption = new QLabel(panel);
    m_lblCount = valueLabel(panel, "lblCount");
    auto *statistics = new QFormLayout;
    statistics->addRow(m_lblMinimumCaption, m_lblMinimum);
    statistics->addRow(m_lblMaximumCaption, m_lblMaximum);
    statistics->addRow(m_lblAverageCaption, m_lblAverage);
    statistics->addRow(m_lblCountCaption, m_lblCount);
    return statistics;
}

// The view takes ownership of the chart. Axes and series are added to the chart before a series is
// attached to an axis, as attachAxis() requires both to belong to the same chart.
void SignalMonitor::buildChart()
{
    m_chart = new QChart;
    m_chart->legend()->hide();
    m_chart->setMargins(QMargins(4, 4, 4, 4));
    m_chart->setBackgroundRoundness(0);
    m_chartView->setChart(m_chart);

    m_timeAxis = new QDateTimeAxis(m_chart);
    m_timeAxis->setFormat(QStringLiteral("HH:mm"));
    // Six ticks leave five gaps: 600 s / 5 = 120 s. Another ChartSpanSeconds needs another tick
    // count to stay on whole minutes.
    m_timeAxis->setTickCount(6); // every two minutes
    m_chart->addAxis(m_timeAxis, Qt::AlignBottom);

    m_dbmAxis = new QValueAxis(m_chart);
    m_dbmAxis->setRange(ChartMinimumDbm, ChartMaximumDbm);
    // Fourteen ticks leave thirteen gaps: from -115 to -50 is 65, and 65 / 13 = 5.
    m_dbmAxis->setTickCount(14); // every 5 dBm
    m_dbmAxis->setMinorTickCount(0);
    m_dbmAxis->setLabelFormat(QStringLiteral("%d"));
    m_chart->addAxis(m_dbmAxis, Qt::AlignLeft);

    // The band names beside the bands, on the right.
    m_bandAxis = new QCategoryAxis(m_chart);
    // The same range as the dBm axis. The stripes hang on this axis and the line on the other, so
    // they match only while both ranges are equal.
    m_bandAxis->setRange(ChartMinimumDbm, ChartMaximumDbm);
    // The lower end of the first category; every later one begins where the category before it
    // ends.
    m_bandAxis->setStartValue(ChartMinimumDbm);
    m_bandAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    m_bandAxis->setGridLineVisible(false);
    m_bandAxis->setLineVisible(false);
    m_chart->addAxis(m_bandAxis, Qt::AlignRight);

    for (const BandSpan &span : BandSpans) {
        // The two edges of the stripe, still empty: scrollChartTo() gives them their points. Only
        // the area is added to the chart, not the edges themselves.
        auto *lower = new QLineSeries(this);
        auto *upper = new QLineSeries(this);
        auto *area = new QAreaSeries(upper, lower);
        QColor color = bandColor(span.band);
        color.setAlpha(BandAlpha);
        area->setBrush(color);
        area->setPen(Qt::NoPen);
        m_chart->addSeries(area);
        area->attachAxis(m_timeAxis);
        area->attachAxis(m_bandAxis);
        // Appended in the order of BandSpans, since scrollChartTo() looks up the limits by the
        // same index.
        m_bands.append(area);
    }
}

// Gives the stripes and the current value one set of colours; the red of Poor also marks failures
// in the status line. The switch has no default, so a compiler can point out a band added without
// a colour.
QColor SignalMonitor::bandColor(VSignalQuality::Band band)
{
    switch (band) {
    case VSignalQuality::Band::Poor:
        return QColor(211, 47, 47);
    case VSignalQuality::Band::Fair:
        return QColor(239, 108, 0);
    case VSignalQuality::Band::Good:
        return QColor(104, 159, 56);
    case VSignalQuality::Band::Excellent:
        return QColor(27, 122, 52);
    case VSignalQuality::Band::Unknown:
        break;
    }
    return NoLevelColor;
}

void SignalMonitor::setChannel(VChannel *channel)
{
    m_monitor->setChannel(channel);
}

void SignalMonitor::setSession(VModemSession *session)
{
    m_monitor->setSession(session);
}

// Does nothing while a run is on, so a second call cannot mark the current readings for
// replacement.
void SignalMonitor::startMonitoring()
{
    if (m_monitor->isRunning())
        return;
    // The last run's readings stay (chart, statistics, export) until the
    // new run brings a reading: a start that fails at once loses nothing.
    m_newRun = true;
    m_monitor->setInterval(m_spinInterval->value() * 1000);
    // The buttons change before start(): if the monitor signals a stop from within that call,
    // showStopped() has the last word and Start is enabled again.
    m_btnStart->setEnabled(false);
    m_btnStop->setEnabled(true);
    m_monitor->start();
    showCurrent();
    showStatistics();
}

// The buttons are not touched here; they follow in showStopped() once the monitor signals that it
// has stopped.
void SignalMonitor::stopMonitoring()
{
    m_monitor->stop();
}

// Escape and the title bar's close button reach a dialog through reject(), which ends here too, so
// each of these ways of closing stops the polling. The readings are kept.
void SignalMonitor::done(int result)
{
    // Closed, the window polls no more.
    stopMonitoring();
    QDialog::done(result);
}

// An empty reason is an ordinary stop: showCurrent() then writes a plain status instead of the red
// one.
void SignalMonitor::showStopped(const QString &reason)
{
    m_stopReason = reason;
    m_btnStart->setEnabled(true);
    m_btnStop->setEnabled(false);
    showCurrent();
}

void SignalMonitor::addReading(const VSignalReading &reading)
{
    // The old run is dropped only now and before the append, so that the new reading becomes the
    // first of an empty series and of an empty chart.
    if (m_newRun) {
        m_newRun = false;
        m_series.clear();
        clearChart();
    }
    m_series.append(reading);
    appendToChart(reading);
    m_btnExport->setEnabled(true);
    // Comes after the append, because it shows the last reading of m_series.
    showCurrent();
    showStatistics();
}

// Draws the line in pieces, broken where a level is missing. Readings of -80, none, -78 and -77
// give two pieces: a dot at -80 and a line from -78 to -77, whose dot disappears with its second
// point.
void SignalMonitor::appendToChart(const VSignalReading &reading)
{
    if (!reading.hasDbm()) {
        m_openSegment = nullptr; // the gap
    } else {
        if (!m_openSegment)
            m_openSegment = newSegment();
        // The time axis counts in milliseconds since the epoch, so the points have to use the same
        // unit.
        m_openSegment->append(reading.timestamp.toMSecsSinceEpoch(), reading.dbm());
        // A piece of one point shows as a dot, or it would not show at all.
        m_openSegment->setPointsVisible(m_openSegment->count() == 1);
    }
    scrollChartTo(reading.timestamp);
}

// Pieces are appended as they begin, which keeps m_segments oldest first. The chart owns a piece
// once it is added.
QLineSeries *SignalMonitor::newSegment()
{
    auto *segment = new QLineSeries(m_chart);
    QPen pen(LineColor);
    pen.setWidthF(2.5);
    segment->setPen(pen);
    m_chart->addSeries(segment);
    segment->attachAxis(m_timeAxis);
    segment->attachAxis(m_dbmAxis);
    m_segments.append(segment);
    return segment;
}

void SignalMonitor::clearChart()
{
    for (QLineSeries *segment : qAsConst(m_segments)) {
        // removeSeries() hands ownership back to the caller, so the piece has to be deleted here.
        m_chart->removeSeries(segment);
        delete segment;
    }
    m_segments.clear();
    // Left set, it would point to a deleted piece, and the next level would be appended to that.
    m_openSegment = nullptr;
}

void SignalMonitor::scrollChartTo(const QDateTime &latest)
{
    // The right edge on the next whole minute, so that the ticks fall on
    // whole minutes and read as plain clock times.
    QDateTime end = latest;
    // Cuts the seconds off and then rounds up: 10:07:25 becomes 10:07:00, lies before the reading
    // and moves on to 10:08:00, so the chart begins at 09:58:00. A reading at exactly 10:07:00
    // keeps that minute as its right edge.
    end.setTime(QTime(latest.time().hour(), latest.time().minute()));
    if (end < latest)
        end = end.addSecs(60);
    const QDateTime start = end.addSecs(-ChartSpanSeconds);
    m_timeAxis->setRange(start, end);
    const qreal startMs = start.toMSecsSinceEpoch();
    const qreal endMs = end.toMSecsSinceEpoch();
    // The stripes are tied to clock times like the line, so they have to be moved along with each
    // new range: two points per edge, at the left and right ends of the chart.
    for (int i = 0; i < m_bands.size(); ++i) {
        m_bands.at(i)->lowerSeries()->replace(
            QVector<QPointF>{{startMs, BandSpans[i].lowDbm}, {endMs, BandSpans[i].lowDbm}});
        m_bands.at(i)->upperSeries()->replace(
            QVector<QPointF>{{startMs, BandSpans[i].highDbm}, {endMs, BandSpans[i].highDbm}});
    }

    // Points that scrolled out go, except the one the line enters from.
    for (auto it = m_segments.begin(); it != m_segments.end();) {
        QLineSeries *segment = *it;
        // The first point can go once the second is at or left of the edge. With the edge at 1000
        // and points at 200, 700 and 1300, 200 goes and 700 stays, since the line from 700 to 1300
        // still crosses the edge. Only the chart forgets points; m_series keeps them for the
        // statistics and the export.
        while (segment->count() > 1 && segment->at(1).x() <= startMs)
            segment->remove(0);
        // A finished piece down to one point left of the edge has nothing more to draw. The open
        // piece is spared even then: the next level continues it, and m_openSegment still points
        // to it.
        if (segment->count() == 1 && segment->at(0).x() < startMs && segment != m_openSegment) {
            m_chart->removeSeries(segment);
            delete segment;
            it = m_segments.erase(it);
        } else {
            ++it;
        }
    }
}

// Rebuilds the panel and the status line from m_series and the monitor's state, so it can be
// called after any change. It also overwrites the message that exportCsv() left.
void SignalMonitor::showCurrent()
{
    const bool running = m_monitor->isRunning();
    if (m_series.isEmpty()) {
        m_lblValue->setText(QStringLiteral("<span style='font-size:%1pt; font-weight:600; color:%2'>%3</span>")
                                .arg(ValuePointSize)
                                .arg(NoLevelColor.name())
                                .arg(QChar(0x2014)));
        m_bars->setBars(-1, NoLevelColor);
        m_lblBand->setStyleSheet(QString());
        m_lblBand->setText(tr("No reading yet"));
        m_lblOperator->clear();
        m_lblTechnology->clear();
    } else {
        const VSignalReading &reading = m_series.readings().constLast();
        const VSignalQuality &quality = reading.quality;
        const QColor color = bandColor(quality.band());
        // A reading without a dBm value still counts as the current one: a dash takes the place of
        // the number, the unit is left out and the bars get -1.
        const QString number = quality.hasDbm() ? dbmNumber(quality.dbm()) : QString(QChar(0x2014));
        // The colour marker %2 stands twice in the markup, and a single arg() fills both places.
        m_lblValue->setText(QStringLiteral("<span style='font-size:%1pt; font-weight:600; color:%2'>%3</span>"
                                           "<span style='font-size:%4pt; color:%2'>&nbsp;%5</span>")
                                .arg(ValuePointSize)
                                .arg(color.name())
                                .arg(number)
                                .arg(ValuePointSize / 3)
                                .arg(quality.hasDbm() ? tr("dBm").toHtmlEscaped() : QString()));
        m_bars->setBars(quality.hasDbm() ? quality.bars() : -1, color);
        m_lblBand->setStyleSheet(QStringLiteral("color: %1").arg(color.name()));
        // The band's name is shown only for the two kinds that carry a level; otherwise the label
        // says why there is none, with the modem's own words for the Text kind.
        switch (quality.kind()) {
        case VSignalQuality::Kind::Scale:
        case VSignalQuality::Kind::Dbm:
            m_lblBand->setText(capitalized(VSignalQuality::bandText(quality.band())));
            break;
        case VSignalQuality::Kind::Unknown:
            m_lblBand->setText(tr("Level unknown"));
            break;
        case VSignalQuality::Kind::Text:
            m_lblBand->setText(tr("Modem reports \"%1\"").arg(reading.raw));
            break;
        }
        m_lblOperator->setText(reading.operatorName.isEmpty() ? QString(QChar(0x2014)) : reading.operatorName);
        m_lblTechnology->setText(reading.technology.isEmpty() ? QString(QChar(0x2014)) : reading.technology);
    }

    QString status;
    QString style;
    // The order decides what is said: running comes first, then a reason for stopping, then
    // readings left from a run, and last the hint to press Start. The style stays empty except for
    // a reason, which takes an earlier red away.
    if (running) {
        status = tr("Monitoring: a reading every %1 s.").arg(m_monitor->interval() / 1000);
        if (!m_series.isEmpty())
            status += QLatin1Char(' ')
                      + tr("Last reading at %1.")
                            .arg(m_series.readings().constLast().timestamp.toString(QStringLiteral("HH:mm:ss")));
    } else if (!m_stopReason.isEmpty()) {
        status = tr("Stopped: %1").arg(m_stopReason);
        style = QStringLiteral("color: %1; font-weight: 600").arg(bandColor(VSignalQuality::Band::Poor).name());
    } else if (!m_series.isEmpty()) {
        status = tr("Stopped.");
    } else {
        status = tr("Press Start to poll the modem.");
    }
    m_lblStatus->setText(status);
    m_lblStatus->setStyleSheet(style);
}

void SignalMonitor::showStatistics()
{
    const QString none(QChar(0x2014));
    // Without a level there is no minimum, maximum or average, so dashes stand in. The count is
    // written in either case.
    if (m_series.levelCount() == 0) {
        m_lblMinimum->setText(none);
        m_lblMaximum->setText(none);
        m_lblAverage->setText(none);
    } else {
        const QString unit = tr("dBm");
        m_lblMinimum->setText(dbmNumber(m_series.minimumDbm()) + QLatin1Char(' ') + unit);
        m_lblMaximum->setText(dbmNumber(m_series.maximumDbm()) + QLatin1Char(' ') + unit);
        // One decimal with the separator of the current locale: -87.46 reads as −87.5 in English.
        m_lblAverage->setText(QLocale().toString(m_series.averageDbm(), 'f', 1).replace(QLatin1Char('-'), QChar(0x2212))
                              + QLatin1Char(' ') + unit);
    }
    m_lblCount->setText(QString::number(m_series.size()));
}

// Runs at the end of construction and again on each change of language, so a text that is set only
// once elsewhere would stay in the old language.
void SignalMonitor::retranslate()
{
    setWindowTitle(tr("Signal Monitor"));
    m_lblInterval->setText(tr("&Interval:"));
    m_spinInterval->setSuffix(tr(" s"));
    m_btnStart->setText(tr("&Start"));
    m_btnStop->setText(tr("S&top"));
    m_btnExport->setText(tr("&Export CSV..."));
    m_lblOperatorCaption->setText(tr("Operator:"));
    m_lblTechnologyCaption->setText(tr("Technology:"));
    m_lblMinimumCaption->setText(tr("Minimum:"));
    m_lblMaximumCaption->setText(tr("Maximum:"));
    m_lblAverageCaption->setText(tr("Average:"));
    m_lblCountCaption->setText(tr("Readings:"));
    m_dbmAxis->setTitleText(tr("dBm"));

    // The old names go first, or the axis would hold those of both languages. The loop walks a
    // copy of the list, so removing entries does not disturb it.
    for (const QString &label : m_bandAxis->categoriesLabels())
        m_bandAxis->remove(label);
    for (const BandSpan &span : BandSpans)
        m_bandAxis->append(capitalized(VSignalQuality::bandText(span.band)), span.highDbm);

    // The status, band and unit texts are made in these two, so they are redone in the new
    // language; a stored stop reason stays as it was received.
    showCurrent();
    showStatistics();
}

void SignalMonitor::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// Reports the outcome in the status line as well as by the result, and asks nothing, so it can be
// called with a path directly.
bool SignalMonitor::exportCsv(const QString &fileName)
{
    QString error;
    if (m_series.saveCsv(fileName, &error)) {
        m_lblStatus->setText(tr("Exported %n reading(s) to %1.", nullptr, m_series.size()).arg(fileName));
        // Clears the red that an earlier failure or stop may have left.
        m_lblStatus->setStyleSheet(QString());
        return true;
    }
    m_lblStatus->setText(tr("Export failed: %1").arg(error));
    m_lblStatus->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 600").arg(bandColor(VSignalQuality::Band::Poor).name()));
    return false;
}

void SignalMonitor::on_btnExport_clicked()
{
    // The time in the name goes down to the second, so exports made one after another are offered
    // different names.
    const QString suggested =
        QStringLiteral("signal-%1.csv").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    // Saved as .csv however the name is typed.
    const QString fileName = SaveFileDialog::ask(this, tr("Export CSV"),
                                                 LastFolder::start(QStringLiteral("signal"), suggested),
                                                 {{tr("CSV files (*.csv)"), QStringLiteral("csv")}});
    if (fileName.isEmpty())
        return;
    // The key has to be the one given to LastFolder::start(). The choice is remembered before the
    // file is written, so a failed export keeps it too, while a cancelled dialog changes nothing.
    LastFolder::remember(QStringLiteral("signal"), fileName);
    exportCsv(fileName);
}
