#include "platform/Translations.h"

#include "platform/ResourcePaths.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Translations {
namespace {

void load(const QLocale &locale, const QString &name, const QString &folder)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, name, QStringLiteral("_"), folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

void install()
{
    load(QLocale(), QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    const QString folder = ResourcePaths::resource(QStringLiteral("translations"));
    // The English counts first: the translator installed last is asked first,
    // and a language of its own answers every text before them.
    load(QLocale(QLocale::English), QStringLiteral("brindle"), folder);
    if (QLocale().language() != QLocale::English)
        load(QLocale(), QStringLiteral("brindle"), folder);
}

} // namespace Translations
