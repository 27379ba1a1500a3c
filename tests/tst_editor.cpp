/*
 * Drives the template editor's window through its controls, with simulated keys, clicks, drags and
 * wheel turns, and checks what reaches the record file, the shared current values, the controls
 * and the preview. A typical test writes a record into a temporary folder, opens it in a fresh
 * editor, finds a control by its object name, changes it and reads the file back from disk.
 * Answers for the dialogs are set before the action that asks for them. QTest runs init() before
 * each test and each data row, which drops the previous editor, while the folder and the current
 * values live on. Tests that move the focus or press the undo keys first wait for an active
 * window.
 */
#include "TemplateFixtures.h"
#include "WidgetTestMain.h"
#include "editor/ChangeRun.h"
#include "editor/ColorButton.h"
#include "editor/NumberField.h"
#include "editor/TemplateEditor.h"
#include "editor/ValueSlider.h"
#include "model/CurrentTemplate.h"
#include "model/DecodedTemplate.h"
#include "model/TextStyle.h"
#include "platform/KeyedArchive.h"
#include "platform/PropertyList.h"
#include "render/WatermarkView.h"
#include "ui/ColorDialog.h"
#include "ui/FileDialog.h"
#include "ui/FontDialog.h"
#include "ui/MessageBox.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace TemplateKeys;

namespace {

// A file that cannot be opened gives an empty array, so a comparison with bytes read earlier from
// a good record fails instead of stopping the run. Tests compare whole files this way because it
// also shows a rewrite that leaves the values alike but the bytes different.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Decodes an archived font down to its point size. An archive that cannot be decoded gives -1,
// which no row of these tests expects, so a broken archive shows up as a failed comparison.
double fontSize(const QVariant &archive)
{
    const Result<KeyedArchive::Font> font = KeyedArchive::unarchiveFont(archive.toByteArray());
    return font ? font->pointSize : -1;
}

// The counterpart of fontSize() for the name: an archive that cannot be decoded gives an empty
// string, which matches none of the names the tests expect.
QString fontName(const QVariant &archive)
{
    const Result<KeyedArchive::Font> font = KeyedArchive::unarchiveFont(archive.toByteArray());
    return font ? font->postScriptName : QString();
}

// Types into a field as a user does and ends the editing with Return.
void typeAndReturn(QWidget *field, const QString &text)
{
    // The old content is selected first so that the typed characters replace it instead of being
    // inserted into it. Line edits and spin boxes share no base class that offers selectAll(),
    // hence the two casts; any other widget would simply receive the keys.
    if (auto *line = qobject_cast<QLineEdit *>(field))
        line->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(field))
        spin->selectAll();
    // The keys are sent to the field itself, so this works whether or not the field has the focus.
    // Return then ends the editing, which is the moment the editor takes the value over.
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// A wheel turn down over the middle of control; answers whether it was taken.
bool turnWheel(QWidget *control)
{
    // The event carries both the position within the control and the global one, as a real wheel
    // event does. The angle delta of -120 is one notch of an ordinary mouse wheel, turned towards
    // the user; the pixel delta stays empty because only high-resolution devices fill it.
    const QPointF middle = QRectF(control->rect()).center();
    QWheelEvent wheel(middle, control->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent() delivers at once, so the accepted flag can be read from the local event as soon
    // as the call returns. A control that leaves the turn to its parent clears that flag.
    QApplication::sendEvent(control, &wheel);
    return wheel.isAccepted();
}

// Drags a slider's handle to the right by the distances given, one mouse
// move each, as one drag.
void dragSlider(QSlider *slider, std::initializer_list<int> distances)
{
    // The slider's own way of filling its style option is protected, so the parts that decide
    // where the handle lies are copied by hand. initFrom() covers only what all widgets share,
    // such as the rectangle and the state; without range and position the style would place the
    // handle for some other value.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    // The press has to land on the handle: a press on the groove beside it would page or jump the
    // slider instead of starting a drag.
    const QPoint start =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
    QTest::mousePress(slider, Qt::LeftButton, {}, start);
    // Each distance counts from the press point, not from the previous move. With {5, 10, 20, 30}
    // the mouse passes 5, 10, 20 and 30 pixels to the right of the start and is released at 30.
    // Negative distances drag to the left.
    for (const int distance : distances)
        QTest::mouseMove(slider, start + QPoint(distance, 0));
    // The release repeats the last distance, so letting go does not move the handle again. Taking
    // the element before end() requires at least one distance in the list.
    QTest::mouseRelease(slider, Qt::LeftButton, {}, start + QPoint(*std::prev(distances.end()), 0));
}

// Pixels inside area that are clearly of the pure colour given.
int strongPixels(const QImage &picture, const QRect &area, Qt::GlobalColor color)
{
    // Each channel may differ from the pure colour by less than 60. For red, a pixel of 200, 50,
    // 50 counts, since it is off by 55, 50 and 50; one of 190, 0, 0 does not, since its red is off
    // by 65. Pale pixels on the smoothed edge of a letter are left out this way.
    const QColor wanted(color);
    int count = 0;
    // bottom() and right() of a QRect are the last row and column inside it, so both loops include
    // them. The area is used directly as image coordinates, so a rectangle taken from a widget
    // fits its grabbed picture at a device pixel ratio of 1.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor seen = picture.pixelColor(x, y);
            if (std::abs(seen.red() - wanted.red()) < 60 && std::abs(seen.green() - wanted.green()) < 60
                && std::abs(seen.blue() - wanted.blue()) < 60)
                ++count;
        }
    return count;
}

} // namespace

// Holds the editor under test with its folder and current values, plus helpers that write records,
// find controls and read back what was saved. The private slots are the tests, run by QTest in the
// order declared; a slot whose name ends in _data fills the table of rows for the slot named
// without that ending.
class TestEditor : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    // Handed to each editor that open() makes and read by tests that check what other parts of the
    // program would see. It is shared by all tests, so its content is that of the last record
    // opened.
    CurrentTemplate m_current;
    // Declared after the current values it is built on, so it is destroyed before them. Exchanging
    // the two declarations would leave the editor, for a moment, with values that are already
    // gone.
    std::unique_ptr<TemplateEditor> m_editor;

    QString writeRecord(const QString &name, const TemplateValues &values)
    {
        return TemplateFixtures::writeRecord(m_folder.path(), name, values);
    }

    // Writes a dictionary as it stands, for tests that need a record TemplateValues would not
    // produce: an unknown key, or a value replaced under a key by name. A failed write is only
    // reported here; the path is returned all the same, and the test then fails where it opens or
    // reads the record.
    QString writeDictionary(const QString &name, const PlistDictionary &dictionary)
    {
        const QString path = TemplateRecord::recordPath(m_folder.path(), name);
        if (!PropertyList::writeAtomically(path, QVariant::fromValue(dictionary)))
            qWarning("cannot write %s", qPrintable(path));
        return path;
    }

    // The editor on a record, its window shown.
    TemplateEditor &open(const QString &recordPath)
    {
        // Each call makes a new editor, and the one before it is destroyed when the pointer is
        // assigned. Controls looked up earlier belong to that old editor, so a test that opens a
        // second time has to look them up again. To open another record in the same window, tests
        // call open() on the editor itself.
        m_editor = std::make_unique<TemplateEditor>(m_current);
        if (!m_editor->open(recordPath))
            qWarning("cannot open %s", qPrintable(recordPath));
        // The window has to be shown for focus, key and visibility checks to mean anything.
        m_editor->window()->show();
        return *m_editor;
    }

    // Finds a descendant of the window by object name and type, so the names used in the tests
    // have to match those the editor gives its controls. A wrong name or type gives null, and
    // callers use the result without a check; the warning then names the control in question just
    // before the test stops.
    template <typename T> T *control(const char *name)
    {
        T *found = m_editor->window()->findChild<T *>(QLatin1String(name));
        if (!found)
            qWarning("no control %s", name);
        return found;
    }

    // Reads the file again on each call, so it shows what was really saved and not what the editor
    // or the current values hold in memory. It follows the editor's own record path, which means
    // it is of use only while a record is open.
    PlistDictionary stored() const { return PropertyList::readDictionary(m_editor->recordPath()); }

    // Actions are children of the window as well, so the same search finds them by object name.
    QAction *action(const char *name) { return control<QAction>(name); }

    // Lets the file watch see the last write and act on it, as it would
    // between two key presses of a user.
    static void waitPastTheWatch() { QTest::qWait(400); }

    // The key goes to the widget that has the focus, as a user's would, so a text field with an
    // undo of its own gets the chance to interfere. There is a focus widget only while a window is
    // active, so callers wait for that first.
    void pressUndo() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier); }
    void pressRedo()
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    }

