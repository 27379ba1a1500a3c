// The German translation is complete, matches the sources and is loaded.
//
// When a test here fails because a text was added or changed, bring the .ts
// file up to date and translate what is new:
//     cmake --build build --target update_translations
// then fill in translations/brindle_de.ts (Qt Linguist, or by hand).
#include "platform/Translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {

// One message element of a .ts file. type holds the type attribute of its translation element and
// is empty when there is none, which the tests take to mean a finished translation.
struct Message
{
    QString context;
    QString source;
    QString comment;
    QString translation;
    QString type;
};

// Walks the file once, front to back. A context's name element comes before its messages, so the
// last name read belongs to each message that follows, and a message joins the list when its
// translation element is reached. The list is empty when the file cannot be opened or is not
// well-formed, so callers that need messages have to check for that.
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
            // A whole new value, not single fields set: the comment element is optional, and
            // without the reset a message that has none would carry the comment of the one before
            // it and get a wrong key.
            message = Message{context, {}, {}, {}, {}};
        } else if (name == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            message.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            // Plural translations keep their forms in child elements. With the default behaviour
            // the reader would raise an error at the first of them, and the whole file would then
            // count as unreadable.
            message.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            messages.append(message);
        }
    }
    // atEnd() is true after a parse error as well, so the loop may have stopped halfway. What was
    // read up to there is dropped, so that half a file does not pass for a whole one.
    return xml.hasError() ? QList<Message>() : messages;
}

// Identifies a message by context, source and comment. Translation and type stay out, so the same
// text has the same key in the German, the English and a freshly extracted file. arg() with three
// values fills them in one pass: a "%1" inside the source text stays as it is and does not take up
// the comment.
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

// Sorted and without duplicates, because a translation may reorder or repeat its placeholders: "%1
// of %2" and "%2: %1" both give %1, %2. A text with two plural forms has %n in each of them and
// still equals a source that has it once.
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

// "&&" shows a plain ampersand and marks no key, so the pairs go first: "Cut && Paste" has no
// accelerator, "&File" has one. remove() edits in place, hence the copy.
bool hasAccelerator(const QString &text)
{
    return QString(text).remove(QStringLiteral("&&")).contains(QLatin1Char('&'));
}

} // namespace

// The slots run in the order declared here and share the translators of the one application
// object. The German tests install theirs; englishCountsWhereNoTranslationIs has to clear them
// away before it can see anything else.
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
    void everyCountHasItsEnglishForms();
    void englishCountsWhereNoTranslationIs_data();
    void englishCountsWhereNoTranslationIs();
};

void TranslationsTest::everyMessageIsTranslated()
{
    const QList<Message> messages = readMessages(QStringLiteral(BRINDLE_TS_FILE));
    // An empty list would have no untranslated message and so pass the check below.
    QVERIFY2(!messages.isEmpty(), BRINDLE_TS_FILE " cannot be read");
    // Faults are gathered and reported together, so one run lists every text that needs work.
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
    // The fresh file goes to a folder of its own, removed at the end; the committed translation is
    // only read.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString fresh = folder.filePath(QStringLiteral("fresh_de.ts"));
    QProcess lupdate;
    // Error output is merged in, so that readAll() below can show why lupdate failed.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(BRINDLE_LUPDATE),
                  {QStringLiteral(BRINDLE_TRANSLATED_SOURCES), QStringLiteral("-no-obsolete"),
                   QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-silent"),
                   QStringLiteral("-ts"), fresh});
    // False after two minutes, and also when the program could not be started.
    QVERIFY(lupdate.waitForFinished(120000));
    QVERIFY2(lupdate.exitCode() == 0, lupdate.readAll().constData());

    const QSet<QString> found = keysOf(readMessages(fresh));
    const QSet<QString> committed = keysOf(readMessages(QStringLiteral(BRINDLE_TS_FILE)));
    QVERIFY(!found.isEmpty());
    // subtract() changes the set it is called on, so each difference works on a copy and both
    // originals serve twice.
    QStringList missing = QSet<QString>(found).subtract(committed).values();
    QStringList gone = QSet<QString>(committed).subtract(found).values();
    // A QSet has no fixed order; sorting gives the same report on every run.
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
    // translate() returns the source text when no translator knows it, so each comparison below
    // fails if its translation was not loaded.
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
    // This text has %1 and no %n: the count only picks the form, and %1 is still there in the
    // expected text. In the text above, %n itself is replaced by the count.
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

