// The stamp, unstamp and watch commands' program: the stamping engine, without the page
// rasteriser or the template library's painting. A program of its own, not
// a module, so that it runs on tcmalloc: qpdf allocates many small objects,
// and tcmalloc serves them faster than glibc, but starting it costs more
// than the other commands take.
#include "cli/CliModule.h"
#include "cli/CommandLine.h"
#include "platform/StopSignals.h"

#include <cstring>

int main(int argc, char *argv[])
{
    // A watch ends on SIGINT and SIGTERM by itself, after the files in progress.
    if (argc > 1 && std::strcmp(argv[1], "watch") == 0)
        StopSignals::claim();
    // Taking stamps out paints nothing.
    const auto paintsNothing = [](const QStringList &) {
        return false;
    };
    return CliModule::run(
        argc, argv,
        {{"stamp", runStamp, stampPaints}, {"unstamp", runUnstamp, paintsNothing}, {"watch", runWatch, watchPaints}});
}
