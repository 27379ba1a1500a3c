/*
 * Maps a real range onto whole slider positions while keeping the exact value beside the rounded
 * position.
 */
#include "editor/ValueSlider.h"

#include <QSignalBlocker>
#include <cmath>

ValueSlider::ValueSlider(double minimum, double maximum, int steps, QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
    , m_minimum(minimum)
    , m_maximum(maximum)
{
    setRange(0, steps);
    setPageStep(std::max(1, steps / 10));
    connect(this, &QSlider::valueChanged, this, &ValueSlider::takePosition);
}

void ValueSlider::showValue(double value)
{
    m_value = value;
    // Without the blocker, setValue() could run takePosition(), which would replace the exact
    // value with the rounded one and emit moved().
    const QSignalBlocker blocker(this);
    setValue(int(std::lround((value - m_minimum) / (m_maximum - m_minimum) * maximum())));
}

void ValueSlider::takePosition(int position)
{
    m_value = m_minimum + (m_maximum - m_minimum) * position / maximum();
    Q_EMIT moved();
}