// The source texts say "file(s)": English readers get "1 file", "3 files"
// from the plural-only brindle_en.ts, which must know every text with a count.
void TranslationsTest::everyCountHasItsEnglishForms()
{
    // Holds the counted texts of the German file. Each message of the English file crosses its key
    // off, and what is left at the end is missing there. An English message unknown to the German
    // file is no fault here.
    QSet<QString> counted;
    for (const Message &message : readMessages(QStringLiteral(BRINDLE_TS_FILE)))
        if (message.translation.contains(QLatin1String("<numerusform>"))
            || message.source.contains(QLatin1String("%n")))
            counted.insert(keyOf(message));
    QStringList faults;
    const QList<Message> english = readMessages(QStringLiteral(BRINDLE_PLURALS_TS_FILE));
    for (const Message &message : english) {
        counted.remove(keyOf(message));
        if (!message.type.isEmpty() || message.translation.contains(QLatin1String("<numerusform></numerusform>")))
            faults.append(QStringLiteral("no English forms: ") + keyOf(message));
    }
    for (const QString &key : std::as_const(counted))
        faults.append(QStringLiteral("missing from brindle_en.ts: ") + key);
    // Checked before the faults: with an unreadable English file every counted text would be
    // listed as missing, which hides the real cause.
    QVERIFY2(!english.isEmpty(), BRINDLE_PLURALS_TS_FILE " cannot be read");
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("run the update_translations target and fill in the forms:\n")
                                          + faults.join(QLatin1Char('\n'))));
}

// One locale is English itself, one has no Brindle translation, and one is the C locale. All three
// must end up with the English plural forms.
void TranslationsTest::englishCountsWhereNoTranslationIs_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("a language Brindle has no translation for") << QLocale(QLocale::French, QLocale::France);
    QTest::newRow("C") << QLocale::c();
}

void TranslationsTest::englishCountsWhereNoTranslationIs()
{
    QFETCH(QLocale, locale);
    // Earlier tests and rows leave translators behind, and a German one would still answer below.
    // findChildren() returns a list of its own, so deleting the children while walking it does no
    // harm.
    for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    // A default-constructed QLocale is the default of this moment, so it has to be taken before
    // setDefault(). The row's locale is in force only while install() runs, and the next row
    // starts from the old default again.
    const QLocale previous;
    QLocale::setDefault(locale);
    Translations::install();
    QLocale::setDefault(previous);
    const char *failed = "%n file(s) could not be watermarked:";
    QCOMPARE(QCoreApplication::translate("BatchJob", failed, nullptr, 1),
             QStringLiteral("1 file could not be watermarked:"));
    QCOMPARE(QCoreApplication::translate("BatchJob", failed, nullptr, 3),
             QStringLiteral("3 files could not be watermarked:"));
    // A text without a count comes back as the source has it. "&Datei" here would mean that a
    // German translator is still installed.
    QCOMPARE(QCoreApplication::translate("MainActions", "&File"), QStringLiteral("&File"));
}

// The language is fixed in the environment before the application object exists, so the German
// tests do not depend on the settings of the machine. The application object must outlive the
// tests, as translators are installed on it.
int main(int argc, char *argv[])
{
    qputenv("LANGUAGE", "de");
    qputenv("LANG", "de_DE.UTF-8");
    QCoreApplication app(argc, argv);
    TranslationsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translations.moc"
