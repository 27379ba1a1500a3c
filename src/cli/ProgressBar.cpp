/*
 * Keeps one terminal line up to date by returning to its start and erasing it before each draw,
 * and erases it once more on destruction so that no stale bar remains.
 */
#include "cli/ProgressBar.h"

#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

ProgressBar::ProgressBar(int total)
    : m_total(total)
    , m_enabled(isatty(STDERR_FILENO) == 1 && total > 0)
{}

ProgressBar::~ProgressBar()
{
    clear();
}

void ProgressBar::show(int done, const QString &current)
{
    if (!m_enabled)
        return;
    constexpr int width = 30;
    // Integer division rounds down: 7 of 9 gives 30 * 7 / 9 = 23 hashes and 7 spaces. The total
    // cannot be zero here, since m_enabled requires it to be positive.
    const int filled = width * done / m_total;
    const QString bar = QString(filled, QLatin1Char('#')) + QString(width - filled, QLatin1Char(' '));
    const QString line =
        QStringLiteral("[%1] %2/%3 %4").arg(bar).arg(done).arg(m_total).arg(QFileInfo(current).fileName());
    std::fprintf(stderr, "\r\033[K%s", line.left(100).toLocal8Bit().constData());
    std::fflush(stderr);
    m_drawn = true;
}

void ProgressBar::clear()
{
    if (!m_drawn)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    m_drawn = false;
}
