#pragma once

#include <QString>
#include <functional>

// One private folder per process (mode 0700) for the program's scratch files:
// stamp documents, the upright copy of a turned source, the intermediate file
// and the preview picture keep their names but never live in the shared /tmp.
// The folder is removed when the process ends, also when it is ended by
// SIGINT, SIGTERM or SIGHUP once guardAgainstTermination() has run; work
// that writes into it is stopped first (StopOnTermination).
namespace PrivateTempFolder {

// Empty when the folder cannot be created.
QString path();
// Why the folder could not be created.
QString errorString();
// "%1/%2" inside the private folder.
QString filePath(const QString &fileName);

// Call first thing in main, before any other thread starts: termination
// signals then remove the private folder before the process ends as the
// signal says, and folders left by processes of this user that no longer
// exist (killed outright, or crashed) are removed. A signal already blocked
// when it is called is left to the program, which takes it itself (see
// StopSignals) and ends normally, removing the folder on its way out.
void guardAgainstTermination();

// While one lives, a termination signal does not remove the folder under
// the work that writes into it: it calls stop (on the thread that takes
// the signals; stop must only ask), the program ends its work and exits
// as usual, and the folder is removed then, before the process ends as the
// signal says. A second signal ends the process at once.
class StopOnTermination
{
public:
    explicit StopOnTermination(std::function<void()> stop);
    ~StopOnTermination();
    StopOnTermination(const StopOnTermination &) = delete;
    StopOnTermination &operator=(const StopOnTermination &) = delete;

private:
    std::function<void()> m_stop;
};

// Removes the private folders in tempFolder of this user whose processes are
// gone; answers how many.
int removeAbandoned(const QString &tempFolder);

} // namespace PrivateTempFolder
