// The German translation is complete, matches the sources and is loaded.
//
// When a test here fails because a text was added or changed, bring the .ts
// file up to date and translate what is new:
//     cmake --build build --target update_translations
// then fill in translations/brindle_de.ts (Qt Linguist, or by hand).
#include "platform/Translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

struct Message
{
    QString context;
    QString source;
    QString comment;
    QString translation;
    QString type;
};

QList<Message> readMessages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Message> messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            message = Message{context, {}, {}, {}, {}};
        } else if (name == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            message.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            message.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            messages.append(message);
        }
    }
    return xml.hasError() ? QList<Message>() : messages;
}

QString keyOf(const Message &message)
{
    return QStringLiteral("%1 | %2 | %3").arg(message.context, message.source, message.comment);
}

QSet<QString> keysOf(const QList<Message> &messages)
{
    QSet<QString> keys;
    for (const Message &message : messages)
        keys.insert(keyOf(message));
    return keys;
}

QStringList placeholders(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("%(\\d+|n|v|m)"));
    QStringList found;
    for (auto match = placeholder.globalMatch(text); match.hasNext();)
        found.append(match.next().captured());
    found.sort();
    found.removeDuplicates();
    return found;
}

bool hasAccelerator(const QString &text)
{
    return QString(text).remove(QStringLiteral("&&")).contains(QLatin1Char('&'));
}

} // namespace

class TranslationsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyMessageIsTranslated();
    void translationsKeepPlaceholdersAndAccelerators();
    void translationMatchesTheSources();
    void germanIsLoadedForBrindleAndQt();
    void germanCountsTakeTheirPluralForm_data();
    void germanCountsTakeTheirPluralForm();
};

void TranslationsTest::everyMessageIsTranslated()
{
    const QList<Message> messages = readMessages(QStringLiteral(BRINDLE_TS_FILE));
    QVERIFY2(!messages.isEmpty(), BRINDLE_TS_FILE " cannot be read");
    QStringList untranslated;
    for (const Message &message : messages)
        if (message.translation.trimmed().isEmpty() || !message.type.isEmpty())
            untranslated.append(keyOf(message)
                                + (message.type.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(message.type)));
    QVERIFY2(untranslated.isEmpty(), qPrintable(QStringLiteral("Not translated (or vanished/obsolete, "
                                                               "run the update_translations target):\n")
                                                + untranslated.join(QLatin1Char('\n'))));
}

void TranslationsTest::translationsKeepPlaceholdersAndAccelerators()
{
    QStringList faults;
    for (const Message &message : readMessages(QStringLiteral(BRINDLE_TS_FILE))) {
        if (placeholders(message.source) != placeholders(message.translation))
            faults.append(QStringLiteral("placeholders differ: ") + keyOf(message));
        if (hasAccelerator(message.source) != hasAccelerator(message.translation))
            faults.append(QStringLiteral("accelerator lost or added: ") + keyOf(message));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// lupdate run over the sources finds exactly the messages of the committed
// file: a text added, changed or removed in the code shows here.
void TranslationsTest::translationMatchesTheSources()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString fresh = folder.filePath(QStringLiteral("fresh_de.ts"));
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(BRINDLE_LUPDATE),
                  {QStringLiteral(BRINDLE_TRANSLATED_SOURCES), QStringLiteral("-no-obsolete"),
                   QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-silent"),
                   QStringLiteral("-ts"), fresh});
    QVERIFY(lupdate.waitForFinished(120000));
    QVERIFY2(lupdate.exitCode() == 0, lupdate.readAll().constData());

    const QSet<QString> found = keysOf(readMessages(fresh));
    const QSet<QString> committed = keysOf(readMessages(QStringLiteral(BRINDLE_TS_FILE)));
    QVERIFY(!found.isEmpty());
    QStringList missing = QSet<QString>(found).subtract(committed).values();
    QStringList gone = QSet<QString>(committed).subtract(found).values();
    missing.sort();
    gone.sort();
    QVERIFY2(
        missing.isEmpty() && gone.isEmpty(),
        qPrintable(QStringLiteral("translations/brindle_de.ts is out of date; run "
                                  "`cmake --build build --target update_translations` and translate.\n"
                                  "In the sources, not in the .ts:\n  %1\nIn the .ts, no longer in the sources:\n  %2")
                       .arg(missing.join(QStringLiteral("\n  ")), gone.join(QStringLiteral("\n  ")))));
}

// main() sets LANGUAGE=de before the application starts.
void TranslationsTest::germanIsLoadedForBrindleAndQt()
{
    Translations::install();
    QCOMPARE(QCoreApplication::translate("MainActions", "&File"), QStringLiteral("&Datei"));
    QCOMPARE(QCoreApplication::translate("brindle-cli", "unknown option %1"), QStringLiteral("unbekannte Option %1"));
    // Qt's own buttons, from qtbase_de.qm.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}

void TranslationsTest::germanCountsTakeTheirPluralForm_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("german");
    const QString failed = QStringLiteral("%n file(s) could not be watermarked:");
    const QString offPage = QStringLiteral("the watermark falls outside the visible page on page(s) %1");
    QTest::newRow("one file") << "BatchJob" << failed << 1
                              << "1 Datei konnte nicht mit einem Wasserzeichen versehen werden:";
    QTest::newRow("three files") << "BatchJob" << failed << 3
                                 << "3 Dateien konnten nicht mit einem Wasserzeichen versehen werden:";
    QTest::newRow("one page") << "PageCompositing" << offPage << 1
                              << "das Wasserzeichen liegt außerhalb des sichtbaren Seitenbereichs auf Seite %1";
    QTest::newRow("two pages") << "PageCompositing" << offPage << 2
                               << "das Wasserzeichen liegt außerhalb des sichtbaren Seitenbereichs auf den Seiten %1";
}

// A count picks the German singular or plural, never an English "(s)".
void TranslationsTest::germanCountsTakeTheirPluralForm()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(int, count);
    QFETCH(QString, german);
    Translations::install();
    QCOMPARE(QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData(), nullptr, count),
             german);
}

int main(int argc, char *argv[])
{
    qputenv("LANGUAGE", "de");
    qputenv("LANG", "de_DE.UTF-8");
    QCoreApplication app(argc, argv);
    TranslationsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translations.moc"
