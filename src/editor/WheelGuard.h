#pragma once

#include <QObject>

class QWidget;

// Keeps the mouse wheel from changing a control the user is only scrolling
// past, as KDE and GNOME applications do: the control takes the wheel only
// while it has focus, and the wheel alone gives it none. Otherwise the
// event goes on to the parent.
class WheelGuard : public QObject
{
    Q_OBJECT

public:
    // Guards control for as long as it lives.
    static void guard(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WheelGuard(QWidget *control);
};
