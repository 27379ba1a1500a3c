#pragma once

#include <QSlider>

// A horizontal slider over a real range. It keeps the value it was shown
// (45.9, 0.7531) exactly until the user moves it, so an untouched slider
// writes back what the record held.
class ValueSlider : public QSlider
{
    Q_OBJECT

public:
    // steps: slider positions between minimum and maximum.
    ValueSlider(double minimum, double maximum, int steps, QWidget *parent = nullptr);

    // Shows value without telling moved().
    void showValue(double value);
    double exactValue() const { return m_value; }

Q_SIGNALS:
    // The user moved the slider: exactValue() is where it now stands.
    void moved();

private:
    void takePosition(int position);

    double m_minimum;
    double m_maximum;
    double m_value = 0;
};