private Q_SLOTS:
    void init()
    {
        // Run by QTest before each test and each data row. The old editor goes first, so its
        // window and file watch cannot react to the records the next test writes into the same
        // folder. File names set for a dialog that never asked for them are dropped, or the next
        // chooser would take them.
        m_editor.reset();
        FileDialog::clearNextFileNames();
    }

    // Opening writes nothing, a second template reuses the window, and the
    // raw text is shown: no placeholder is expanded.
    void openingWritesNothing()
    {
        const QString a =
            writeRecord(QStringLiteral("A"), TemplateFixtures::redText(QStringLiteral("Copy {DATE_LONG}")));
        const QString b = writeRecord(QStringLiteral("B"), TemplateFixtures::redText(QStringLiteral("Second")));
        // Read before the editor sees either file, so the comparison at the end covers opening,
        // showing and switching to the other record.
        const QByteArray bytesA = fileBytes(a);
        const QByteArray bytesB = fileBytes(b);
        TemplateEditor &editor = open(a);
        QWidget *window = editor.window();
        QCOMPARE(control<QLineEdit>("textField")->text(), QStringLiteral("Copy {DATE_LONG}"));
        // Opened through the editor itself and not through the helper, which would build a new
        // editor and so could not show that the window is reused.
        QVERIFY(editor.open(b));
        QCOMPARE(editor.window(), window);
        QCOMPARE(control<QLineEdit>("textField")->text(), QStringLiteral("Second"));
        // The shared values move to the second record together with the controls.
        QCOMPARE(m_current.values().text.toString(), QStringLiteral("Second"));
        QCOMPARE(fileBytes(a), bytesA);
        QCOMPARE(fileBytes(b), bytesB);
    }

    // A record that cannot be read is not opened: the editor keeps its record.
    void unreadableRecordIsNotOpened()
    {
        const QString a = writeRecord(QStringLiteral("A"), TemplateFixtures::redText());
        TemplateEditor &editor = open(a);
        QFile broken(m_folder.filePath(QStringLiteral("broken_conf.plist")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a property list");
        // Closing flushes the text to disk; otherwise the editor could meet an empty file in place
        // of one with wrong content.
        broken.close();
        // Two different failures go through the same checks: a file that is there but cannot be
        // parsed, and one that does not exist. After each the first record must still be the open
        // one, so the second round also shows that the first refusal left no trace.
        for (const QString &path : {broken.fileName(), m_folder.filePath(QStringLiteral("missing_conf.plist"))}) {
            const Done opened = editor.open(path);
            QVERIFY(!opened);
            QVERIFY(!opened.reason().isEmpty());
            QCOMPARE(editor.recordPath(), a);
        }
        // The failed attempt must not leave a new file under the missing name.
        QVERIFY(!QFile::exists(m_folder.filePath(QStringLiteral("missing_conf.plist"))));
    }

    void loadShowsStoredValues()
    {
        TemplateValues values = TemplateFixtures::redText();
        // The fraction is dropped, not rounded: 12.7 points show as 12, and below a rotation of
        // 45.9 shows as 45 in both the slider and the field.
        values.textFont = KeyedArchive::archiveFont({QStringLiteral("DejaVuSans"), 12.7, 16});
        values.rotation = 45.9;
        values.edgeThickness = qlonglong(3);
        // These two switches turn controls off by opposite settings: no fill disables the text
        // colour, while a cover page disables the text's placement and offsets. The picture's
        // placement depends on neither and has to stay enabled.
        values.fillText = false;
        values.coverPage = true;
        open(writeRecord(QStringLiteral("A"), values));
        QCOMPARE(control<QLineEdit>("fontField")->text(), QStringLiteral("DejaVuSans"));
        QCOMPARE(control<QLineEdit>("fontSizeField")->text(), QStringLiteral("12"));
        QCOMPARE(control<ValueSlider>("rotationSlider")->exactValue(), 45.0);
        QCOMPARE(control<NumberField>("rotationField")->value(), 45.0);
        QCOMPARE(control<QComboBox>("outlineThicknessBox")->currentText(), QStringLiteral("3"));
        // Ten entries are offered; storedChoicesShowAsRead() relies on 0 and 11 lying outside
        // them.
        QCOMPARE(control<QComboBox>("outlineThicknessBox")->count(), 10);
        // A disabled colour well still shows its colour.
        QVERIFY(!control<ColorButton>("textColorButton")->isEnabled());
        QCOMPARE(control<ColorButton>("textColorButton")->color(), QColor(Qt::red));
        QVERIFY(!control<QComboBox>("placementBox")->isEnabled());
        QVERIFY(!control<NumberField>("offsetHField")->isEnabled());
        QVERIFY(control<QComboBox>("picturePlacementBox")->isEnabled());
        // The note appears only when another font stands in for the stored one, as
        // substitutedFontIsNamed() shows.
        QVERIFY(control<QLabel>("fontNoteLabel")->isHidden());
    }

    // The stored PostScript name stays; a note says what draws instead.
    void substitutedFontIsNamed()
    {
        TemplateValues values = TemplateFixtures::redText();
        // A name no installed font is expected to have, so a substitute has to be used for
        // drawing.
        values.textFont = KeyedArchive::archiveFont({QStringLiteral("NoSuchFont-Bold"), 20, 16});
        open(writeRecord(QStringLiteral("A"), values));
        QCOMPARE(control<QLineEdit>("fontField")->text(), QStringLiteral("NoSuchFont-Bold"));
        QVERIFY(!control<QLabel>("fontNoteLabel")->isHidden());
        // Only a word of the note is checked, not the substitute's name, since that depends on the
        // fonts installed.
        QVERIFY(control<QLabel>("fontNoteLabel")->text().contains(QStringLiteral("use")));
    }

    // What the user did not touch is written back exactly, unknown keys too.
    void untouchedValuesSurviveASave()
    {
        // The record is built as a dictionary so that values can be put in which the controls
        // cannot show in full: colours in other colour spaces, a rotation of 45.9 that shows as
        // 45, a finely graded opacity and a key the editor does not know. Saving what the controls
        // show instead of what was loaded would change each of them.
        PlistDictionary record = TemplateFixtures::redText(QStringLiteral("Copy {DATE_LONG}")).toDictionary();
        const QByteArray cmyk = KeyedArchive::archiveColor(KeyedArchive::ColorSpace::DeviceCMYK, 0.1, 0.2, 0.3);
        const QByteArray white = KeyedArchive::archiveColor(KeyedArchive::ColorSpace::CalibratedWhite, 0.5, 0.5, 0.5);
        record.insert(textColorKey, cmyk);
        record.insert(shadowColorKey, white);
        record.insert(rotationKey, 45.9);
        record.insert(transparencyKey, 0.7531);
        record.insert(offsetHKey, 12.345);
        record.insert(QStringLiteral("a newer key"), QStringLiteral("kept"));
        open(writeDictionary(QStringLiteral("A"), record));

        // Two clicks bring the shadow back to where it was but go through the save path each time.
        // What is read afterwards has therefore been written by the editor and is not just the
        // test's own file.
        control<QCheckBox>("shadowBox")->click();
        control<QCheckBox>("shadowBox")->click();
        const PlistDictionary saved = stored();
        QCOMPARE(saved.value(textKey).toString(), QStringLiteral("Copy {DATE_LONG}"));
        QCOMPARE(saved.value(textColorKey).toByteArray(), cmyk);
        QCOMPARE(saved.value(shadowColorKey).toByteArray(), white);
        QCOMPARE(saved.value(rotationKey).toDouble(), 45.9);
        QCOMPARE(saved.value(transparencyKey).toDouble(), 0.7531);
        QCOMPARE(saved.value(offsetHKey).toDouble(), 12.345);
        QCOMPARE(saved.value(QStringLiteral("a newer key")).toString(), QStringLiteral("kept"));
        QCOMPARE(saved.value(addShadowKey).toBool(), false);
        // A record saved by the editor has to hold the full set of canonical keys. The macro with
        // a message names the missing key, which a plain check inside a loop would not.
        for (const QString &key : canonicalKeys())
            QVERIFY2(saved.contains(key), qPrintable(key));
    }

    // Typing writes nothing until the editing ends; a step continues from
    // the value kept.
    void typedOffsetThenStep()
    {
        const QString path = writeRecord(QStringLiteral("A"), TemplateFixtures::redText());
        open(path);
        // Focus and the Tab key act as they do for a user only in an active window; without this
        // wait the Tab below might not end the editing.
        QVERIFY(QTest::qWaitForWindowActive(m_editor->window()));
        auto *field = control<NumberField>("offsetHField");
        field->setFocus();
        const QByteArray before = fileBytes(path);
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("12.7"));
        // The typed text is in the field by now but the editing has not ended, so the file has to
        // be the same byte for byte.
        QCOMPARE(fileBytes(path), before);
        QTest::keyClick(field, Qt::Key_Tab);
        // The fraction is cut when the editing ends, so 12.7 is kept and stored as 12.
        QCOMPARE(stored().value(offsetHKey), QVariant(qlonglong(12)));
        // The step starts from the kept 12 and gives 13. Had the field held on to what was typed,
        // it would start from 12.7.
        field->stepBy(1);
        QCOMPARE(field->value(), 13.0);
        QCOMPARE(stored().value(offsetHKey).toDouble(), 13.0);
    }

    // Choosing a placement, even the chosen one, resets its offsets.
    void placementResetsItsOffsets_data()
    {
        QTest::addColumn<QString>("popUp");
        QTest::addColumn<QString>("horizontal");
        QTest::addColumn<QString>("vertical");
        QTest::addColumn<QString>("key");
        QTest::newRow("text") << "placementBox"
                              << "offsetHField"
                              << "offsetVField" << locationKey;
        QTest::newRow("picture") << "picturePlacementBox"
                                 << "pictureOffsetHField"
                                 << "pictureOffsetVField" << pictureLocationKey;
    }

    // Runs once for the text and once for the picture. Both placements and all four offsets start
    // out set, so the test can tell a reset of the right pair from a reset of everything.
    void placementResetsItsOffsets()
    {
        QFETCH(QString, popUp);
        QFETCH(QString, horizontal);
        QFETCH(QString, vertical);
        QFETCH(QString, key);
        TemplateValues values = TemplateFixtures::redText();
        values.location = qlonglong(14);
        values.pictureLocation = qlonglong(14);
        // Goes through pointers to the four members, so the assignment changes the values
        // themselves and not copies of them.
        for (QVariant *offset : {&values.offsetH, &values.offsetV, &values.pictureOffsetH, &values.pictureOffsetV})
            *offset = 7.5;
        open(writeRecord(QStringLiteral("A"), values));
        auto *box = control<QComboBox>(qPrintable(popUp));
        QCOMPARE(box->currentText(), QStringLiteral("Bottom Left"));
        // activated is emitted by hand with the index already selected, which is what a user does
        // by picking the same item again. Setting the current index would do nothing here, because
        // it does not change.
        Q_EMIT box->activated(box->currentIndex());
        QCOMPARE(control<NumberField>(qPrintable(horizontal))->value(), 0.0);
        QCOMPARE(control<NumberField>(qPrintable(vertical))->value(), 0.0);
        const PlistDictionary saved = stored();
        QCOMPARE(saved.value(key).toInt(), 14);
        // The key tells which row is running and so which pair of offsets has to be 0 and which
        // has to have kept 7.5. The placement itself stays 14 in both rows.
        const bool text = key == locationKey;
        QCOMPARE(saved.value(text ? offsetHKey : pictureOffsetHKey).toDouble(), 0.0);
        QCOMPARE(saved.value(text ? offsetVKey : pictureOffsetVKey).toDouble(), 0.0);
        // The other placement keeps its offsets.
        QCOMPARE(saved.value(text ? pictureOffsetHKey : offsetHKey).toDouble(), 7.5);
    }

    void enablingRules_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("follow");
        QTest::addColumn<bool>("inverted");
        // Each row names a check box, the key it writes and the controls that depend on it. The
        // last column is true where ticking the box disables those controls: for the cover page,
        // whose text placement and offsets are then not the user's to set.
        QTest::newRow("shadow") << "shadowBox" << addShadowKey
                                << QStringList{"shadowHField", "shadowVField", "shadowBlurField", "shadowColorButton"}
                                << false;
        QTest::newRow("fill") << "fillBox" << fillTextKey << QStringList{"textColorButton"} << false;
        QTest::newRow("edge") << "outlineBox" << drawEdgeKey << QStringList{"outlineColorButton", "outlineThicknessBox"}
                              << false;
        QTest::newRow("cover") << "coverPageBox" << coverPageKey
                               << QStringList{"placementBox", "offsetHField", "offsetVField"} << true;
    }

    void enablingRules()
    {
        QFETCH(QString, box);
        QFETCH(QString, key);
        QFETCH(QStringList, follow);
        QFETCH(bool, inverted);
        TemplateValues values = TemplateFixtures::redText();
        // All four switches start off, so the first click in the loop turns the box on and the
        // second turns it off, in step with the values the loop runs through.
        values.addShadow = false;
        values.fillText = false;
        values.drawEdge = false;
        values.coverPage = false;
        open(writeRecord(QStringLiteral("A"), values));
        auto *check = control<QCheckBox>(qPrintable(box));
        for (const bool on : {true, false}) {
            check->click();
            QCOMPARE(stored().value(key).toBool(), on);
            // A follower is enabled when the box's state differs from the inverted flag. Shadow
            // ticked: true differs from false, so its fields are enabled. Cover page ticked: true
            // equals true, so its fields are disabled; unticked, false differs from true and they
            // are enabled again.
            for (const QString &name : follow)
                QVERIFY2(control<QWidget>(qPrintable(name))->isEnabled() == (on != inverted), qPrintable(name));
        }
        // No rule touches the picture.
        QVERIFY(control<QComboBox>("picturePlacementBox")->isEnabled());
    }

    // A button's text is added at the end and stored at once, with no need to end the editing of
    // the field. Pressing the same button twice adds it twice, so the button appends and does not
    // replace a date already there.
    void dateButtonsAppend()
    {
        open(writeRecord(QStringLiteral("A"), TemplateFixtures::redText(QStringLiteral("Copy "))));
        auto *medium = control<QAbstractButton>("insertDateButton");
        medium->click();
        QCOMPARE(stored().value(textKey).toString(), QStringLiteral("Copy {DATE_MEDIUM}"));
        medium->click();
        control<QAbstractButton>("insertLongDateButton")->click();
        QCOMPARE(stored().value(textKey).toString(), QStringLiteral("Copy {DATE_MEDIUM}{DATE_MEDIUM}{DATE_LONG}"));
    }

    void pagePlaceholderButtonsAppend_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("placeholder");
        // One row for each button, with the exact text it has to append.
        QTest::newRow("page") << "insertPageNumberButton"
                              << "{PAGE}";
        QTest::newRow("pages") << "insertPageCountButton"
                               << "{PAGES}";
        QTest::newRow("file name") << "insertFileNameButton"
                                   << "{FILENAME}";
        QTest::newRow("bates number") << "insertBatesNumberButton"
                                      << "{BATES}";
    }

    // Stored as typed, like the dates.
    void pagePlaceholderButtonsAppend()
    {
        QFETCH(QString, button);
        QFETCH(QString, placeholder);
        open(writeRecord(QStringLiteral("A"), TemplateFixtures::redText(QStringLiteral("Copy "))));
        control<QAbstractButton>(qPrintable(button))->click();
        // The same raw text is expected in three places: the saved file, the field, and the
        // decoded form of the shared values. Expanding the placeholder too early in any of them
        // would show here.
        QCOMPARE(stored().value(textKey).toString(), "Copy " + placeholder);
        QCOMPARE(control<QLineEdit>("textField")->text(), "Copy " + placeholder);
        QCOMPARE(DecodedTemplate(m_current.values()).text().text, "Copy " + placeholder);
    }

    // A record without the layer keys shows their defaults and keeps lacking
    // them through other edits; each is written once the user sets it.
    void layerChoicesWrittenWhenSet()
    {
        const QString path = writeRecord(QStringLiteral("A"), TemplateFixtures::redText());
        // Makes sure the starting record really lacks the key. If the fixture wrote it, the checks
        // below would say nothing about defaults.
        QVERIFY(!PropertyList::readDictionary(path).contains(behindContentKey));
        open(path);
        auto *behind = control<QCheckBox>("behindContentBox");
        auto *layer = control<QComboBox>("layerUsageBox");
        QVERIFY(!behind->isChecked());
        QCOMPARE(layer->currentData().toInt(), 0);

        // An edit that has nothing to do with the layer still writes the whole record, which is
        // when defaults could slip into the file by mistake.
        control<QCheckBox>("fillBox")->click();
        QVERIFY(!stored().contains(behindContentKey));
        QVERIFY(!stored().contains(layerUsageKey));
        QVERIFY(!stored().contains(watermarkLayerKey));

        // Fixed by default: the layer's usage applies once it is removable.
        auto *removable = control<QCheckBox>("removableBox");
        QVERIFY(!removable->isChecked());
        QVERIFY(!layer->isEnabled());
        // Ticking this box writes its own key and enables the usage box, but the usage key has to
        // stay out of the file until the user picks a usage.
        removable->click();
        QCOMPARE(stored().value(watermarkLayerKey), QVariant(true));
        QVERIFY(layer->isEnabled());
        QVERIFY(DecodedTemplate(m_current.values()).isRemovable());

        behind->click();
        QCOMPARE(stored().value(behindContentKey), QVariant(true));
        QVERIFY(!stored().contains(layerUsageKey));
        // Choosing an item from code does not emit activated, the signal a user's choice gives, so
        // it is emitted separately. The item is found by the value it carries, which keeps the
        // test independent of the order of the list.
        layer->setCurrentIndex(layer->findData(int(LayerUsage::PrintOnly)));
        Q_EMIT layer->activated(layer->currentIndex());
        QCOMPARE(stored().value(layerUsageKey).toInt(), int(LayerUsage::PrintOnly));
        QVERIFY(DecodedTemplate(m_current.values()).behindContent());

        // This is the test's own helper, so a new editor reads the file from disk. The boxes below
        // can only have their state from the record and not from the earlier clicks.
        open(path);
        QVERIFY(control<QCheckBox>("behindContentBox")->isChecked());
        QVERIFY(control<QCheckBox>("removableBox")->isChecked());
        QCOMPARE(control<QComboBox>("layerUsageBox")->currentData().toInt(), int(LayerUsage::PrintOnly));
    }

    // A size that is no number, at most 0 or beyond 1000 points keeps the font.
    void fontSizes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("size");
        // The second column is the size expected in the record afterwards. The fixture's font has
        // 30 points, so 30 in a row means that the typed size was refused.
        QTest::newRow("20") << "20" << 20.0;
        QTest::newRow("fraction") << "20.5" << 20.5;
        QTest::newRow("0") << "0" << 30.0;
        QTest::newRow("-3") << "-3" << 30.0;
        QTest::newRow("abc") << "abc" << 30.0;
        QTest::newRow("1e9") << "1e9" << 30.0;
    }

    // Changes name and size together and then checks that they are taken or refused as one. A
    // row's expected size doubles as the sign of refusal, so a row that expects 30 as an accepted
    // size would be misread.
    void fontSizes()
    {
        QFETCH(QString, typed);
        QFETCH(double, size);
        const QString path = writeRecord(QStringLiteral("A"), TemplateFixtures::redText());
        open(path);
        // Taken before either field is touched, so a refused size can be shown to have left the
        // file alone, with the new name still unsaved.
        const QByteArray before = fileBytes(path);
        // The name typed alone changes nothing; with the size it names the font.
        typeAndReturn(control<QLineEdit>("fontField"), QStringLiteral("DejaVuSerif"));
        QCOMPARE(fileBytes(path), before);
        typeAndReturn(control<QLineEdit>("fontSizeField"), typed);
        const bool accepted = size != 30.0;
        QCOMPARE(fontSize(stored().value(textFontKey)), size);
        // A refused size keeps the old font as a whole. DejaVuSerif is already in the name field,
        // but the record still has to say DejaVuSans.
        QCOMPARE(fontName(stored().value(textFontKey)),
                 accepted ? QStringLiteral("DejaVuSerif") : QStringLiteral("DejaVuSans"));
        // After a refusal the size field goes back to the stored 30 and the warning line is shown,
        // so the user is not left looking at a value that was not kept.
        if (!accepted) {
            QCOMPARE(fileBytes(path), before);
            QCOMPARE(control<QLineEdit>("fontSizeField")->text(), QStringLiteral("30"));
            QVERIFY(!control<QLabel>("saveWarningLabel")->isHidden());
        }
    }

    // The chooser's face is stored by its PostScript name, its size exact;
    // the field shows the size rounded, a later load drops the fraction.
    void fontChooser()
    {
        const QString path = writeRecord(QStringLiteral("A"), TemplateFixtures::redText());
        open(path);
        // The chooser works with a family name and a style, while the record stores a PostScript
        // name. "DejaVu Serif" in bold therefore has to come out as "DejaVuSerif-Bold".
        QFont chosen(QStringLiteral("DejaVu Serif"));
        chosen.setBold(true);
        chosen.setPointSizeF(12.6);
        FontDialog::setNextFont(chosen);
        control<QAbstractButton>("chooseFontButton")->click();
        QCOMPARE(fontName(stored().value(textFontKey)), QStringLiteral("DejaVuSerif-Bold"));
        QCOMPARE(fontSize(stored().value(textFontKey)), 12.6);
        // The same 12.6 shows as 13 straight after choosing, where it is rounded, and as 12 after
        // the record is opened again, where the fraction is cut. The file holds 12.6 throughout.
        QCOMPARE(control<QLineEdit>("fontSizeField")->text(), QStringLiteral("13"));
        QVERIFY(m_editor->open(path));
        QCOMPARE(control<QLineEdit>("fontSizeField")->text(), QStringLiteral("12"));

        const QByteArray before = fileBytes(path);
        // No font stands for a cancelled chooser, which must not write anything.
        FontDialog::setNextFont(std::nullopt);
        control<QAbstractButton>("chooseFontButton")->click();
        QCOMPARE(fileBytes(path), before);
    }

    // What the job could not draw is refused: the record keeps its picture
    // and size, and the warning line says why.
    void pictureChooser_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("warning");
        // Width and height are those expected afterwards. The record starts with 10 by 20, so the
        // refused and cancelled rows expect these again, while the good picture brings its own 640
        // by 480. The warning column may hold just a part of the message.
        QTest::newRow("picture") << "photo.png" << true << 640 << 480 << QString();
        QTest::newRow("no picture")
            << "notes.png" << false << 10 << 20
            << "The picture was not changed: \"notes.png\" cannot be read: it is not a picture.";
        QTest::newRow("truncated png") << "cut.png" << false << 10 << 20 << "\"cut.png\" cannot be read: its picture";
        QTest::newRow("truncated jpeg") << "cut.jpg" << false << 10 << 20
                                        << "\"cut.jpg\" cannot be read: the file ends before its picture does.";
        // An empty file name stands for a cancelled chooser: nothing changes and nothing is said,
        // which sets it apart from a refused picture.
        QTest::newRow("cancel") << QString() << false << 10 << 20 << QString();
    }

    // All the files are written for each row and the row picks one of them. The old picture and
    // its size are the state that a refusal has to keep in the file and in the controls alike.
    void pictureChooser()
    {
        QFETCH(QString, file);
        QFETCH(bool, written);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, warning);
        TemplateFixtures::writePicture(m_folder.filePath(QStringLiteral("photo.png")), Qt::blue, QSize(640, 480));
        // The file is called .png but holds plain text, so it can only be recognised by its
        // content.
        QFile notes(m_folder.filePath(QStringLiteral("notes.png")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("no picture");
        notes.close();
        TemplateFixtures::writeTruncatedPicture(m_folder.filePath(QStringLiteral("cut.png")), "PNG");
        TemplateFixtures::writeTruncatedPicture(m_folder.filePath(QStringLiteral("cut.jpg")), "JPG");
        const QString old = TemplateFixtures::writePicture(m_folder.filePath(QStringLiteral("old.png")), Qt::red);
        const QString path = writeRecord(QStringLiteral("A"), TemplateFixtures::pictureOnly(old, 12, 10, 20));
        open(path);
        const QByteArray before = fileBytes(path);
        // An empty list is the answer of a cancelled dialog. It has to be set before the click,
        // since the click asks for the file name.
        FileDialog::setNextFileNames(file.isEmpty() ? QStringList() : QStringList{m_folder.filePath(file)});
        control<QAbstractButton>("choosePictureButton")->click();
        auto *line = control<QLabel>("saveWarningLabel");
        // A row without a warning expects the line hidden. The next check holds for such a row in
        // any case, because every string contains the empty one, so this is the check that counts
        // there.
        QCOMPARE(line->isHidden(), warning.isEmpty());
        QVERIFY2(line->text().contains(warning), qPrintable(line->text()));
        QCOMPARE(control<QLineEdit>("picturePathField")->text(), written ? m_folder.filePath(file) : old);
        QCOMPARE(control<NumberField>("pictureWidthField")->value(), double(width));
        QCOMPARE(control<NumberField>("pictureHeightField")->value(), double(height));
        // For a refused or cancelled choice the unchanged bytes cover all keys at once, so the
        // single keys need checking only when a picture was taken.
        if (!written) {
            QCOMPARE(fileBytes(path), before);
            return;
        }
        const PlistDictionary saved = stored();
        QCOMPARE(saved.value(picturePathKey).toString(), m_folder.filePath(file));
        QCOMPARE(saved.value(pictureWidthKey).toInt(), width);
        QCOMPARE(saved.value(pictureHeightKey).toInt(), height);
    }

    // A picture is at least 1 by 1: a side typed as 0 or below keeps the
    // one stored.
    void pictureSizeAtLeastOne_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("height");
        // A typed 0 is refused and the stored 20 stays. The row with -50 expects 50: the digits
        // are taken, the sign is not. The last row is the smallest side allowed.
        QTest::newRow("0") << "0" << 20;
        QTest::newRow("-50") << "-50" << 50;
        QTest::newRow("1") << "1" << 1;
    }

    // Starts from a height of 20 and types over it. The result is checked in the file and in the
    // field, since a field that showed the refused number would mislead.
    void pictureSizeAtLeastOne()
    {
        QFETCH(QString, typed);
        QFETCH(int, height);
        const QString old = TemplateFixtures::writePicture(m_folder.filePath(QStringLiteral("old.png")), Qt::red);
        open(writeRecord(QStringLiteral("A"), TemplateFixtures::pictureOnly(old, 12, 10, 20)));
        auto *field = control<NumberField>("pictureHeightField");
        typeAndReturn(field, typed);
        // Leaving the field ends the editing a second time, after Return has done so once. That
        // must not bring the refused number back.
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(stored().value(pictureHeightKey).toInt(), height);
        QCOMPARE(field->value(), double(height));
        QVERIFY(stored().value(pictureHeightKey).toInt() >= 1);
    }

    // A stored picture that cannot be drawn is named under the page, with
    // why, in place of a page that silently lacks it.
    void previewSaysWhyThePictureIsMissing()
    {
        // The picture's size is given as 200 by 100 in the record, so only its broken data keeps
        // it from being drawn.
        const QString cut =
            TemplateFixtures::writeTruncatedPicture(m_folder.filePath(QStringLiteral("cut.jpg")), "JPG");
        open(writeRecord(QStringLiteral("A"), TemplateFixtures::pictureOnly(cut, 12, 200, 100)));
        auto *view = control<WatermarkView>("preview");
        // The grab after this paints the view at its new size, so the note and the two rectangles
        // below are read after a paint with that size and not before one.
        view->resize(420, 544);
        (void)view->grab();
        QCOMPARE(view->note(), QStringLiteral("The picture cannot be drawn: \"cut.jpg\" cannot be read: the file "
                                              "ends before its picture does."));
        QVERIFY(!view->noteRect().isNull());
        // The note has to lie wholly below the page, so it cannot cover the drawing or be taken
        // for a part of it.
        QVERIFY(view->noteRect().top() > view->pageRect().bottom());
    }

    // The clear button and an emptied path take the size with them; a path
    // typed by hand keeps it.
    void picturePathEdits()
    {
        const QString old = TemplateFixtures::writePicture(m_folder.filePath(QStringLiteral("old.png")), Qt::red);
        open(writeRecord(QStringLiteral("A"), TemplateFixtures::pictureOnly(old, 12, 10, 20)));
        auto *field = control<QLineEdit>("picturePathField");
        // No picture is expected under this path, so there is no natural size to take over and the
        // stored width of 10 stays. typedPicturePath() covers a path that does name one.
        typeAndReturn(field, QStringLiteral("/elsewhere/picture.png"));
        QCOMPARE(stored().value(picturePathKey).toString(), QStringLiteral("/elsewhere/picture.png"));
        QCOMPARE(stored().value(pictureWidthKey).toInt(), 10);

        // Qt gives the clear button's action no public accessor, so it is found by the object name
        // QLineEdit uses internally. The check below stops the test if a Qt release names it
        // otherwise.
        auto *clear = field->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"));
        QVERIFY(clear);
        // Clearing is stored at once, without Return. The size goes to 0 by 0 with the path,
        // although a typed side cannot go below 1: a zero size belongs to having no picture.
        clear->trigger();
        QCOMPARE(stored().value(picturePathKey).toString(), QString());
        QCOMPARE(stored().value(pictureWidthKey).toInt(), 0);
        QCOMPARE(stored().value(pictureHeightKey).toInt(), 0);
        QCOMPARE(control<NumberField>("pictureHeightField")->value(), 0.0);
    }

    // A path typed by hand gets the picture's natural size when it names a
    // picture; one that does not keeps the size, and the field says at once,
    // also to a screen reader, that the template cannot be stamped.
    void typedPicturePath_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // The photo is 64 by 48 and the record starts with 10 by 20, so the size columns show
        // whether the natural size was taken or the old one kept.
        QTest::newRow("picture") << "photo.png" << true << 64 << 48;
        QTest::newRow("missing") << "gone.png" << false << 10 << 20;
        QTest::newRow("not a picture") << "notes.png" << false << 10 << 20;
    }

    // Follows one path through typing, opening the record anew and clearing the field. A path that
    // cannot be read is still stored as typed; what the editor adds is the note beside it.
    void typedPicturePath()
    {
        QFETCH(QString, typed);
        QFETCH(bool, readable);
        QFETCH(int, width);
        QFETCH(int, height);
        TemplateFixtures::writePicture(m_folder.filePath(QStringLiteral("photo.png")), Qt::blue, QSize(64, 48));
        QFile notes(m_folder.filePath(QStringLiteral("notes.png")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("no picture");
        notes.close();
        const QString old = TemplateFixtures::writePicture(m_folder.filePath(QStringLiteral("old.png")), Qt::red);
        open(writeRecord(QStringLiteral("A"), TemplateFixtures::pictureOnly(old, 12, 10, 20)));
        auto *field = control<QLineEdit>("picturePathField");
        auto *note = control<QLabel>("pictureNoteLabel");
        // The first picture is readable, so a note seen later comes from the path typed by this
        // test.
        QVERIFY(note->isHidden());

        const QString path = m_folder.filePath(typed);
        typeAndReturn(field, path);
        // The expected message is empty for a readable picture, so the same comparisons also show
        // that no old text stays behind in the label or in the field's description.
        const QString message = readable ? QString() : QStringLiteral("the picture %1 cannot be read").arg(path);
        QCOMPARE(note->isHidden(), readable);
        QCOMPARE(note->text(), message);
        QCOMPARE(field->accessibleDescription(), message);
        // Asks Qt's accessibility layer, where a screen reader gets its text, and not just the
        // widget's property. It is done only when there is a message to find.
        if (!readable)
            QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description), message);
        QCOMPARE(stored().value(picturePathKey).toString(), path);
        QCOMPARE(stored().value(pictureWidthKey).toInt(), width);
        QCOMPARE(stored().value(pictureHeightKey).toInt(), height);
        QCOMPARE(control<NumberField>("pictureWidthField")->value(), double(width));
        QCOMPARE(control<NumberField>("pictureHeightField")->value(), double(height));

        // A record that names it, written elsewhere, says so when it is opened.
        const QString record = m_editor->recordPath();
        open(record);
        QCOMPARE(control<QLabel>("pictureNoteLabel")->isHidden(), readable);
        // An empty path is no picture, and nothing to say.
        control<QLineEdit>("picturePathField")
            ->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"))
            ->trigger();
        QVERIFY(control<QLabel>("pictureNoteLabel")->isHidden());
    }

    // The preview draws the record as saved.
    void previewFollowsTheRecord()
    {
        // Six wide capitals at a large size give solid areas of colour, enough for the pixel
        // counts below to be clear of chance.
        TemplateValues values = TemplateFixtures::redText(QStringLiteral("MMMMMM"), 12, 80);
        open(writeRecord(QStringLiteral("A"), values));
        auto *view = control<WatermarkView>("preview");
        view->resize(306, 396);
        // The first picture is taken before the colour changes; view and size stay the same, so
        // the two pictures differ only through the edit.
        const QImage before = view->grab().toImage();
        // The colour is set as the dialog's answer before the click on the well that asks for it.
        ColorDialog::setNextColor(QColor(Qt::blue));
        control<ColorButton>("textColorButton")->click();
        // The stored colour is decoded first. If the preview check fails after this one has
        // passed, the fault lies in the drawing and not in the saving.
        const Result<KeyedArchive::Color> color =
            KeyedArchive::unarchiveColor(stored().value(textColorKey).toByteArray());
        QVERIFY(color);
        QCOMPARE(color->blue, 1.0);
        const QImage after = view->grab().toImage();
        // Checked both ways round: enough red and no blue before, no red and enough blue after.
        // The zero counts show that the old text is gone and not merely painted over in part.
        QCOMPARE(strongPixels(before, view->pageRect(), Qt::red) > 500, true);
        QCOMPARE(strongPixels(before, view->pageRect(), Qt::blue), 0);
        QCOMPARE(strongPixels(after, view->pageRect(), Qt::red), 0);
        QCOMPARE(strongPixels(after, view->pageRect(), Qt::blue) > 500, true);
    }

    // Behind the page content the sample page lies over the watermark, as a
    // page's content does in the output: its grey lines show on a red
    // picture that covers the whole page. In front, the picture hides them.
    void previewDrawsBehindTheContent_data()
    {
        QTest::addColumn<bool>("behind");
        QTest::newRow("in front") << false;
        QTest::newRow("behind") << true;
    }

    // Draws the same record with the picture in front of and behind the page content. The count of
    // darkened pixels tells the two apart, while the amount of red shows in both cases that the
    // picture is there at all.
    void previewDrawsBehindTheContent()
    {
        QFETCH(bool, behind);
        const QString red = TemplateFixtures::writePicture(m_folder.filePath(QStringLiteral("red.png")), Qt::red);
        // The picture is given the size of the whole page, so each content line lies on red and no
        // bare page shows between.
        TemplateValues values = TemplateFixtures::pictureOnly(red, 12, 612, 792);
        values.behindContent = behind;
        open(writeRecord(QStringLiteral("A"), values));
        auto *view = control<WatermarkView>("preview");
        view->resize(628, 808);
        const QImage shown = view->grab().toImage();
        // Two pixels are left out on each side, so that the edge of the page, where colours mix,
        // does not enter the counts.
        const QRect page = view->pageRect().adjusted(2, 2, -2, -2);
        int lines = 0;
        for (int y = page.top(); y <= page.bottom(); ++y)
            for (int x = page.left(); x <= page.right(); ++x) {
                const QColor seen = shown.pixelColor(x, y);
                // A content line over the red picture darkens the red and adds hardly any green or
                // blue. A pixel of 200, 0, 0 counts as such; pure red does not, and neither does a
                // plain grey of 200, 200, 200, whose green is too high. The comparison gives 0 or
                // 1, which is added up.
                lines += seen.red() < 240 && seen.green() < 20 && seen.blue() < 20;
            }
        // Some hundreds of darkened pixels have to be there when the picture is behind, and at
        // most 500 when it is in front; the comparison is set against the row's flag.
        QCOMPARE(lines > 500, behind);
        QCOMPARE(strongPixels(shown, page, Qt::red) > page.width() * page.height() / 2, true);
    }

    // The note of a watermark printed only or shown on screen only is
    // written under the page, which keeps clear of it.
    void previewNotesTheLayerUsage_data() { TemplateFixtures::addLayerNoteRows(); }

    void previewNotesTheLayerUsage()
    {
        // The rows come from the shared fixtures and carry a whole set of values together with the
        // note it should give, which is empty for a watermark without a restriction.
        QFETCH(TemplateValues, values);
        QFETCH(QString, note);
        open(writeRecord(QStringLiteral("A"), values));
        auto *view = control<WatermarkView>("preview");
        view->resize(420, 544);
        const QImage shown = view->grab().toImage();
        QCOMPARE(view->layerNote(), note);
        const QRect written = view->noteRect();
        // Without a note there is no rectangle for one either, and nothing left to measure, so
        // such a row ends below.
        QCOMPARE(written.isNull(), note.isEmpty());
        if (note.isEmpty())
            return;
        // The rectangle starts more than two pixels below the page, so the note keeps clear of the
        // page's edge too.
        QVERIFY(written.top() > view->pageRect().bottom() + 2);
        // The view's surroundings are taken to be in the palette's Mid colour. Pixels darker than
        // that by more than 60 levels of grey count as ink, which shows that the text was really
        // painted and not just that a rectangle was reserved.
        const int background = qGray(view->palette().color(QPalette::Mid).rgb());
        int inked = 0;
        for (int y = written.top(); y <= written.bottom(); ++y)
            for (int x = written.left(); x <= written.right(); ++x)
                inked += qGray(shown.pixel(x, y)) < background - 60;
        // The count is given as the message, so a failure shows how close it came.
        QVERIFY2(inked > 100, qPrintable(QString::number(inked)));
    }

    // Scrolling past a control changes nothing: the wheel goes on to the
    // parent. With focus, the control takes it.
    void wheelActsOnlyWithFocus_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        // Pairs a control with the key its change is stored under. The rows mix combo boxes,
        // number fields and sliders, since each of these reacts to the wheel in its own way.
        QTest::newRow("placement") << "placementBox" << locationKey;
        QTest::newRow("picture placement") << "picturePlacementBox" << pictureLocationKey;
        QTest::newRow("thickness") << "outlineThicknessBox" << edgeThicknessKey;
        QTest::newRow("offset") << "offsetHField" << offsetHKey;
        QTest::newRow("angle") << "rotationField" << rotationKey;
        QTest::newRow("width") << "pictureWidthField" << pictureWidthKey;
        QTest::newRow("rotation") << "rotationSlider" << rotationKey;
        QTest::newRow("picture opacity") << "pictureOpacitySlider" << pictureTransparencyKey;
    }

    // Turns the wheel over the same control twice, first with the focus elsewhere and then with
    // the focus on it. The first half has to leave the file, the focus and the history alone.
    void wheelActsOnlyWithFocus()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        TemplateValues values = TemplateFixtures::redText();
        // These values give each control room to act: the edge has to be drawn for its thickness
        // box to be enabled, and the numbers lie inside their ranges, so one notch down can change
        // them.
        values.drawEdge = true;
        values.edgeThickness = qlonglong(3);
        values.rotation = 90.0;
        values.pictureTransparency = 0.5;
        values.pictureWidth = qlonglong(100);
        const QString path = writeRecord(QStringLiteral("A"), values);
        open(path);
        QVERIFY(QTest::qWaitForWindowActive(m_editor->window()));
        auto *widget = control<QWidget>(qPrintable(name));
        // The focus goes to a widget outside the test's rows, because the window might otherwise
        // have given it to the control in question when it was shown.
        control<QWidget>("tabs")->setFocus();
        const QByteArray before = fileBytes(path);
        const bool taken = turnWheel(widget);
        QCOMPARE(fileBytes(path), before);
        QVERIFY(!taken);
        // A wheel turn must not bring the focus with it either, or the next notch would start to
        // change the value.
        QVERIFY(!widget->hasFocus());
        QVERIFY(!action("undoAction")->isEnabled());

        widget->setFocus();
        QVERIFY(turnWheel(widget));
        // The old value is parsed from the bytes saved earlier, as the file on disk has changed by
        // now.
        QVERIFY(stored().value(key) != PropertyList::fromData(before).value<PlistDictionary>().value(key));
    }

    // Each change is one step back, written as the record was before it;
    // the step's name is the control's.
    void undoAndRedoEachChange_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("shows");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QString>("undoText");
        // The control that is changed is not always the one watched. Choosing a placement shows in
        // the horizontal offset, choosing a picture in its width, and a typed angle in the slider
        // beside the field. That way the rows also cover controls which follow another.
        QTest::newRow("check box") << "shadowBox"
                                   << "shadowBox" << QByteArray("checked") << "Undo Change Shadow";
        QTest::newRow("text") << "textField"
                              << "textField" << QByteArray("text") << "Undo Change Text";
        QTest::newRow("placement") << "placementBox"
                                   << "offsetHField" << QByteArray("value") << "Undo Choose Placement";
        QTest::newRow("picture") << "choosePictureButton"
                                 << "pictureWidthField" << QByteArray("value") << "Undo Choose Picture";
        QTest::newRow("angle") << "rotationField"
                               << "rotationSlider" << QByteArray("value") << "Undo Change Rotation";
    }

    // Makes one change and goes back and forth over it, comparing the whole file, one shown
    // property, the shared values and the action's text at each stop.
    void undoAndRedoEachChange()
    {
        QFETCH(QString, edit);
        QFETCH(QString, shows);
        QFETCH(QByteArray, property);
        QFETCH(QString, undoText);
        TemplateValues values = TemplateFixtures::redText(QStringLiteral("Draft"));
        // The chosen placement will be the one already set, so its visible effect is the offset
        // going from 7.5 to 0.
        values.location = qlonglong(14);
        values.offsetH = 7.5;
        const QString photo =
            TemplateFixtures::writePicture(m_folder.filePath(QStringLiteral("photo.png")), Qt::blue, QSize(64, 48));
        const QString path = writeRecord(QStringLiteral("A"), values);
        open(path);
        QVERIFY(QTest::qWaitForWindowActive(m_editor->window()));
        auto *edited = control<QWidget>(qPrintable(edit));
        const QVariant shownBefore = control<QWidget>(qPrintable(shows))->property(property);
        const QByteArray before = fileBytes(path);
        // With no history yet the action carries no step name.
        QCOMPARE(action("undoAction")->text(), QStringLiteral("Undo"));

        edited->setFocus();
        // The kind of control decides how a user would change it. A check box is a button too and
        // takes the second branch, where the file name set for the dialog goes unused; init()
        // drops it before the next row.
        if (auto *box = qobject_cast<QComboBox *>(edited)) {
            Q_EMIT box->activated(box->currentIndex());
        } else if (auto *button = qobject_cast<QAbstractButton *>(edited)) {
            FileDialog::setNextFileNames({photo});
            button->click();
        } else {
            // The text 30 suits both kinds of field that get here, the plain text and the angle.
            typeAndReturn(edited, QStringLiteral("30"));
        }
        const QByteArray after = fileBytes(path);
        const QVariant shownAfter = control<QWidget>(qPrintable(shows))->property(property);
        QVERIFY(after != before);
        QVERIFY(shownAfter != shownBefore);
        QCOMPARE(action("undoAction")->text(), undoText);
        // One user action gives exactly one step, even where it changes several keys, as the
        // placement and the picture do.
        QCOMPARE(m_editor->history().count(), 1);

        pressUndo();
        // The undo has to give back the file byte for byte, not just the one value that was
        // changed.
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(control<QWidget>(qPrintable(shows))->property(property), shownBefore);
        QCOMPARE(DecodedTemplate(m_current.values()).text().text, QStringLiteral("Draft"));
        QVERIFY(!action("undoAction")->isEnabled());
        // Ending the editing of a field after the undo writes nothing back.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(fileBytes(path), before);

        // The redo comes after the Tab above, so it also shows that leaving a field did not start
        // a new change, which would have taken the redo away.
        pressRedo();
        QCOMPARE(fileBytes(path), after);
        QCOMPARE(control<QWidget>(qPrintable(shows))->property(property), shownAfter);
    }

    // Ctrl+Z in a text field is the editor's undo: what is typed and not yet
    // ended is taken, then undone, and the field's own history never brings
    // an older text back.
    void undoInATextField()
    {
        const QString path = writeRecord(QStringLiteral("A"), TemplateFixtures::redText(QStringLiteral("First")));
        open(path);
        QVERIFY(QTest::qWaitForWindowActive(m_editor->window()));
        auto *field = control<QLineEdit>("textField");
        field->setFocus();
        const QByteArray first = fileBytes(path);
        typeAndReturn(field, QStringLiteral("Second"));
        // The file after each ended edit is kept, so every undo below can be compared with an
        // exact earlier state.
        const QByteArray second = fileBytes(path);
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("Third"));
        // "Third" is still being typed here. The undo first ends that editing, which makes it a
        // step of its own, and then takes this step back, so the field shows "Second" and not
        // "First".
        pressUndo();
        QCOMPARE(field->text(), QStringLiteral("Second"));
        QCOMPARE(fileBytes(path), second);
        // Leaving the field must not store "Third" again after it was undone.
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(fileBytes(path), second);
        field->setFocus();
        pressUndo();
        QCOMPARE(field->text(), QStringLiteral("First"));
        QCOMPARE(fileBytes(path), first);
        // Nothing left to undo: the field's own undo does not run either.
        pressUndo();
        QCOMPARE(field->text(), QStringLiteral("First"));
        // Two redos lead from "First" over "Second" to "Third". The last one proves that the text
        // interrupted by the undo was kept as a step and not lost.
        pressRedo();
        pressRedo();
        QCOMPARE(stored().value(textKey).toString(), QStringLiteral("Third"));
        QCOMPARE(field->text(), QStringLiteral("Third"));
    }

    // One drag of a slider is one step, however many positions it passes;
    // the next drag is another.
    void sliderDragIsOneStep()
    {
        const QString path = writeRecord(QStringLiteral("A"), TemplateFixtures::redText());
        open(path);
        QVERIFY(QTest::qWaitForWindowActive(m_editor->window()));
        auto *slider = control<ValueSlider>("rotationSlider");
        const QByteArray before = fileBytes(path);
        // Four moves pass several values, each of which could be saved as a change of its own;
        // together they have to count as one.
        dragSlider(slider, {5, 10, 20, 30});
        // How many degrees a pixel is worth depends on the slider's width on screen, so the value
        // reached is read back and not written into the test.
        const double dragged = slider->exactValue();
        QVERIFY(dragged > 0);
        QCOMPARE(stored().value(rotationKey).toDouble(), dragged);
        QCOMPARE(control<NumberField>("rotationField")->value(), dragged);
        QCOMPARE(m_editor->history().count(), 1);
        QCOMPARE(action("undoAction")->text(), QStringLiteral("Undo Change Rotation"));

        // These distances count from the handle's new place. A release has come in between, so
        // this drag must not be joined to the first one.
        dragSlider(slider, {10, 20});
        QCOMPARE(m_editor->history().count(), 2);
        // The first undo goes back to where the first drag ended and the second to the start,
        // which shows where the line between the two steps was drawn.
        action("undoAction")->trigger();
        QCOMPARE(stored().value(rotationKey).toDouble(), dragged);
        action("undoAction")->trigger();
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(slider->exactValue(), 0.0);
        QCOMPARE(control<NumberField>("rotationField")->value(), 0.0);
    }

    // Undo and redo go through every change, both ways, with the file
    // watch let run after each step: the editor's own writes are never
    // taken for another program's, so the history stays and nothing is
    // reloaded.
    void undoAndRedoOutlastTheWatch()
    {
        const QString path = writeRecord(QStringLiteral("A"), TemplateFixtures::redText(QStringLiteral("First")));
        open(path);
        QVERIFY(QTest::qWaitForWindowActive(m_editor->window()));
        // Takes away alerts left by earlier tests, so that the check at the end speaks for this
        // test alone.
        MessageBox::takeShownAlerts();
        auto *text = control<QLineEdit>("textField");
        auto *offset = control<NumberField>("offsetHField");
        auto *shadow = control<QCheckBox>("shadowBox");
        auto *warning = control<QLabel>("saveWarningLabel");
        // What is compared after each step: the file, and three controls that between them show
        // every edit made here.
        struct State
        {
            QByteArray bytes;
            QString text;
            QString offset;
            bool shadow;
        };
        const auto now = [&] {
            return State{fileBytes(path), text->text(), offset->text(), shadow->isChecked()};
        };
        // Begins with the state before any edit, so states.at(n) is the one after n edits: four
        // edits give five states.
        QList<State> states{now()};
        // The text is changed twice with an offset in between, so the steps cannot be merged and
        // the last one is again named after the text.
        const std::function<void()> edits[] = {[&] { shadow->click(); },
                                               [&] {
                                                   text->setFocus();
                                                   typeAndReturn(text, QStringLiteral("Second"));
                                               },
                                               [&] {
                                                   offset->setFocus();
                                                   typeAndReturn(offset, QStringLiteral("25"));
                                               },
                                               [&] {
                                                   text->setFocus();
                                                   typeAndReturn(text, QStringLiteral("Third"));
                                               }};
        for (const std::function<void()> &edit : edits) {
            edit();
            // Waits before the state is recorded, so that a reload wrongly set off by the editor's
            // own write would happen now and show up in the checks.
            waitPastTheWatch();
            states.append(now());
            QCOMPARE(states.last().bytes, fileBytes(path));
        }
        QCOMPARE(m_editor->history().count(), 4);

        // The count stays at 4 throughout, since undo and redo move within the history and do not
        // shorten it; a reload would empty it. A hidden warning line shows that no reload was
        // announced.
        const auto expect = [&](const State &state) {
            QCOMPARE(fileBytes(path), state.bytes);
            QCOMPARE(text->text(), state.text);
            QCOMPARE(offset->text(), state.offset);
            QCOMPARE(shadow->isChecked(), state.shadow);
            QVERIFY2(warning->isHidden(), qPrintable(warning->text()));
            QCOMPARE(m_editor->history().count(), 4);
        };
        // Starts at the last state, 4, and after each undo expects the one before it, down to 0.
        for (qsizetype step = states.size() - 1; step > 0; --step) {
            pressUndo();
            waitPastTheWatch();
            expect(states.at(step - 1));
            // A failed check inside a lambda leaves only the lambda, so the test has to ask for
            // the failure and stop by itself. Otherwise the later steps would report errors that
            // merely follow from the first.
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(!action("undoAction")->isEnabled());
        for (qsizetype step = 1; step < states.size(); ++step) {
            pressRedo();
            waitPastTheWatch();
            expect(states.at(step));
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(!action("redoAction")->isEnabled());
        QCOMPARE(action("undoAction")->text(), QStringLiteral("Undo Change Text"));
        QVERIFY(MessageBox::takeShownAlerts().isEmpty());
    }

    // A change another program makes, after the editor's own undo, still
    // reloads the template and says so; the history no longer fits it.
    void outsideChangeAfterAnUndoIsReloaded()
    {
        const QString path = writeRecord(QStringLiteral("A"), TemplateFixtures::redText(QStringLiteral("Mine")));
        open(path);
        QVERIFY(QTest::qWaitForWindowActive(m_editor->window()));
        MessageBox::takeShownAlerts();
        // Two changes and one undo leave a step on either side, so the reload below has both an
        // undo and a redo to clear.
        control<QCheckBox>("shadowBox")->click();
        control<QCheckBox>("fillBox")->click();
        pressUndo();
        // Lets the watch deal with the editor's own writes first. The redo still being there
        // afterwards means that they were not mistaken for a foreign change, so the reload below
        // is due to the write that follows.
        waitPastTheWatch();
        QVERIFY(action("redoAction")->isEnabled());

        PlistDictionary changed = PropertyList::readDictionary(path);
        changed.insert(textKey, QStringLiteral("Theirs"));
        QVERIFY(PropertyList::writeAtomically(path, QVariant::fromValue(changed)));
        // Polls while the event loop runs, because the watch reports the change some time after
        // the write.
        QTRY_COMPARE(control<QLineEdit>("textField")->text(), QStringLiteral("Theirs"));
        QCOMPARE(control<QLabel>("saveWarningLabel")->text(),
                 QStringLiteral("The template was changed by another program; it has been reloaded."));
        QVERIFY(!action("undoAction")->isEnabled());
        QVERIFY(!action("redoAction")->isEnabled());
        // Nothing was unsaved, so the line in the window is enough and no question is asked;
        // outsideChangeWithUnsavedChangesAsks() covers the other case.
        QVERIFY(MessageBox::takeShownAlerts().isEmpty());
    }

    // Steps made without a pause (arrow keys, the wheel, a slider's keys)
    // are one change, as a run of typing is; after a pause, or an undo, the
    // next step is another, and a run back to where it began is none.
    void stepsWithoutAPauseAreOneChange_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("back");
        QTest::addColumn<QString>("undoText");
        // The second column is the key for one step and the third the key that takes it back. A 0
        // in place of the step key stands for the wheel, which turnWheel() turns down, so Up is
        // what reverses it.
        QTest::newRow("offset arrows") << "offsetHField" << int(Qt::Key_Up) << int(Qt::Key_Down)
                                       << "Undo Change Offset Across";
        QTest::newRow("offset wheel") << "offsetVField" << 0 << int(Qt::Key_Up) << "Undo Change Offset Up";
        QTest::newRow("picture width") << "pictureWidthField" << int(Qt::Key_PageUp) << int(Qt::Key_PageDown)
                                       << "Undo Change Picture Width";
        QTest::newRow("shadow blur") << "shadowBlurField" << int(Qt::Key_Up) << int(Qt::Key_Down)
                                     << "Undo Change Blur Radius";
        QTest::newRow("rotation slider") << "rotationSlider" << int(Qt::Key_Right) << int(Qt::Key_Left)
                                         << "Undo Change Rotation";
    }

    // Follows the length of the history through a run, a pause, an undo and a run that cancels
    // itself out.
    void stepsWithoutAPauseAreOneChange()
    {
        QFETCH(QString, name);
        QFETCH(int, key);
        QFETCH(int, back);
        QFETCH(QString, undoText);
        TemplateValues values = TemplateFixtures::redText();
        // The shadow has to be on for the blur field to be enabled, and the numbers below leave
        // room for steps in both directions.
        values.addShadow = true;
        values.shadowBlur = 2.0;
        values.pictureWidth = qlonglong(40);
        values.pictureHeight = qlonglong(40);
        const QString path = writeRecord(QStringLiteral("A"), values);
        open(path);
        QVERIFY(QTest::qWaitForWindowActive(m_editor->window()));
        auto *stepped = control<QWidget>(qPrintable(name));
        stepped->setFocus();
        const QByteArray before = fileBytes(path);
        // The check inside leaves only this lambda if it fails, but the failure is still recorded
        // for the test.
        const auto step = [&] {
            if (key == 0)
                QVERIFY(turnWheel(stepped));
            else
                QTest::keyClick(stepped, Qt::Key(key));
        };
        // Three steps in quick succession have to leave one entry, named after the control.
        for (int times = 0; times < 3; ++times)
            step();
        const QByteArray run = fileBytes(path);
        QVERIFY(run != before);
        QCOMPARE(m_editor->history().count(), 1);
        QCOMPARE(action("undoAction")->text(), undoText);

        // Waits longer than the pause that ends a run, with 200 ms to spare, so the next step
        // cannot be joined to the last one.
        QTest::qWait(ChangeRun::pauseMs + 200);
        step();
        QCOMPARE(m_editor->history().count(), 2);
        pressUndo();
        QCOMPARE(fileBytes(path), run);
        // The step after an undo starts a change of its own.
        step();
        // The undo left one step behind and one ahead. The new step replaces the one ahead, so the
        // count is 2 again; had it been joined to the first run, it would be 1.
        QCOMPARE(m_editor->history().count(), 2);
        pressUndo();
        pressUndo();
        QCOMPARE(fileBytes(path), before);
        QVERIFY(!action("undoAction")->isEnabled());

        // The history stands at its beginning here with two steps ahead. The new step drops both
        // and is then taken back within the same run, so the run ends where it began and leaves no
        // entry at all.
        step();
        QTest::keyClick(stepped, Qt::Key(back));
        QCOMPARE(m_editor->history().count(), 0);
    }

    // The history is the open template's: opening another, or the record
    // changing elsewhere, forgets it.
    void historyBelongsToTheRecord()
    {
        const QString a = writeRecord(QStringLiteral("A"), TemplateFixtures::redText());
        const QString b = writeRecord(QStringLiteral("B"), TemplateFixtures::redText());
        TemplateEditor &editor = open(a);
        // The history's actions are expected in the first menu. value(0) gives null for an empty
        // menu bar, which the check below reports.
        auto *menu = control<QMenuBar>("menuBar")->actions().value(0);
        QVERIFY(menu && menu->menu());
        // Comparing the whole list also fixes the order and rules out further entries.
        QCOMPARE(menu->menu()->actions(), (QList<QAction *>{action("undoAction"), action("redoAction")}));
        QCOMPARE(action("undoAction")->shortcut(), QKeySequence(QKeySequence::Undo));
        QCOMPARE(action("redoAction")->shortcut(), QKeySequence(QKeySequence::Redo));
        control<QCheckBox>("shadowBox")->click();
        QVERIFY(action("undoAction")->isEnabled());
        // Opened in the same editor, so it is the change of record that clears the history and not
        // a new editor starting with an empty one.
        QVERIFY(editor.open(b));
        QVERIFY(!action("undoAction")->isEnabled());
        // Taken after the edit to the first record. The comparison at the end shows that neither
        // the edit to the second nor forgetting the history wrote into the first.
        const QByteArray bytesA = fileBytes(a);
        control<QCheckBox>("shadowBox")->click();
        editor.forgetHistory();
        QVERIFY(!action("undoAction")->isEnabled());
        QCOMPARE(fileBytes(a), bytesA);
    }

    // The opacity labels follow their sliders while they move.
    void opacityLabelFollowsADrag_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("key");
        QTest::newRow("text") << "opacitySlider"
                              << "opacityLabel" << transparencyKey;
        QTest::newRow("picture") << "pictureOpacitySlider"
                                 << "pictureOpacityLabel" << pictureTransparencyKey;
    }

    // Drags to the left from the middle, so the value has to fall below one half whatever the
    // slider's width is.
    void opacityLabelFollowsADrag()
    {
        QFETCH(QString, slider);
        QFETCH(QString, label);
        QFETCH(QString, key);
        TemplateValues values = TemplateFixtures::redText();
        values.transparency = 0.5;
        values.pictureTransparency = 0.5;
        open(writeRecord(QStringLiteral("A"), values));
        QVERIFY(QTest::qWaitForWindowActive(m_editor->window()));
        // The local name hides the helper of the same name, so the helper is called through this.
        auto *control = this->control<ValueSlider>(qPrintable(slider));
        auto *shown = this->control<QLabel>(qPrintable(label));
        QCOMPARE(shown->text(), QStringLiteral("50 %"));
        dragSlider(control, {-10, -20});
        const double value = stored().value(key).toDouble();
        QVERIFY(value < 0.5);
        // The label shows the stored fraction as a rounded whole percentage: 0.437 would read "44
        // %".
        QCOMPARE(shown->text(), QStringLiteral("%1 %").arg(std::lround(value * 100)));
    }

    // A number is typed with the user's decimal separator; a group
    // separator is refused and the field goes back to its value.
    void numberFieldsTakeTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        // The last column is the value expected afterwards. The field starts at 7.5, so a row with
        // 7.5 is one where the typed text has to be refused.
        QTest::newRow("German comma") << "de_DE"
                                      << "12,5" << 12.5;
        QTest::newRow("German group") << "de_DE"
                                      << "1.234" << 7.5;
        QTest::newRow("C point") << "C"
                                 << "12.5" << 12.5;
        QTest::newRow("C comma") << "C"
                                 << "12,5" << 7.5;
    }

    // The shadow's horizontal offset is used because it keeps fractions; the offsets of text and
    // picture would cut 12.5 to 12 and hide whether the separator was understood.
    void numberFieldsTakeTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        // A default-constructed QLocale is a copy of the current default, kept to be put back.
        const QLocale userLocale;
        // Set before the editor is built, since the fields take their locale from the default at
        // that time. It is put back right after opening, before the first check that could leave
        // the test, so that later tests do not run in German.
        QLocale::setDefault(QLocale(locale));
        TemplateValues values = TemplateFixtures::redText();
        // Without a shadow the field would be disabled and could not be typed into.
        values.addShadow = true;
        values.shadowH = 7.5;
        const QString path = writeRecord(QStringLiteral("A"), values);
        open(path);
        QLocale::setDefault(userLocale);
        QVERIFY(QTest::qWaitForWindowActive(m_editor->window()));
        auto *field = control<NumberField>("shadowHField");
        field->setFocus();
        const QByteArray before = fileBytes(path);
        typeAndReturn(field, typed);
        QCOMPARE(field->value(), stored);
        QCOMPARE(this->stored().value(shadowHKey).toDouble(), stored);
        // A refused text must not cause a save, not even of the same value.
        if (stored == 7.5)
            QCOMPARE(fileBytes(path), before);
    }

    // An exact angle typed beside a rotation slider is the rotation, one
    // step to undo; the slider and the field stay in step.
    void angleFieldSetsTheRotation_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("slider");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("angle");
        QTest::addColumn<QString>("undoText");
        // 33.25 is cut to 33, as the rotation is kept in whole degrees; the picture's row types a
        // whole number straight away.
        QTest::newRow("text") << "rotationField"
                              << "rotationSlider" << rotationKey << "33.25" << 33.0 << "Undo Change Rotation";
        QTest::newRow("picture") << "pictureRotationField"
                                 << "pictureRotationSlider" << pictureRotationKey << "33" << 33.0
                                 << "Undo Change Picture Rotation";
    }

    // Goes both ways between a field and its slider: first the field sets the slider, then a key
    // on the slider moves the field.
    void angleFieldSetsTheRotation()
    {
        QFETCH(QString, field);
        QFETCH(QString, slider);
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(double, angle);
        QFETCH(QString, undoText);
        const QString path = writeRecord(QStringLiteral("A"), TemplateFixtures::redText());
        open(path);
        QVERIFY(QTest::qWaitForWindowActive(m_editor->window()));
        auto *angleField = control<NumberField>(qPrintable(field));
        auto *angleSlider = control<ValueSlider>(qPrintable(slider));
        QCOMPARE(angleField->suffix(), QStringLiteral("\u00B0"));
        angleField->setFocus();
        typeAndReturn(angleField, typed);
        QCOMPARE(stored().value(key).toDouble(), angle);
        // Both forms of the slider's value are checked, the exact one and the whole position, as
        // the handle could otherwise stand beside the number shown.
        QCOMPARE(angleSlider->exactValue(), angle);
        QCOMPARE(angleSlider->value(), 33);
        QCOMPARE(m_editor->history().count(), 1);
        QCOMPARE(action("undoAction")->text(), undoText);

        angleSlider->setFocus();
        // One arrow key moves the slider by one degree, from 33 to 34, and the field has to follow
        // without an edit of its own.
        QTest::keyClick(angleSlider, Qt::Key_Right);
        QCOMPARE(angleField->value(), 34.0);
        QCOMPARE(stored().value(key).toDouble(), 34.0);
    }

    // Offsets and angles are used whole, so the fields of both tabs take
    // and show whole units: a fraction typed is dropped toward zero, as the
    // output reads a stored one, and stored in the key's own kind.
    void wholeUnitsAreTypedAndStored_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        // The expected values carry a type as well as a number: offsets and the picture's rotation
        // are stored as integers, the text's rotation as a floating-point number.
        const QVariant twelve(qlonglong(12));
        QTest::newRow("offset whole") << "offsetHField" << offsetHKey << "C"
                                      << "12" << twelve << "12";
        QTest::newRow("offset fraction") << "offsetHField" << offsetHKey << "C"
                                         << "12.7" << twelve << "12";
        QTest::newRow("offset negative") << "offsetVField" << offsetVKey << "C"
                                         << "-12.7" << QVariant(qlonglong(-12)) << "-12";
        // Cutting towards zero turns -0.5 into 0, shown as a plain 0 without a sign.
        QTest::newRow("offset under one") << "offsetVField" << offsetVKey << "C"
                                          << "-0.5" << QVariant(qlonglong(0)) << "0";
        QTest::newRow("offset German comma") << "offsetHField" << offsetHKey << "de_DE"
                                             << "12,7" << twelve << "12";
        QTest::newRow("picture offset") << "pictureOffsetHField" << pictureOffsetHKey << "C"
                                        << "12.7" << twelve << "12";
        QTest::newRow("picture offset negative") << "pictureOffsetVField" << pictureOffsetVKey << "C"
                                                 << "-3.99" << QVariant(qlonglong(-3)) << "-3";
        QTest::newRow("rotation") << "rotationField" << rotationKey << "C"
                                  << "30.9" << QVariant(30.0) << "30\u00B0";
        QTest::newRow("picture rotation") << "pictureRotationField" << pictureRotationKey << "C"
                                          << "30.9" << QVariant(qlonglong(30)) << "30\u00B0";
    }

    // Types a number in the row's locale and checks its stored type, its stored value and the text
    // the field then shows.
    void wholeUnitsAreTypedAndStored()
    {
        QFETCH(QString, field);
        QFETCH(QString, key);
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        const QLocale userLocale;
        QLocale::setDefault(QLocale(locale));
        TemplateValues values = TemplateFixtures::redText();
        // The vertical offsets start at 7, so that the row ending at 0 is a real change and has to
        // be written.
        values.offsetV = qlonglong(7);
        values.pictureOffsetV = qlonglong(7);
        open(writeRecord(QStringLiteral("A"), values));
        // Put back as soon as the fields are built, so that a failed check further down cannot
        // leave the row's locale in force.
        QLocale::setDefault(userLocale);
        QVERIFY(QTest::qWaitForWindowActive(m_editor->window()));
        auto *number = control<NumberField>(qPrintable(field));
        QCOMPARE(number->decimals(), 0);
        number->setFocus();
        typeAndReturn(number, typed);
        const QVariant saved = this->stored().value(key);
        // The type is compared on its own because two QVariants holding 12 as an integer and as a
        // floating-point number count as equal, so the next line alone would not notice the wrong
        // kind.
        QCOMPARE(saved.typeId(), stored.typeId());
        QCOMPARE(saved, stored);
        QCOMPARE(number->text(), shown);
    }

    // A record another program wrote with fractions keeps them until the
    // user changes the value; it shows, and draws, the integer parts. An
    // angle beyond a turn shows as the turn it draws.
    void storedFractionsShowWhole()
    {
        PlistDictionary record = TemplateFixtures::redText().toDictionary();
        // Written as floating-point numbers with fractions on both sides of zero, to show that
        // -12.9 becomes -12 and not -13.
        record.insert(rotationKey, 30.9);
        record.insert(offsetHKey, 12.9);
        record.insert(offsetVKey, -12.9);
        record.insert(pictureOffsetHKey, 12.9);
        record.insert(pictureRotationKey, -30.9);
        const QString path = writeDictionary(QStringLiteral("A"), record);
        open(path);
        QCOMPARE(control<NumberField>("rotationField")->text(), QStringLiteral("30\u00B0"));
        QCOMPARE(control<ValueSlider>("rotationSlider")->value(), 30);
        QCOMPARE(control<NumberField>("offsetHField")->text(), QStringLiteral("12"));
        QCOMPARE(control<NumberField>("offsetVField")->text(), QStringLiteral("-12"));
        QCOMPARE(control<NumberField>("pictureOffsetHField")->text(), QStringLiteral("12"));
        // -30.9 is cut to -30 and shown as 330, the same angle counted within one full turn.
        QCOMPARE(control<NumberField>("pictureRotationField")->text(), QStringLiteral("330\u00B0"));
        QCOMPARE(control<ValueSlider>("pictureRotationSlider")->value(), 330);
        // The same numbers as the output would use them. The picture's angle stays -30 here, which
        // is the turn that the field shows as 330.
        const DecodedTemplate drawn(m_current.values());
        QCOMPARE(drawn.textPosition().offsetH, 12);
        QCOMPARE(drawn.textPosition().offsetV, -12);
        QCOMPARE(drawn.textPosition().rotation, 30);
        QCOMPARE(drawn.picture().position.offsetH, 12);
        QCOMPARE(drawn.picture().position.rotation, -30);

        // An edit elsewhere rewrites the record, yet the fractions have to survive, since the user
        // touched none of these fields.
        control<QCheckBox>("shadowBox")->click();
        QCOMPARE(stored().value(offsetHKey).toDouble(), 12.9);
        QCOMPARE(stored().value(rotationKey).toDouble(), 30.9);
        QCOMPARE(stored().value(pictureRotationKey).toDouble(), -30.9);
    }

    // A choice shows as the job reads it: a fraction by its integer part, a
    // number no item carries by the default item, or none for the thickness,
    // which has no default.
    void storedChoicesShowAsRead_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        // 2.9 is read as 2. The next two rows lie just outside the entries on either side and
        // leave the box without a choice, whereas the unknown usage and placements further down
        // fall back to a default item.
        QTest::newRow("thickness fraction") << "outlineThicknessBox" << edgeThicknessKey << QVariant(2.9) << "2";
        QTest::newRow("thickness zero") << "outlineThicknessBox" << edgeThicknessKey << QVariant(qlonglong(0)) << "";
        QTest::newRow("thickness beyond") << "outlineThicknessBox" << edgeThicknessKey << QVariant(qlonglong(11)) << "";
        QTest::newRow("layer usage unknown")
            << "layerUsageBox" << layerUsageKey << QVariant(qlonglong(7)) << "Shown on screen and printed";
        QTest::newRow("placement unknown")
            << "placementBox" << locationKey << QVariant(qlonglong(99)) << "Center Center";
        QTest::newRow("picture placement unknown")
            << "picturePlacementBox" << pictureLocationKey << QVariant(qlonglong(3)) << "Center Center";
    }

    // The odd value is put in by key after the record has been turned into a dictionary, so it
    // reaches the file with exactly the type the row gives it.
    void storedChoicesShowAsRead()
    {
        QFETCH(QString, box);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        PlistDictionary record = TemplateFixtures::redText().toDictionary();
        record.insert(key, value);
        open(writeDictionary(QStringLiteral("A"), record));
        QCOMPARE(control<QComboBox>(box.toUtf8().constData())->currentText(), shown);
        // Showing it stores nothing.
        QCOMPARE(stored().value(key), value);
    }

    // The picture's size is in PDF points.
    void pictureSizeIsInPoints()
    {
        open(writeRecord(QStringLiteral("A"), TemplateFixtures::redText()));
        QCOMPARE(control<NumberField>("pictureWidthField")->suffix(), QStringLiteral(" pt"));
        QCOMPARE(control<NumberField>("pictureHeightField")->suffix(), QStringLiteral(" pt"));
    }

    // A failed save is a warning line in the editor; the next good save clears it.
    void failedSaveIsShown()
    {
        // A folder of its own, since it is about to be deleted and the shared one is still needed
        // by the tests that follow.
        QTemporaryDir folder;
        const QString path =
            TemplateFixtures::writeRecord(folder.path(), QStringLiteral("A"), TemplateFixtures::redText());
        open(path);
        // With the folder gone a save has nowhere to write. The click comes directly after, with
        // no event loop in between, so the save fails before the file watch gets to report the
        // missing record.
        QVERIFY(QDir(folder.path()).removeRecursively());
        control<QCheckBox>("shadowBox")->click();
        auto *warning = control<QLabel>("saveWarningLabel");
        QVERIFY(!warning->isHidden());
        QVERIFY(warning->text().contains(QStringLiteral("could not be saved")));
        // Only the folder is made again, not the record. The file found at the end was therefore
        // written by the second click, from the values the editor had kept.
        QVERIFY(QDir().mkpath(folder.path()));
        control<QCheckBox>("shadowBox")->click();
        QVERIFY(warning->isHidden());
        QVERIFY(QFile::exists(path));
    }

    // A removed record is forgotten: no later change recreates it.
    void removedRecordIsNotRecreated()
    {
        const QString path = writeRecord(QStringLiteral("A"), TemplateFixtures::redText());
        TemplateEditor &editor = open(path);
        QVERIFY(QFile::remove(path));
        // The editor is told of the removal directly, in place of finding out through its file
        // watch as in deletedRecordAsks().
        editor.recordRemoved(path);
        QVERIFY(!editor.window()->isVisible());
        QVERIFY(editor.recordPath().isEmpty());
        // The window is hidden, but its controls still exist and react to a click. With no record
        // path left, the change must not reach the disk.
        control<QCheckBox>("shadowBox")->click();
        QVERIFY(!QFile::exists(path));
    }

    // Another program's change reloads the controls and says so; the next
    // edit keeps it.
    void outsideChangeIsReloaded()
    {
        const QString path = writeRecord(QStringLiteral("A"), TemplateFixtures::redText(QStringLiteral("Mine")));
        open(path);
        // Clears what earlier tests may have left, so that the empty list below means no question
        // was asked here.
        MessageBox::takeShownAlerts();
        PlistDictionary changed = PropertyList::readDictionary(path);
        changed.insert(textKey, QStringLiteral("Theirs"));
        QVERIFY(PropertyList::writeAtomically(path, QVariant::fromValue(changed)));
        QTRY_COMPARE(control<QLineEdit>("textField")->text(), QStringLiteral("Theirs"));
        QVERIFY(control<QLabel>("saveWarningLabel")->text().contains(QStringLiteral("changed by another program")));
        QVERIFY(MessageBox::takeShownAlerts().isEmpty());

        // This save starts from the reloaded values. Had the editor kept its old ones, "Mine"
        // would be back in the file.
        control<QCheckBox>("shadowBox")->click();
        QCOMPARE(stored().value(textKey).toString(), QStringLiteral("Theirs"));
        // Our own save is not taken for another program's.
        QTest::qWait(300);
        QVERIFY(control<QLabel>("saveWarningLabel")->isHidden());
        QVERIFY(MessageBox::takeShownAlerts().isEmpty());
    }

    // With a failed save pending, an outside change asks which to keep.
    void outsideChangeWithUnsavedChangesAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("text");
        // Discard gives up the editor's text for the one in the file; Save writes the editor's
        // text over it.
        QTest::newRow("keep the file's") << int(Alert::Button::Discard) << "Theirs";
        QTest::newRow("keep mine") << int(Alert::Button::Save) << "Mine";
    }
    // Brings about both halves of a conflict: a change the editor could not save, and another one
    // made to the file in the meantime.
    void outsideChangeWithUnsavedChangesAsks()
    {
        QFETCH(int, answer);
        QFETCH(QString, text);
        const QString path = writeRecord(QStringLiteral("A"), TemplateFixtures::redText(QStringLiteral("Old")));
        open(path);
        // Taking away the write permission after opening makes the next save fail, which leaves
        // "Mine" in the editor only.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        typeAndReturn(control<QLineEdit>("textField"), QStringLiteral("Mine"));
        QVERIFY(m_editor->hasUnsavedChanges());
        // The file is made writable again so that the outside change, and later the editor's own
        // save, can go through.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        PlistDictionary changed = PropertyList::readDictionary(path);
        changed.insert(textKey, QStringLiteral("Theirs"));
        MessageBox::takeShownAlerts();
        // The answer has to be in place before the event loop runs again in the wait below, since
        // that is when the editor notices the change and asks.
        MessageBox::setNextAnswer(Alert::Button(answer));
        QVERIFY(PropertyList::writeAtomically(path, QVariant::fromValue(changed)));
        QList<Alert> asked;
        // Taking the alerts empties the list, so those found on each poll are added to the ones
        // already collected. Without that, an alert taken in one round would be missing in the
        // next.
        QTRY_COMPARE((asked += MessageBox::takeShownAlerts()).size(), 1);
        QCOMPARE(control<QLineEdit>("textField")->text(), text);
        // Field and file have to agree on the text chosen, and either answer settles the matter,
        // so nothing counts as unsaved any more.
        QCOMPARE(stored().value(textKey).toString(), text);
        QVERIFY(!m_editor->hasUnsavedChanges());
    }

    // A failed save keeps the values, marks the title, and closing asks:
    // Cancel keeps the window, Try Again writes once it can, Discard reloads.
    void failedSaveSurvivesClose()
    {
        const QString path = writeRecord(QStringLiteral("A"), TemplateFixtures::redText(QStringLiteral("Old")));
        const QByteArray before = fileBytes(path);
        QWidget *window = open(path).window();
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        typeAndReturn(control<QLineEdit>("textField"), QStringLiteral("New"));
        // The star in front of the title marks unsaved changes.
        QVERIFY(window->windowTitle().startsWith(QLatin1Char('*')));
        QVERIFY(control<QLabel>("saveWarningLabel")->text().contains(QStringLiteral("could not be saved")));
        auto *tryAgain = control<QPushButton>("tryAgainButton");
        QVERIFY(tryAgain->isVisible());
        QCOMPARE(fileBytes(path), before);

        MessageBox::takeShownAlerts();
        // Set before close(), which asks its question before it returns.
        MessageBox::setNextAnswer(Alert::Button::Cancel);
        window->close();
        // A cancelled close leaves the window open with the typed text in it, and the file as it
        // was.
        QVERIFY(window->isVisible());
        const QList<Alert> asked = MessageBox::takeShownAlerts();
        QCOMPARE(asked.size(), 1);
        // The order is part of the check, as it is the order in which the buttons are offered.
        QCOMPARE(asked.first().buttons,
                 (QList<Alert::Button>{Alert::Button::Retry, Alert::Button::Discard, Alert::Button::Cancel}));
        QCOMPARE(control<QLineEdit>("textField")->text(), QStringLiteral("New"));

        // Still read-only: Try Again fails and the window stays.
        MessageBox::setNextAnswer(Alert::Button::Retry);
        window->close();
        QVERIFY(window->isVisible());
        QCOMPARE(fileBytes(path), before);

        // Once the file can be written again, the same answer that failed before saves the text
        // and lets the window close.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        MessageBox::setNextAnswer(Alert::Button::Retry);
        window->close();
        QVERIFY(!window->isVisible());
        QCOMPARE(stored().value(textKey).toString(), QStringLiteral("New"));
    }

    // The other way out of a failed save: closing with Discard gives the typed text up, and the
    // record is shown again as it is on disk.
    void discardedChangesAreForgotten()
    {
        const QString path = writeRecord(QStringLiteral("A"), TemplateFixtures::redText(QStringLiteral("Old")));
        QWidget *window = open(path).window();
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        typeAndReturn(control<QLineEdit>("textField"), QStringLiteral("New"));
        // The file is still read-only, so trying again fails as well and the change has to remain
        // pending.
        control<QPushButton>("tryAgainButton")->click();
        QVERIFY(m_editor->hasUnsavedChanges());
        MessageBox::setNextAnswer(Alert::Button::Discard);
        window->close();
        QVERIFY(!window->isVisible());
        // The window is closed, but its controls can still be read. They hold the file's text, so
        // showing the window again would not bring the discarded one back.
        QCOMPARE(control<QLineEdit>("textField")->text(), QStringLiteral("Old"));
        QVERIFY(!window->windowTitle().startsWith(QLatin1Char('*')));
    }

    // A read-only record opens read-only and is never replaced: its bytes
    // and mode stay.
    void readOnlyRecordIsNotReplaced()
    {
        const QString path = writeRecord(QStringLiteral("Read-only"), TemplateFixtures::redText());
        const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        // Set before the record is opened, unlike in the tests of failed saves, so the editor
        // knows from the start that it cannot write.
        QVERIFY(QFile::setPermissions(path, readOnly));
        const QByteArray before = fileBytes(path);
        open(path);
        QVERIFY(m_editor->isReadOnly());
        auto *shadow = control<QCheckBox>("shadowBox");
        QVERIFY(!shadow->isEnabled());
        QVERIFY(control<QPushButton>("duplicateButton")->isVisible());
        QVERIFY(control<QLabel>("saveWarningLabel")->text().contains(QStringLiteral("read-only")));
        // Both a click on the disabled box and typing into the text field are tried, since each
        // takes its own way to a save.
        QTest::mouseClick(shadow, Qt::LeftButton);
        typeAndReturn(control<QLineEdit>("textField"), QStringLiteral("Changed"));
        QCOMPARE(fileBytes(path), before);
        // QFileInfo also reports what the current user may do, in flags of their own that
        // setPermissions() was not given here. The mask leaves those out and keeps the ones for
        // owner, group and others.
        QCOMPARE(QFileInfo(path).permissions() & 0x7077, readOnly);
    }

    // A record deleted while open: the editor says so and asks; Save writes
    // it again, Close closes the window and writes nothing.
    void deletedRecordAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("written");
        // The flag stands for two results at once: whether the file exists again and whether the
        // window is still open.
        QTest::newRow("save again") << int(Alert::Button::Save) << true;
        QTest::newRow("close") << int(Alert::Button::Close) << false;
    }
    // Nothing is unsaved when the record disappears, yet the editor has to ask, because its values
    // are now the only copy.
    void deletedRecordAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, written);
        const QString path = writeRecord(QStringLiteral("A"), TemplateFixtures::redText(QStringLiteral("Kept")));
        QWidget *window = open(path).window();
        MessageBox::takeShownAlerts();
        // The answer is set before the file is removed, so it is ready whenever the watch reports
        // the loss.
        MessageBox::setNextAnswer(Alert::Button(answer));
        QVERIFY(QFile::remove(path));
        QList<Alert> asked;
        // Waits for the watch to notice and collects the alerts over all polls. Exactly one
        // question is expected.
        QTRY_COMPARE((asked += MessageBox::takeShownAlerts()).size(), 1);
        QCOMPARE(QFile::exists(path), written);
        QCOMPARE(window->isVisible(), written);
        // The rewritten file holds the text the record had before, taken from the editor's values.
        if (written)
            QCOMPARE(PropertyList::readDictionary(path).value(textKey).toString(), QStringLiteral("Kept"));
    }
};

// The test class is declared in this source file and not in a header, so the code that moc
// generates for it is included below, after the class it refers to.
BRINDLE_WIDGET_TEST_MAIN(TestEditor)
#include "tst_editor.moc"
