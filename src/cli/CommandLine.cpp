#include "cli/CommandLine.h"

#include <cstdio>

void printError(const QString &message)
{
    std::fprintf(stderr, "brindle-cli: %s\n", message.toLocal8Bit().constData());
}

void printOut(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}
