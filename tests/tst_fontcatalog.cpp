/*
 * Checks how a PostScript name is turned into a font and how text is measured with it. Each lookup
 * hands back a font, the PostScript name it settled on and a flag telling whether that is the face
 * asked for. The measuring test feeds looked-up fonts to the measuring calls. Names and metrics
 * are those of DejaVu Sans, so that family must be installed where the tests run.
 */
#include "TestEnvironment.h"
#include "platform/FontCatalog.h"
#include "util/DataPaths.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>

class TestFontCatalog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void installedFaceIsExact()
    {
        const FontCatalog::Resolved resolved =
            FontCatalog::fontForPostScriptName(QStringLiteral("DejaVuSans-Bold"), 24);
        QVERIFY(resolved.exact);
        QCOMPARE(resolved.postScriptName, QStringLiteral("DejaVuSans-Bold"));
        QCOMPARE(QFontInfo(resolved.font).family(), QStringLiteral("DejaVu Sans"));
        QVERIFY(QFontInfo(resolved.font).bold());
        QCOMPARE(resolved.font.pointSizeF(), 24.0);
    }

    // A missing face is replaced by fontconfig's substitute, with a warning in the log.
    void missingFaceIsSubstitutedAndLogged()
    {
        // The log file lies in the data folder, so the folder has to exist before the lookup that
        // writes the warning.
        QVERIFY(QDir().mkpath(DataPaths::dataFolder()));
        const FontCatalog::Resolved resolved = FontCatalog::fontForPostScriptName(QStringLiteral("Helvetica-Bold"), 12);
        QVERIFY(!resolved.exact);
        QVERIFY(!resolved.postScriptName.isEmpty());
        QFile log(DataPaths::logFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The text stops at "using" because the substitute named after it depends on the installed
        // fonts.
        QVERIFY(log.readAll().contains("Font \"Helvetica-Bold\" is not installed; using"));

        const FontCatalog::Resolved nonsense = FontCatalog::fontForPostScriptName(QStringLiteral("NoSuchFace-Zz"), 12);
        QVERIFY(!nonsense.exact);
        QVERIFY(FontCatalog::measureLine(nonsense.font, QStringLiteral("abc")).width > 0);
    }

    void systemFontHasAPostScriptName()
    {
        const QString name = FontCatalog::systemFontPostScriptName();
        QVERIFY(!name.isEmpty());
        // The system font's name must survive the round trip: looked up again, it finds that very
        // face and no substitute.
        QVERIFY(FontCatalog::fontForPostScriptName(name, 12).exact);
    }

    // Width grows with the text and scales with the size; height is ascent
    // plus descent; the descender is negative.
    void measuring()
    {
        const QFont font12 = FontCatalog::fontForPostScriptName(QStringLiteral("DejaVuSans"), 12).font;
        const QFont font24 = FontCatalog::fontForPostScriptName(QStringLiteral("DejaVuSans"), 24).font;
        const auto a = FontCatalog::measureLine(font12, QStringLiteral("Brindle"));
        const auto b = FontCatalog::measureLine(font24, QStringLiteral("Brindle"));
        QVERIFY(a.width > 20 && a.width < 80);
        QVERIFY(qAbs(b.width - 2 * a.width) < 0.5);
        // At 12 points this is 13.968, so heights between about 13.67 and 14.27 pass.
        QVERIFY(qAbs(a.height - 12 * 1.164) < 0.3); // DejaVu Sans: ascent 0.928 + descent 0.236 em
        QVERIFY(FontCatalog::descender(font12) < 0);
        QCOMPARE(FontCatalog::measureLine(font12, QString()).width, 0.0);
        // Empty text has no height either, although the font has an ascent and a descent.
        QCOMPARE(FontCatalog::measureLine(font12, QString()).height, 0.0);
    }
};

BRINDLE_TEST_MAIN(TestFontCatalog)
#include "tst_fontcatalog.moc"
