/*
 * Loads Qt's and the program's translations and installs those that fit the user's locale. The
 * application object must exist first, as it owns the translators.
 */
#include "platform/Translations.h"

#include "platform/ResourcePaths.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Translations {
namespace {

void load(const QString &name, const QString &folder)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    // Installing does not pass ownership; the parent frees the translator. One that found no file
    // is deleted at once.
    if (translator->load(QLocale(), name, QStringLiteral("_"), folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

void install()
{
    load(QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Qt searches the translator installed last first, so the program's own texts take precedence
    // over Qt's.
    load(QStringLiteral("brindle"), ResourcePaths::resource(QStringLiteral("translations")));
}

} // namespace Translations
