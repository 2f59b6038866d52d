/*
 * Paints five rising bars: setBars stores the clamped count and the colour and schedules a
 * repaint, and paintEvent works out the bars anew from the widget's current size.
 */
#include "app/signalbars.h"

#include <QPainter>

SignalBars::SignalBars(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SignalBars::setBars(int count, const QColor &color)
{
    m_count = qBound(-1, count, MaximumBars);
    m_color = color;
    update();
}

QSize SignalBars::sizeHint() const
{
    return QSize(88, 52);
}

void SignalBars::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    // A gap is a twentieth of the width. At the hinted 88 pixels the area is 86 wide, so each gap
    // is 4.3 and each bar 13.76, and five bars with four gaps fill it exactly.
    const qreal gap = area.width() / (MaximumBars * 4.0);
    const qreal barWidth = (area.width() - gap * (MaximumBars - 1)) / MaximumBars;
    const QColor pale = palette().color(QPalette::Mid);
    for (int i = 0; i < MaximumBars; ++i) {
        const qreal height = area.height() * (i + 1) / MaximumBars;
        const QRectF bar(area.left() + i * (barWidth + gap), area.bottom() - height, barWidth, height);
        if (i < m_count) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_color);
        } else {
            painter.setPen(QPen(pale, 1, m_count < 0 ? Qt::DashLine : Qt::SolidLine));
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawRoundedRect(bar, 1.5, 1.5);
    }
}
