// The stamp command's module: the stamping engine, without the page
// rasteriser or the template library's painting.
#include "cli/CliModule.h"
#include "cli/CommandLine.h"

extern "C" Q_DECL_EXPORT int brindleCliMain(int argc, char *argv[])
{
    return CliModule::run(argc, argv, {{"stamp", runStamp, stampPaints}});
}
