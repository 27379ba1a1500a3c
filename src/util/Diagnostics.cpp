/*
 * Passes each message to the sink held in an atomic pointer, or to standard error when none is
 * set.
 */
#include "util/Diagnostics.h"

#include <atomic>
#include <cstdio>

namespace Diagnostics {
namespace {

std::atomic<Sink> currentSink = nullptr;

} // namespace

void report(const QString &message)
{
    QString text = message;
    // "a\n\n" goes out as "a", since the writer below adds its own line end.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // Loaded once, so a concurrent setSink(nullptr) cannot slip in between the test and the call.
    if (const Sink sink = currentSink.load())
        sink(text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

Failure reported(Failure::Kind kind, const char *message, const QString &reason)
{
    report(QString::fromUtf8(message));
    return Failure{kind, reason};
}

void setSink(Sink sink)
{
    currentSink = sink;
}

} // namespace Diagnostics
