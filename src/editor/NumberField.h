#pragma once

#include <QDoubleSpinBox>

// A number field with its stepper. Typing writes nothing until the editing
// ends (Return, Tab, loss of focus); a step starts from the integer part of
// the value, so 12.7 stepped up gives 13. edited() tells each change the
// user made, and only those. The decimal separator is the user's locale's;
// text with a group separator is refused, since "12,5" read as 125 would be
// a silent lie. A field of whole numbers (0 decimals) takes a fraction typed
// as its integer part, toward zero, as the output reads a stored one, so
// that "12.7" is 12, not the 127 the refused point would leave.
class NumberField : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit NumberField(QWidget *parent = nullptr);

    // Shows value without telling edited().
    void showValue(double value);
    // Takes what is typed now, as ending the editing would.
    void commit();

    // Whether the last change edited() told was a step (arrow or Page
    // keys, the wheel), not a value typed.
    bool wasStepped() const { return m_stepped; }

    void stepBy(int steps) override;
    QValidator::State validate(QString &text, int &position) const override;
    void fixup(QString &text) const override;
    double valueFromText(const QString &text) const override;

Q_SIGNALS:
    void edited();

private:
    void commitIfChanged(bool stepped = false);
    bool hasGroupSeparator(const QString &text) const;
    QString withoutFraction(const QString &text) const;

    double m_committed = 0;
    bool m_stepped = false;
};
