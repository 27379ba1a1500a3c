// The template library's commands.
#include "cli/CliModule.h"
#include "cli/CommandLine.h"

#include "library/TemplateStore.h"
#include "util/DataPaths.h"

#include <QCoreApplication>

namespace {

// The templates folder is missing: preparing the library seeds the
// demonstration templates, whose thumbnails are painted.
bool libraryUnprepared()
{
    QCoreApplication::setApplicationName(QStringLiteral("Brindle"));
    return !DataPaths::isFolder(TemplateStore().templatesFolder());
}

bool whenUnprepared(const QStringList &)
{
    return libraryUnprepared();
}

// A record file named on the command line needs no library.
bool showPaints(const QStringList &arguments)
{
    return optionValue(arguments, QStringLiteral("record")).isEmpty() && libraryUnprepared();
}

} // namespace

extern "C" Q_DECL_EXPORT int brindleCliMain(int argc, char *argv[])
{
    return CliModule::run(argc, argv,
                          {
                              // Listing paints nothing: it never seeds the library.
                              {"templates", runTemplates,
                               [](const QStringList &) {
                                   return false;
                               }},
                              {"show", runShow, showPaints},
                              {"remove", runRemove, whenUnprepared},
                              // A renamed template gets a new thumbnail; a new one its first.
                              {"rename", runRename,
                               [](const QStringList &) {
                                   return true;
                               }},
                              {"new", runNew,
                               [](const QStringList &) {
                                   return true;
                               }},
                          });
}
