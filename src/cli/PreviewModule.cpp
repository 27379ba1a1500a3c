// The preview command's module: the page rasteriser and the preview renderer.
#include "cli/CliModule.h"
#include "cli/CommandLine.h"

extern "C" Q_DECL_EXPORT int brindleCliMain(int argc, char *argv[])
{
    return CliModule::run(argc, argv, {{"preview", runPreview, [](const QStringList &) {
                                            return true;
                                        }}});
}
