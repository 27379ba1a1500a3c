#pragma once

#include <QString>

// A one-line progress bar on standard error, drawn only when that is a terminal.
class ProgressBar
{
public:
    explicit ProgressBar(int total);
    ~ProgressBar();

    void show(int done, const QString &current);
    // Clears the bar so a result line can be printed in its place.
    void clear();

private:
    int m_total;
    bool m_enabled;
    bool m_drawn = false;
};
