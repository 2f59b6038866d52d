#pragma once

#include <QColor>
#include <QWidget>

// The familiar rising bars of a phone's signal indicator: count of 0-5
// filled, the rest pale; -1 draws all of them pale and dashed (no level).
class SignalBars : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MaximumBars = 5;

    explicit SignalBars(QWidget *parent = nullptr);

    void setBars(int count, const QColor &color);
    int bars() const { return m_count; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_count = -1;
    QColor m_color;
};
