#include "cli/CommandLine.h"
#include "library/TemplateStore.h"

#include <QCoreApplication>

namespace {

// Alerts the window would show go to standard error.
int refused(const std::optional<Alert> &alert)
{
    if (!alert)
        return ExitOk;
    printError(alert->text);
    return ExitUsage;
}

// The row of name in the list, or -1 after saying so.
int rowOf(const QStringList &names, const QString &name)
{
    // The match is exact, upper and lower case included.
    const qsizetype row = names.indexOf(name);
    if (row < 0)
        printError(QCoreApplication::translate("brindle-cli", "no template named \"%1\"").arg(name));
    return int(row);
}

} // namespace

int runTemplates(const QStringList &arguments)
{
    if (!arguments.isEmpty())
        return usageError("templates", QCoreApplication::translate("brindle-cli", "templates takes no arguments"));
    // Read only: a shell's completion lists the names, and must change nothing.
    QString listing;
    for (const QString &name : TemplateStore::namesWithoutPreparing())
        listing += name + QLatin1Char('\n');
    printOut(listing.toUtf8());
    return ExitOk;
}

int runNew(const QStringList &arguments)
{
    if (arguments.size() != 1)
        return usageError("new", QCoreApplication::translate("brindle-cli", "give the name of the new template"));
    TemplateStore store;
    store.prepare();
    // No lookup here: whether the name can be used is left to the store, whose alert becomes the
    // error.
    return refused(store.addTemplate(arguments.first()));
}

int runRename(const QStringList &arguments)
{
    if (arguments.size() != 2)
        return usageError("rename",
                          QCoreApplication::translate("brindle-cli", "give the template's name and its new name"));
    TemplateStore store;
    const QString &old = arguments.first();
    // The row is a position in the list prepare has just returned, so it goes to this same store,
    // with the name beside it.
    const int row = rowOf(store.prepare().names, old);
    // rowOf has already printed the reason.
    if (row < 0)
        return ExitUsage;
    return refused(store.renameTemplate(row, old, arguments.last()));
}

int runRemove(const QStringList &arguments)
{
    if (arguments.size() != 1)
        return usageError("remove",
                          QCoreApplication::translate("brindle-cli", "give the name of the template to remove"));
    TemplateStore store;
    const QString &name = arguments.first();
    const int row = rowOf(store.prepare().names, name);
    if (row < 0)
        return ExitUsage;
    // Naming the template on the command line is the confirmation.
    return refused(store.removeTemplate(row, name, [](const Alert &) { return Alert::Button::Yes; }));
}
