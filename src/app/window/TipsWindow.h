// A few short tips, opened by itself at the first launch only and from the
// Help menu at any time.
#pragma once

#include <QDialog>

class TipsWindow : public QDialog
{
    Q_OBJECT

public:
    explicit TipsWindow(QWidget *parent = nullptr);
};
