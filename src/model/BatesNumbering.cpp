/*
 * Reads the numbering from the preferences and formats a page's number; start and digits are
 * checked separately, so a bad one falls back to its default alone.
 */
#include "model/BatesNumbering.h"

#include "platform/Settings.h"

BatesNumbering BatesNumbering::fromSettings()
{
    const Settings &settings = Settings::shared();
    bool startOk = false;
    bool digitsOk = false;
    const qint64 start = settings.value(Preference::batesStart).toLongLong(&startOk);
    const int digits = settings.value(Preference::batesDigits).toInt(&digitsOk);
    BatesNumbering numbering;
    if (startOk && start >= 0)
        numbering.start = start;
    if (digitsOk && digits >= 1 && digits <= maximumDigits)
        numbering.digits = digits;
    return numbering;
}

QString BatesNumbering::numberAt(qint64 offset) const
{
    // With start 1 and digits 6, offset 41 gives "000042".
    return QStringLiteral("%1").arg(start + offset, digits, 10, QLatin1Char('0'));
}
