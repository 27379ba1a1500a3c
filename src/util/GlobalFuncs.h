#pragma once

#include <QString>

// Process-wide helpers every layer uses: where the user's documents live,
// path tests, the application log and today's date in the user's style.
class GlobalFuncs
{
public:
    // Date styles, numbered as the date formatter styles of the original platform.
    enum DateStyle : unsigned { NoStyle = 0, ShortStyle = 1, MediumStyle = 2, LongStyle = 3, FullStyle = 4 };

    static QString documentsPath();
    static bool fileExist(const QString &path);
    static bool folderExist(const QString &path);

    // Appends "[HH:MM:SS ZONE] message\n" to the log file. Safe from any thread;
    // a log that cannot be opened or created loses the record silently.
    static void writeLog(const QString &message);

    static QString currentDate(unsigned dateStyle);

    static QString bundleName();
    // "%1/Brindle" inside the Documents folder.
    static QString dataFolderPath();
    // "%1/%2.log": the data folder and the bundle name, fixed at first use.
    static QString logFilePathName();
};
