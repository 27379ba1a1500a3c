<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>BatchJob</name>
    <message numerus="yes">
        <source>and %n more (see the details).</source>
        <translation>
            <numerusform>und %n weitere (siehe Details).</numerusform>
            <numerusform>und %n weitere (siehe Details).</numerusform>
        </translation>
    </message>
    <message>
        <source>No file was watermarked: %1</source>
        <translation>Keine Datei wurde mit einem Wasserzeichen versehen: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be watermarked:</source>
        <translation>
            <numerusform>%n Datei konnte nicht mit einem Wasserzeichen versehen werden:</numerusform>
            <numerusform>%n Dateien konnten nicht mit einem Wasserzeichen versehen werden:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n watermarked file(s) need your attention:</source>
        <translation>
            <numerusform>%n Datei mit Wasserzeichen braucht Ihre Aufmerksamkeit:</numerusform>
            <numerusform>%n Dateien mit Wasserzeichen brauchen Ihre Aufmerksamkeit:</numerusform>
        </translation>
    </message>
    <message>
        <source>Some copies have the name of a file that was there already:</source>
        <translation>Einige Kopien tragen den Namen einer Datei, die schon vorhanden war:</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) replaced by the watermarked copy</source>
        <translation>
            <numerusform>%n Datei durch die Kopie mit Wasserzeichen ersetzt</numerusform>
            <numerusform>%n Dateien durch die Kopien mit Wasserzeichen ersetzt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) kept, the copy named with a number added</source>
        <translation>
            <numerusform>%n Datei behalten, die Kopie mit einer Nummer im Namen</numerusform>
            <numerusform>%n Dateien behalten, die Kopien mit einer Nummer im Namen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) kept, the source not watermarked</source>
        <translation>
            <numerusform>%n Datei behalten, die Quelle ohne Wasserzeichen</numerusform>
            <numerusform>%n Dateien behalten, die Quellen ohne Wasserzeichen</numerusform>
        </translation>
    </message>
    <message>
        <source>Preferences say what is done with them (When a copy of that name exists).</source>
        <translation>Was mit ihnen geschieht, legen die Einstellungen fest (Wenn eine Kopie dieses Namens existiert).</translation>
    </message>
    <message>
        <source>Stamp</source>
        <translation>Stempeln</translation>
    </message>
    <message>
        <source>No copies written: %1</source>
        <translation>Keine Kopien geschrieben: %1</translation>
    </message>
    <message>
        <source>Stopped before any copy was written</source>
        <translation>Angehalten, bevor eine Kopie geschrieben wurde</translation>
    </message>
    <message>
        <source>No copies written</source>
        <translation>Keine Kopien geschrieben</translation>
    </message>
    <message numerus="yes">
        <source>%n copies written to %1</source>
        <translation>
            <numerusform>%n Kopie nach %1 geschrieben</numerusform>
            <numerusform>%n Kopien nach %1 geschrieben</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n copies written beside their sources</source>
        <translation>
            <numerusform>%n Kopie neben ihre Quelle geschrieben</numerusform>
            <numerusform>%n Kopien neben ihre Quellen geschrieben</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n copies written to %1 folders</source>
        <translation>
            <numerusform>%n Kopie in %1 Ordner geschrieben</numerusform>
            <numerusform>%n Kopien in %1 Ordner geschrieben</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped: %1</source>
        <translation>Angehalten: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation>
            <numerusform>%n fehlgeschlagen</numerusform>
            <numerusform>%n fehlgeschlagen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n skipped</source>
        <translation>
            <numerusform>%n übersprungen</numerusform>
            <numerusform>%n übersprungen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n warnings</source>
        <translation>
            <numerusform>%n Warnung</numerusform>
            <numerusform>%n Warnungen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>BatesCounter</name>
    <message>
        <source>its pages cannot be counted for the Bates numbers: %1</source>
        <translation>ihre Seiten können für die Bates-Nummern nicht gezählt werden: %1</translation>
    </message>
</context>
<context>
    <name>BatesLog</name>
    <message>
        <source>The Bates number log %1 could not be written: %2</source>
        <translation>Das Protokoll der Bates-Nummern %1 konnte nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>ClosedFileWatch</name>
    <message>
        <source>%1 cannot be watched: %2</source>
        <translation>%1 kann nicht beobachtet werden: %2</translation>
    </message>
</context>
<context>
    <name>ColorButton</name>
    <message>
        <source>Choose Colour</source>
        <translation>Farbe wählen</translation>
    </message>
</context>
<context>
    <name>DecodedTemplate</name>
    <message>
        <source>The template has no text font.</source>
        <translation>Die Vorlage hat keine Schrift für den Text.</translation>
    </message>
    <message>
        <source>The template&apos;s text font is the text &quot;%1&quot;, not a font.</source>
        <translation>Die Schrift des Textes der Vorlage ist der Text „%1“, keine Schrift.</translation>
    </message>
    <message>
        <source>The template&apos;s text font is the number %1, not a font.</source>
        <translation>Die Schrift des Textes der Vorlage ist die Zahl %1, keine Schrift.</translation>
    </message>
    <message>
        <source>The template&apos;s text font is a %1, not a font.</source>
        <translation>Die Schrift des Textes der Vorlage ist ein %1, keine Schrift.</translation>
    </message>
    <message>
        <source>The template&apos;s text cannot be drawn without a GUI application.</source>
        <translation>Der Text der Vorlage kann ohne grafische Anwendung nicht gezeichnet werden.</translation>
    </message>
    <message>
        <source>The template&apos;s text font cannot be read: %1.</source>
        <translation>Die Schrift des Textes der Vorlage kann nicht gelesen werden: %1.</translation>
    </message>
    <message>
        <source>The template&apos;s text font size %1 is not a size above 0 and up to %2 points.</source>
        <translation>Die Schriftgröße %1 der Vorlage ist keine Größe über 0 und bis zu %2 Punkt.</translation>
    </message>
    <message>
        <source>No installed font can draw any character of the text &quot;%1&quot;.</source>
        <translation>Keine installierte Schrift kann ein Zeichen des Textes „%1“ darstellen.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is missing</source>
        <translation>&quot;%1&quot; fehlt</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is NO</source>
        <translation>&quot;%1&quot; ist NEIN</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is the text &quot;%2&quot;</source>
        <translation>&quot;%1&quot; ist der Text &quot;%2&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is data</source>
        <translation>&quot;%1&quot; sind Daten</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is an array</source>
        <translation>&quot;%1&quot; ist eine Liste</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a date</source>
        <translation>&quot;%1&quot; ist ein Datum</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is the number %2</source>
        <translation>&quot;%1&quot; ist die Zahl %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a dictionary</source>
        <translation>&quot;%1&quot; ist ein Verzeichnis</translation>
    </message>
    <message>
        <source>The template&apos;s text draws nothing: %1 and %2; one of them must be YES.</source>
        <translation>Der Text der Vorlage zeichnet nichts: %1 und %2; eines davon muss JA sein.</translation>
    </message>
</context>
<context>
    <name>DesktopOpener</name>
    <message>
        <source>No file manager could show this file in its folder:

%1</source>
        <translation>Keine Dateiverwaltung konnte diese Datei in ihrem Ordner anzeigen:

%1</translation>
    </message>
    <message>
        <source>No file manager could open this folder:

%1</source>
        <translation>Keine Dateiverwaltung konnte diesen Ordner öffnen:

%1</translation>
    </message>
    <message>
        <source>No program could open this file:

%1</source>
        <translation>Kein Programm konnte diese Datei öffnen:

%1</translation>
    </message>
    <message>
        <source>No web browser could open this address:

%1</source>
        <translation>Kein Webbrowser konnte diese Adresse öffnen:

%1</translation>
    </message>
</context>
<context>
    <name>EditorForm</name>
    <message>
        <source>Top Left</source>
        <translation>Oben links</translation>
    </message>
    <message>
        <source>Top Center</source>
        <translation>Oben mittig</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>Oben rechts</translation>
    </message>
    <message>
        <source>Center Left</source>
        <translation>Mitte links</translation>
    </message>
    <message>
        <source>Center Center</source>
        <translation>Mitte</translation>
    </message>
    <message>
        <source>Center Right</source>
        <translation>Mitte rechts</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>Unten links</translation>
    </message>
    <message>
        <source>Bottom Center</source>
        <translation>Unten mittig</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>Unten rechts</translation>
    </message>
    <message>
        <source>Shown on screen and printed</source>
        <translation>Auf dem Bildschirm und im Druck</translation>
    </message>
    <message>
        <source>Printed only</source>
        <translation>Nur im Druck</translation>
    </message>
    <message>
        <source>Shown on screen only</source>
        <translation>Nur auf dem Bildschirm</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Shadow and Outline</source>
        <translation>Schatten und Kontur</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Layer</source>
        <translation>Ebene</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Duplicate as New Template</source>
        <translation>Als neue Vorlage duplizieren</translation>
    </message>
    <message>
        <source>Copies this template under a new name that can be edited</source>
        <translation>Kopiert diese Vorlage unter einem neuen Namen, die bearbeitet werden kann</translation>
    </message>
    <message>
        <source>Insert Date</source>
        <translation>Datum einfügen</translation>
    </message>
    <message>
        <source>Appends {DATE_MEDIUM}: the date of the day of stamping, as in &quot;Dec 18, 2026&quot;</source>
        <translation>Fügt {DATE_MEDIUM} an: das Datum des Tages, an dem gestempelt wird, z. B. „18.12.2026“</translation>
    </message>
    <message>
        <source>Insert Long Date</source>
        <translation>Langes Datum einfügen</translation>
    </message>
    <message>
        <source>Appends {DATE_LONG}: the date of the day of stamping, as in &quot;December 18, 2026&quot;</source>
        <translation>Fügt {DATE_LONG} an: das Datum des Tages, an dem gestempelt wird, z. B. „18. Dezember 2026“</translation>
    </message>
    <message>
        <source>Insert Page Number</source>
        <translation>Seitenzahl einfügen</translation>
    </message>
    <message>
        <source>Appends {PAGE}: the number of the page stamped, as in &quot;3&quot;</source>
        <translation>Fügt {PAGE} an: die Nummer der gestempelten Seite, z. B. „3“</translation>
    </message>
    <message>
        <source>Insert Page Count</source>
        <translation>Seitenanzahl einfügen</translation>
    </message>
    <message>
        <source>Appends {PAGES}: how many pages the file has, as in &quot;12&quot;</source>
        <translation>Fügt {PAGES} an: die Anzahl der Seiten der Datei, z. B. „12“</translation>
    </message>
    <message>
        <source>Insert File Name</source>
        <translation>Dateinamen einfügen</translation>
    </message>
    <message>
        <source>Appends {FILENAME}: the name of the file stamped, as in &quot;report.pdf&quot;</source>
        <translation>Fügt {FILENAME} an: der Name der gestempelten Datei, z. B. „bericht.pdf“</translation>
    </message>
    <message>
        <source>The font&apos;s PostScript name</source>
        <translation>Der PostScript-Name der Schrift</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Auswählen …</translation>
    </message>
    <message>
        <source>Fill text</source>
        <translation>Text füllen</translation>
    </message>
    <message>
        <source>Text Colour</source>
        <translation>Textfarbe</translation>
    </message>
    <message>
        <source>Repeat to cover the page</source>
        <translation>Wiederholen, um die Seite zu bedecken</translation>
    </message>
    <message>
        <source>&amp;Text:</source>
        <translation>&amp;Text:</translation>
    </message>
    <message>
        <source>&amp;Font:</source>
        <translation>&amp;Schrift:</translation>
    </message>
    <message>
        <source>pt</source>
        <translation>pt</translation>
    </message>
    <message>
        <source>Colour:</source>
        <translation>Farbe:</translation>
    </message>
    <message>
        <source>Offset &amp;across:</source>
        <translation>&amp;Versatz waagerecht:</translation>
    </message>
    <message>
        <source>Offset &amp;up:</source>
        <translation>Versatz s&amp;enkrecht:</translation>
    </message>
    <message>
        <source>&amp;Rotation:</source>
        <translation>&amp;Drehung:</translation>
    </message>
    <message>
        <source>&amp;Opacity:</source>
        <translation>Dec&amp;kkraft:</translation>
    </message>
    <message>
        <source>Add shadow</source>
        <translation>Schatten hinzufügen</translation>
    </message>
    <message>
        <source>Shadow Colour</source>
        <translation>Schattenfarbe</translation>
    </message>
    <message>
        <source>Draw outline</source>
        <translation>Kontur zeichnen</translation>
    </message>
    <message>
        <source>Outline Colour</source>
        <translation>Konturfarbe</translation>
    </message>
    <message>
        <source>Offset across:</source>
        <translation>Versatz waagerecht:</translation>
    </message>
    <message>
        <source>Offset up:</source>
        <translation>Versatz senkrecht:</translation>
    </message>
    <message>
        <source>Blur radius:</source>
        <translation>Weichzeichnungsradius:</translation>
    </message>
    <message>
        <source>Thickness:</source>
        <translation>Stärke:</translation>
    </message>
    <message>
        <source>No picture</source>
        <translation>Kein Bild</translation>
    </message>
    <message>
        <source> pt</source>
        <translation> pt</translation>
    </message>
    <message>
        <source>P&amp;icture:</source>
        <translation>B&amp;ild:</translation>
    </message>
    <message>
        <source>&amp;Width:</source>
        <translation>B&amp;reite:</translation>
    </message>
    <message>
        <source>&amp;Height:</source>
        <translation>&amp;Höhe:</translation>
    </message>
    <message>
        <source>Behind the page content</source>
        <translation>Hinter dem Seiteninhalt</translation>
    </message>
    <message>
        <source>The page&apos;s text and pictures are drawn over the watermark</source>
        <translation>Text und Bilder der Seite werden über das Wasserzeichen gezeichnet</translation>
    </message>
    <message>
        <source>Removable watermark (a layer that viewers can hide and Brindle can take out)</source>
        <translation>Entfernbares Wasserzeichen (eine Ebene, die Betrachter ausblenden und Brindle entfernen kann)</translation>
    </message>
    <message>
        <source>Without it the watermark is drawn into the page and stays</source>
        <translation>Ohne diese Einstellung wird das Wasserzeichen fest in die Seite gezeichnet</translation>
    </message>
    <message>
        <source>The watermark is the layer “Watermark”, which viewers can hide</source>
        <translation>Das Wasserzeichen ist die Ebene „Watermark“, die Betrachter ausblenden können</translation>
    </message>
    <message>
        <source>&amp;Watermark layer:</source>
        <translation>&amp;Wasserzeichen-Ebene:</translation>
    </message>
    <message>
        <source>The stored font cannot be read: choose a font.</source>
        <translation>Die gespeicherte Schrift kann nicht gelesen werden: Wählen Sie eine Schrift.</translation>
    </message>
    <message>
        <source>Not installed here: the preview and the output use “%1”.</source>
        <translation>Hier nicht installiert: Vorschau und Ausgabe verwenden „%1“.</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Font size</source>
        <translation>Schriftgröße</translation>
    </message>
    <message>
        <source>Rotation in degrees</source>
        <translation>Drehung in Grad</translation>
    </message>
    <message>
        <source>Picture rotation in degrees</source>
        <translation>Drehung des Bildes in Grad</translation>
    </message>
    <message>
        <source>Insert Bates Number</source>
        <translation>Bates-Nummer einfügen</translation>
    </message>
    <message>
        <source>Appends {BATES}: the page&apos;s running number across all files of the job, as in &quot;000042&quot;</source>
        <translation>Fügt {BATES} an: die fortlaufende Nummer der Seite über alle Dateien der Verarbeitung, z. B. „000042“</translation>
    </message>
    <message>
        <source>&amp;Placement</source>
        <translation>&amp;Position</translation>
    </message>
    <message>
        <source>Placement</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>The watermark on a sample page, as the template draws it</source>
        <translation>Das Wasserzeichen auf einer Beispielseite, wie die Vorlage es zeichnet</translation>
    </message>
    <message>
        <source>Divider between the settings and the preview</source>
        <translation>Trenner zwischen den Einstellungen und der Vorschau</translation>
    </message>
</context>
<context>
    <name>EditorQuestions</name>
    <message>
        <source>The template “%1” was changed by another program while your changes could not be saved.

Discard your changes and take the file&apos;s version, or save yours over it?</source>
        <translation>Die Vorlage „%1“ wurde von einem anderen Programm geändert, während Ihre Änderungen nicht gespeichert werden konnten.

Ihre Änderungen verwerfen und die Fassung der Datei übernehmen, oder Ihre darüber speichern?</translation>
    </message>
    <message>
        <source>The file of the template “%1” was deleted by another program.

Save it again, or close the editor?</source>
        <translation>Die Datei der Vorlage „%1“ wurde von einem anderen Programm gelöscht.

Erneut speichern oder den Editor schließen?</translation>
    </message>
    <message>
        <source>The changes to the template “%1” could not be saved: %2

Try again, or discard them?</source>
        <translation>Die Änderungen an der Vorlage „%1“ konnten nicht gespeichert werden: %2

Erneut versuchen oder verwerfen?</translation>
    </message>
    <message>
        <source>Template Changed</source>
        <translation>Vorlage geändert</translation>
    </message>
    <message>
        <source>Template Deleted</source>
        <translation>Vorlage gelöscht</translation>
    </message>
    <message>
        <source>Unsaved Changes</source>
        <translation>Ungespeicherte Änderungen</translation>
    </message>
</context>
<context>
    <name>FileStamper</name>
    <message>
        <source>The template has neither a text nor a picture to stamp.</source>
        <translation>Die Vorlage hat weder einen Text noch ein Bild zum Stempeln.</translation>
    </message>
</context>
<context>
    <name>HelpCommands</name>
    <message>
        <source>About Brindle</source>
        <translation>Über Brindle</translation>
    </message>
    <message>
        <source>Brindle %1

Stamps watermarks onto PDF files in batches.

Brindle is free software under the GNU General Public License, version 3 or later.</source>
        <translation>Brindle %1

Versieht PDF-Dateien stapelweise mit Wasserzeichen.

Brindle ist freie Software unter der GNU General Public License, Version 3 oder neuer.</translation>
    </message>
    <message>
        <source>Checking for updates...</source>
        <translation>Suche nach Aktualisierungen …</translation>
    </message>
</context>
<context>
    <name>ImageLoader</name>
    <message>
        <source>&quot;%1&quot; cannot be read: %2</source>
        <translation>„%1“ kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>it is not a picture.</source>
        <translation>sie ist kein Bild.</translation>
    </message>
    <message>
        <source>the file ends before its picture does.</source>
        <translation>die Datei endet vor ihrem Bild.</translation>
    </message>
    <message>
        <source>its picture is damaged or incomplete (%1).</source>
        <translation>ihr Bild ist beschädigt oder unvollständig (%1).</translation>
    </message>
</context>
<context>
    <name>JobCommands</name>
    <message>
        <source>Please select a watermark template to do watermark!</source>
        <translation>Bitte wählen Sie eine Wasserzeichen-Vorlage aus, um Wasserzeichen anzubringen.</translation>
    </message>
    <message>
        <source>The template &quot;%1&quot; is no longer in the template list; it has been reloaded.</source>
        <translation>Die Vorlage „%1“ ist nicht mehr in der Vorlagenliste; die Liste wurde neu geladen.</translation>
    </message>
    <message>
        <source>Stop after the files in progress?</source>
        <translation>Nach den Dateien in Arbeit anhalten?</translation>
    </message>
    <message>
        <source>Stamp</source>
        <translation>Stempeln</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
</context>
<context>
    <name>JobOutputs</name>
    <message>
        <source>another file of this job is written to %1: %2</source>
        <translation>eine andere Datei dieses Auftrags wird nach %1 geschrieben: %2</translation>
    </message>
</context>
<context>
    <name>JobProgress</name>
    <message>
        <source>%v of %m</source>
        <translation>%v von %m</translation>
    </message>
    <message>
        <source>Stopping after the current file...</source>
        <translation>Anhalten nach der aktuellen Datei …</translation>
    </message>
    <message>
        <source>Stopping after %1...</source>
        <translation>Anhalten nach %1 …</translation>
    </message>
    <message>
        <source>Watermarking %1</source>
        <translation>Wasserzeichen für %1</translation>
    </message>
    <message>
        <source>The pages were numbered %1 to %2; each file&apos;s numbers are listed in %3.</source>
        <translation>Die Seiten wurden von %1 bis %2 nummeriert; die Nummern jeder Datei stehen in %3.</translation>
    </message>
    <message>
        <source>Bates Numbers</source>
        <translation>Bates-Nummern</translation>
    </message>
    <message>
        <source>Watermarking finished</source>
        <translation>Verarbeitung abgeschlossen</translation>
    </message>
</context>
<context>
    <name>JobSummaryLine</name>
    <message>
        <source>Last job: %1</source>
        <translation>Letzte Verarbeitung: %1</translation>
    </message>
</context>
<context>
    <name>MainActions</name>
    <message>
        <source>Output Preview</source>
        <translation>Ausgabevorschau</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>New Template...</source>
        <translation>Neue Vorlage …</translation>
    </message>
    <message>
        <source>Add a watermark template</source>
        <translation>Eine Wasserzeichen-Vorlage hinzufügen</translation>
    </message>
    <message>
        <source>Rename Template...</source>
        <translation>Vorlage umbenennen …</translation>
    </message>
    <message>
        <source>Rename the selected template</source>
        <translation>Die ausgewählte Vorlage umbenennen</translation>
    </message>
    <message>
        <source>Remove Template</source>
        <translation>Vorlage entfernen</translation>
    </message>
    <message>
        <source>Remove the selected template</source>
        <translation>Die ausgewählte Vorlage entfernen</translation>
    </message>
    <message>
        <source>Edit Template...</source>
        <translation>Vorlage bearbeiten …</translation>
    </message>
    <message>
        <source>Edit the selected template</source>
        <translation>Die ausgewählte Vorlage bearbeiten</translation>
    </message>
    <message>
        <source>Brindle Help</source>
        <translation>Brindle-Handbuch</translation>
    </message>
    <message>
        <source>Open the guide</source>
        <translation>Das Handbuch öffnen</translation>
    </message>
    <message>
        <source>Quickstart</source>
        <translation>Schnellstart</translation>
    </message>
    <message>
        <source>Open the quickstart</source>
        <translation>Den Schnellstart öffnen</translation>
    </message>
    <message>
        <source>Video Tutorial</source>
        <translation>Video-Anleitung</translation>
    </message>
    <message>
        <source>Watch the video tutorial</source>
        <translation>Die Video-Anleitung ansehen</translation>
    </message>
    <message>
        <source>Report a Problem...</source>
        <translation>Problem melden …</translation>
    </message>
    <message>
        <source>Contact the makers of Brindle</source>
        <translation>Die Entwickler von Brindle kontaktieren</translation>
    </message>
    <message>
        <source>Licence</source>
        <translation>Lizenz</translation>
    </message>
    <message>
        <source>The licence of Brindle</source>
        <translation>Die Lizenz von Brindle</translation>
    </message>
    <message>
        <source>Check for Updates...</source>
        <translation>Nach Aktualisierungen suchen …</translation>
    </message>
    <message>
        <source>Ask whether a newer version of Brindle is published</source>
        <translation>Nachsehen, ob eine neuere Version von Brindle erschienen ist</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Tipps</translation>
    </message>
    <message>
        <source>Show the tips window</source>
        <translation>Das Tipp-Fenster anzeigen</translation>
    </message>
    <message>
        <source>Show Data Folder</source>
        <translation>Datenordner anzeigen</translation>
    </message>
    <message>
        <source>Show the data folder in the file manager</source>
        <translation>Den Datenordner in der Dateiverwaltung anzeigen</translation>
    </message>
    <message>
        <source>About Brindle</source>
        <translation>Über Brindle</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Quit Brindle</source>
        <translation>Brindle beenden</translation>
    </message>
    <message>
        <source>Watermark Toolbar</source>
        <translation>Wasserzeichen-Werkzeugleiste</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Add Files...</source>
        <translation>Dateien hinzufügen …</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>&amp;Template</source>
        <translation>&amp;Vorlage</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>More Toolbar Commands</source>
        <translation>Weitere Befehle der Werkzeugleiste</translation>
    </message>
    <message>
        <source>Add PDF files to the list</source>
        <translation>PDF-Dateien zur Liste hinzufügen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove the selected files from the list</source>
        <translation>Die ausgewählten Dateien aus der Liste entfernen</translation>
    </message>
    <message>
        <source>Show the selected file as its watermarked copy will look</source>
        <translation>Die ausgewählte Datei so zeigen, wie ihre Kopie mit Wasserzeichen aussehen wird</translation>
    </message>
    <message>
        <source>Stamp</source>
        <translation>Stempeln</translation>
    </message>
    <message>
        <source>Stamp the watermark onto the listed files</source>
        <translation>Das Wasserzeichen auf die Dateien der Liste stempeln</translation>
    </message>
    <message>
        <source>Stop after the files in progress</source>
        <translation>Nach den gerade bearbeiteten Dateien anhalten</translation>
    </message>
    <message>
        <source>Choose where and how the copies are written</source>
        <translation>Festlegen, wo und wie die Kopien geschrieben werden</translation>
    </message>
    <message>
        <source>Add Files</source>
        <translation>Dateien hinzufügen</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Brindle</source>
        <translation>Brindle</translation>
    </message>
    <message>
        <source>Please select a watermark template to preview!</source>
        <translation>Bitte wählen Sie eine Wasserzeichen-Vorlage für die Vorschau aus.</translation>
    </message>
    <message>
        <source>Divider between templates and files</source>
        <translation>Trenner zwischen Vorlagen und Dateien</translation>
    </message>
</context>
<context>
    <name>MemoryEstimate</name>
    <message>
        <source>it would take about %1 of memory to stamp, more than this machine has (%2)</source>
        <translation>zum Stempeln würden etwa %1 Arbeitsspeicher gebraucht, mehr als dieser Rechner hat (%2)</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>Try Again</source>
        <translation>Erneut versuchen</translation>
    </message>
</context>
<context>
    <name>NameWindow</name>
    <message>
        <source>Template name:</source>
        <translation>Name der Vorlage:</translation>
    </message>
</context>
<context>
    <name>OutputNaming</name>
    <message>
        <source>You can&apos;t save watermarked file to original folder with original name!, please open &apos;Preference&apos; panel to reset.</source>
        <translation>Die mit Wasserzeichen versehene Datei kann nicht unter dem ursprünglichen Namen im ursprünglichen Ordner gespeichert werden. Bitte ändern Sie dies in den Einstellungen.</translation>
    </message>
    <message>
        <source>The output file %1 would replace %2, which is in the list of files to watermark.</source>
        <translation>Die Ausgabedatei %1 würde %2 ersetzen, die in der Liste der zu bearbeitenden Dateien steht.</translation>
    </message>
</context>
<context>
    <name>OutputPreview</name>
    <message>
        <source>The watermarked copy cannot be made: %1</source>
        <translation>Die Kopie mit Wasserzeichen kann nicht erstellt werden: %1</translation>
    </message>
</context>
<context>
    <name>PageCompositing</name>
    <message>
        <source>The file is digitally signed: its signatures stay valid, and the unsigned original stays readable inside the watermarked copy.</source>
        <translation>Die Datei ist digital signiert: Ihre Signaturen bleiben gültig, und das unsignierte Original bleibt in der Kopie mit Wasserzeichen lesbar.</translation>
    </message>
    <message>
        <source>The file is digitally signed: the watermarked copy is a new document whose signatures are no longer valid.</source>
        <translation>Die Datei ist digital signiert: Die Kopie mit Wasserzeichen ist ein neues Dokument, dessen Signaturen nicht mehr gültig sind.</translation>
    </message>
    <message numerus="yes">
        <source>the watermark falls outside the visible page on page(s) %1</source>
        <translation>
            <numerusform>das Wasserzeichen liegt außerhalb des sichtbaren Seitenbereichs auf Seite %1</numerusform>
            <numerusform>das Wasserzeichen liegt außerhalb des sichtbaren Seitenbereichs auf den Seiten %1</numerusform>
        </translation>
    </message>
    <message>
        <source>the file holds an XFA form: viewers that draw the form in place of the pages may not show the watermark</source>
        <translation>die Datei enthält ein XFA-Formular: Programme, die das Formular an Stelle der Seiten anzeigen, zeigen das Wasserzeichen womöglich nicht</translation>
    </message>
    <message numerus="yes">
        <source>the watermark is behind the page&apos;s content on page(s) %1 and will not show; draw it over the content instead</source>
        <translation>
            <numerusform>das Wasserzeichen liegt hinter dem Seiteninhalt auf Seite %1 und wird nicht zu sehen sein; legen Sie es über den Inhalt</numerusform>
            <numerusform>das Wasserzeichen liegt hinter dem Seiteninhalt auf den Seiten %1 und wird nicht zu sehen sein; legen Sie es über den Inhalt</numerusform>
        </translation>
    </message>
    <message>
        <source>the page content is too large to repair</source>
        <translation>der Seiteninhalt ist zu groß, um ihn zu reparieren</translation>
    </message>
</context>
<context>
    <name>PagePicture</name>
    <message>
        <source>The file &quot;%1&quot; does not exist.</source>
        <translation>Die Datei „%1“ existiert nicht.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a readable PDF file.</source>
        <translation>„%1“ ist keine lesbare PDF-Datei.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is protected by a password.</source>
        <translation>„%1“ ist durch ein Passwort geschützt.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; has no pages.</source>
        <translation>„%1“ hat keine Seiten.</translation>
    </message>
    <message>
        <source>The first page of &quot;%1&quot;</source>
        <translation>Die erste Seite von „%1“</translation>
    </message>
    <message>
        <source>Page %1 of &quot;%2&quot;</source>
        <translation>Seite %1 von „%2“</translation>
    </message>
    <message>
        <source>&quot;%1&quot; has no page %2.</source>
        <translation>„%1“ hat keine Seite %2.</translation>
    </message>
    <message>
        <source>%1 takes longer than %2 seconds to draw.</source>
        <translation>%1 braucht länger als %2 Sekunden zum Zeichnen.</translation>
    </message>
    <message>
        <source>%1 could not be drawn.</source>
        <translation>%1 konnte nicht gezeichnet werden.</translation>
    </message>
    <message>
        <source>The password for &quot;%1&quot; is wrong.</source>
        <translation>Das Passwort für „%1“ ist falsch.</translation>
    </message>
    <message>
        <source>The page renderer &quot;%1&quot; could not be started: %2</source>
        <translation>Das Seitenzeichenprogramm &quot;%1&quot; konnte nicht gestartet werden: %2</translation>
    </message>
    <message>
        <source>%1 needs more memory than %2 MB to draw.</source>
        <translation>%1 braucht zum Zeichnen mehr als %2 MB Speicher.</translation>
    </message>
    <message>
        <source>%1 could not be drawn: the renderer crashed.</source>
        <translation>%1 konnte nicht gezeichnet werden: das Zeichenprogramm ist abgestürzt.</translation>
    </message>
</context>
<context>
    <name>PageSelection</name>
    <message>
        <source>The page range &quot;%1&quot; cannot be used: %2</source>
        <translation>Der Seitenbereich „%1“ kann nicht verwendet werden: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a page: write a number, &quot;z&quot; for the last page or &quot;r&quot; and a number to count from the end.</source>
        <translation>„%1“ ist keine Seite: Schreiben Sie eine Zahl, „z“ für die letzte Seite oder „r“ und eine Zahl, um vom Ende her zu zählen.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; names no page: pages count from 1.</source>
        <translation>„%1“ bezeichnet keine Seite: Seiten werden ab 1 gezählt.</translation>
    </message>
    <message>
        <source>it names no page.</source>
        <translation>er bezeichnet keine Seite.</translation>
    </message>
    <message>
        <source>there is nothing between two commas.</source>
        <translation>zwischen zwei Kommas steht nichts.</translation>
    </message>
    <message>
        <source>The page range &quot;%1&quot; names no page of this file (pages 1 to %2).</source>
        <translation>Der Seitenbereich „%1“ bezeichnet keine Seite dieser Datei (Seiten 1 bis %2).</translation>
    </message>
    <message>
        <source>The page range stamps no page of this file (pages 1 to %1).</source>
        <translation>Der Seitenbereich stempelt keine Seite dieser Datei (Seiten 1 bis %1).</translation>
    </message>
</context>
<context>
    <name>PageTextStamps</name>
    <message>
        <source>The text stamp of page %1 could not be made: %2</source>
        <translation>Der Textstempel für Seite %1 konnte nicht erstellt werden: %2</translation>
    </message>
    <message>
        <source>The text stamps could not be made: %1</source>
        <translation>Die Textstempel konnten nicht erstellt werden: %1</translation>
    </message>
</context>
<context>
    <name>PageTree</name>
    <message>
        <source>the page tree is nested too deeply</source>
        <translation>der Seitenbaum ist zu tief verschachtelt</translation>
    </message>
</context>
<context>
    <name>PasswordDialog</name>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>The password for &quot;%1&quot; is wrong. Enter its password:</source>
        <translation>Das Passwort für „%1“ ist falsch. Geben Sie das Passwort ein:</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is protected by a password. Enter its password:</source>
        <translation>„%1“ ist durch ein Passwort geschützt. Geben Sie das Passwort ein:</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Output folder</source>
        <translation>Ausgabeordner</translation>
    </message>
    <message>
        <source>&amp;Same folder as the source file</source>
        <translation>Im selben &amp;Ordner wie die Quelldatei</translation>
    </message>
    <message>
        <source>&amp;Another folder:</source>
        <translation>&amp;Anderer Ordner:</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>&amp;Durchsuchen …</translation>
    </message>
    <message>
        <source>Output file name</source>
        <translation>Name der Ausgabedatei</translation>
    </message>
    <message>
        <source>&amp;Keep the source file&apos;s name</source>
        <translation>Namen der Quelldatei &amp;beibehalten</translation>
    </message>
    <message>
        <source>Add a s&amp;uffix to the name:</source>
        <translation>Einen &amp;Zusatz an den Namen anhängen:</translation>
    </message>
    <message>
        <source>All Pages</source>
        <translation>Alle Seiten</translation>
    </message>
    <message>
        <source>Odd Pages</source>
        <translation>Ungerade Seiten</translation>
    </message>
    <message>
        <source>Even Pages</source>
        <translation>Gerade Seiten</translation>
    </message>
    <message>
        <source>First Page</source>
        <translation>Erste Seite</translation>
    </message>
    <message>
        <source>Pages:</source>
        <translation>Seiten:</translation>
    </message>
    <message>
        <source>1-3,7,10-,z</source>
        <translation>1-3,7,10-,z</translation>
    </message>
    <message>
        <source>Page numbers and ranges separated by commas: &quot;10-&quot; runs to the last page, &quot;z&quot; is the last page, &quot;r2&quot; the second from the end.</source>
        <translation>Seitenzahlen und Bereiche durch Kommas getrennt: „10-“ reicht bis zur letzten Seite, „z“ ist die letzte Seite, „r2“ die vorletzte.</translation>
    </message>
    <message>
        <source>&amp;Watermark pages:</source>
        <translation>&amp;Wasserzeichen auf Seiten:</translation>
    </message>
    <message>
        <source>How many files are watermarked at the same time</source>
        <translation>Wie viele Dateien gleichzeitig mit Wasserzeichen versehen werden</translation>
    </message>
    <message>
        <source>&amp;Files at once:</source>
        <translation>Dateien &amp;gleichzeitig:</translation>
    </message>
    <message>
        <source>Keep digital &amp;signatures valid (the unsigned original stays readable inside the file)</source>
        <translation>Digitale &amp;Signaturen gültig halten (das unsignierte Original bleibt in der Datei lesbar)</translation>
    </message>
    <message>
        <source>A signed file is watermarked by appending to it, which keeps its signatures valid; anyone can cut the appended part off and read the file without its watermark</source>
        <translation>Eine signierte Datei wird durch Anhängen mit dem Wasserzeichen versehen, wodurch ihre Signaturen gültig bleiben; jeder kann den angehängten Teil abtrennen und die Datei ohne Wasserzeichen lesen</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Aktualisierungen</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>&amp;Check Now</source>
        <translation>Jetzt &amp;prüfen</translation>
    </message>
    <message>
        <source>Check for &amp;updates at startup</source>
        <translation>Beim Start nach A&amp;ktualisierungen suchen</translation>
    </message>
    <message>
        <source>Your version:</source>
        <translation>Ihre Version:</translation>
    </message>
    <message>
        <source>Latest version:</source>
        <translation>Neueste Version:</translation>
    </message>
    <message>
        <source>Checking...</source>
        <translation>Wird geprüft …</translation>
    </message>
    <message>
        <source>Choose the Output Folder</source>
        <translation>Ausgabeordner wählen</translation>
    </message>
    <message>
        <source>Unknown (the check failed)</source>
        <translation>Unbekannt (die Prüfung ist fehlgeschlagen)</translation>
    </message>
    <message>
        <source>Show the last file in the file &amp;manager after a job</source>
        <translation>Nach einem Auftrag die &amp;letzte Datei in der Dateiverwaltung zeigen</translation>
    </message>
    <message>
        <source>Not used: %1</source>
        <translation>Nicht verwendet: %1</translation>
    </message>
    <message>
        <source>start at </source>
        <translation>beginnen bei </translation>
    </message>
    <message>
        <source>The number {BATES} gives the first page a job watermarks</source>
        <translation>Die Nummer, die {BATES} der ersten Seite einer Verarbeitung gibt</translation>
    </message>
    <message>
        <source>Shorter numbers are padded with zeros, as in &quot;000042&quot;</source>
        <translation>Kürzere Nummern werden mit Nullen aufgefüllt, z. B. „000042“</translation>
    </message>
    <message>
        <source>&amp;Bates numbers:</source>
        <translation>&amp;Bates-Nummern:</translation>
    </message>
    <message>
        <source>,</source>
        <translation>,</translation>
    </message>
    <message>
        <source>Replace it</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Keep both (add a number)</source>
        <translation>Beide behalten (Nummer anhängen)</translation>
    </message>
    <message>
        <source>Skip the file</source>
        <translation>Datei überspringen</translation>
    </message>
    <message>
        <source>A file at a copy&apos;s name that this job did not write is replaced, kept beside the copy (named &quot;report_new (2).pdf&quot;, say), or left alone with its source not watermarked</source>
        <translation>Eine Datei mit dem Namen einer Kopie, die dieser Auftrag nicht geschrieben hat, wird ersetzt, neben der Kopie behalten (die dann etwa „report_new (2).pdf“ heißt) oder in Ruhe gelassen, und ihre Quelle erhält kein Wasserzeichen</translation>
    </message>
    <message>
        <source>When a copy of that name &amp;exists:</source>
        <translation>Wenn eine Kopie dieses Namens &amp;existiert:</translation>
    </message>
    <message>
        <source>The source file&apos;s name cannot be kept in the same folder as the source file: add a suffix or choose another folder.</source>
        <translation>Im selben Ordner wie die Quelldatei kann ihr Name nicht beibehalten werden: Hängen Sie einen Zusatz an oder wählen Sie einen anderen Ordner.</translation>
    </message>
    <message>
        <source>An empty suffix cannot be used with the same folder as the source file: enter a suffix or choose another folder.</source>
        <translation>Im selben Ordner wie die Quelldatei ist ein leerer Zusatz nicht möglich: Geben Sie einen Zusatz ein oder wählen Sie einen anderen Ordner.</translation>
    </message>
    <message>
        <source>Stamping</source>
        <translation>Stempeln</translation>
    </message>
    <message>
        <source>Watermark Pages</source>
        <translation>Seiten mit Wasserzeichen</translation>
    </message>
    <message numerus="yes">
        <source> digit(s)</source>
        <comment>after the count of digits</comment>
        <translation>
            <numerusform> Stelle</numerusform>
            <numerusform> Stellen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PropertyList</name>
    <message>
        <source>&quot;%1&quot; is not a property list of settings.</source>
        <translation>„%1“ ist keine Eigenschaftsliste mit Einstellungen.</translation>
    </message>
    <message>
        <source>the values cannot be stored as a property list</source>
        <translation>die Werte können nicht als Eigenschaftsliste gespeichert werden</translation>
    </message>
</context>
<context>
    <name>RecordAccess</name>
    <message>
        <source>the file “%1” is read-only</source>
        <translation>die Datei „%1“ ist schreibgeschützt</translation>
    </message>
    <message>
        <source>the folder “%1” is read-only</source>
        <translation>der Ordner „%1“ ist schreibgeschützt</translation>
    </message>
</context>
<context>
    <name>RegularFile</name>
    <message>
        <source>a folder</source>
        <translation>ein Ordner</translation>
    </message>
    <message>
        <source>a pipe</source>
        <translation>eine Pipe</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>ein Gerät</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>ein Socket</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine reguläre Datei</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read: %2</source>
        <translation>„%1“ kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>it is %1</source>
        <translation>es ist %1</translation>
    </message>
    <message>
        <source>it is larger than %1 bytes</source>
        <translation>es ist größer als %1 Byte</translation>
    </message>
    <message>
        <source>it became shorter while it was read</source>
        <translation>es wurde beim Lesen kürzer</translation>
    </message>
</context>
<context>
    <name>ResultPreviewWindow</name>
    <message>
        <source>Output Preview</source>
        <translation>Ausgabevorschau</translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation>&amp;Vorherige</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Nächste</translation>
    </message>
    <message>
        <source>The file before (Left)</source>
        <translation>Die vorherige Datei (Links)</translation>
    </message>
    <message>
        <source>The file after (Right)</source>
        <translation>Die nächste Datei (Rechts)</translation>
    </message>
    <message>
        <source>%1 - Output Preview</source>
        <translation>%1 – Ausgabevorschau</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Seite %1 von %2</translation>
    </message>
    <message>
        <source>Previewed file</source>
        <translation>Angezeigte Datei</translation>
    </message>
    <message>
        <source>Drawing the watermarked page...</source>
        <translation>Die Seite mit Wasserzeichen wird gezeichnet...</translation>
    </message>
    <message>
        <source>Watermarked page</source>
        <translation>Seite mit Wasserzeichen</translation>
    </message>
    <message>
        <source>Page %1 of %2 of %3, as its watermarked copy shows it</source>
        <translation>Seite %1 von %2 von %3, wie die Kopie mit Wasserzeichen sie zeigt</translation>
    </message>
    <message>
        <source>File %1 of %2</source>
        <translation>Datei %1 von %2</translation>
    </message>
</context>
<context>
    <name>ScreenshotRun</name>
    <message>
        <source>My Watermark</source>
        <translation>Mein Wasserzeichen</translation>
    </message>
</context>
<context>
    <name>SourceCommands</name>
    <message>
        <source>Add PDF Files</source>
        <translation>PDF-Dateien hinzufügen</translation>
    </message>
    <message>
        <source>PDF files (*.pdf *.PDF)</source>
        <translation>PDF-Dateien (*.pdf *.PDF)</translation>
    </message>
    <message>
        <source>Please select a watermark template to preview!</source>
        <translation>Bitte wählen Sie eine Wasserzeichen-Vorlage für die Vorschau aus.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Open Output</source>
        <translation>Ausgabe öffnen</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Im Ordner anzeigen</translation>
    </message>
    <message>
        <source>Output Preview</source>
        <translation>Ausgabevorschau</translation>
    </message>
</context>
<context>
    <name>SourceList</name>
    <message>
        <source>Please select a row first to remove !</source>
        <translation>Bitte wählen Sie zuerst eine Zeile zum Entfernen aus.</translation>
    </message>
    <message>
        <source>Files cannot be removed from the list while they are being watermarked.</source>
        <translation>Dateien können nicht aus der Liste entfernt werden, während sie mit Wasserzeichen versehen werden.</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>ok</translation>
    </message>
    <message>
        <source>failed: %1</source>
        <translation>fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>ready</source>
        <translation>bereit</translation>
    </message>
    <message>
        <source>%1, %2, %3</source>
        <comment>file name, state, full path</comment>
        <translation>%1, %2, %3</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Written to %1</source>
        <translation>Geschrieben nach %1</translation>
    </message>
    <message>
        <source>no copy written</source>
        <translation>keine Kopie geschrieben</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgabe</translation>
    </message>
</context>
<context>
    <name>SourceListView</name>
    <message>
        <source>Files to watermark</source>
        <translation>Dateien für Wasserzeichen</translation>
    </message>
</context>
<context>
    <name>SourcePdf</name>
    <message>
        <source>wrong password</source>
        <translation>falsches Passwort</translation>
    </message>
    <message>
        <source>password required</source>
        <translation>Passwort erforderlich</translation>
    </message>
    <message>
        <source>the source changed while it was stamped</source>
        <translation>die Quelldatei wurde geändert, während sie gestempelt wurde</translation>
    </message>
</context>
<context>
    <name>StampDrawing</name>
    <message>
        <source>The drawing cannot be loaded: %1</source>
        <translation>Das Zeichnen kann nicht geladen werden: %1</translation>
    </message>
</context>
<context>
    <name>StampFiles</name>
    <message>
        <source>Cannot create a private folder for scratch files in %1: %2</source>
        <translation>Für Zwischendateien kann in %1 kein privater Ordner angelegt werden: %2</translation>
    </message>
</context>
<context>
    <name>StampGeneration</name>
    <message>
        <source>&quot;%1&quot; is set to %2 by %3 points; a picture is at least 1 by 1 point.</source>
        <translation>„%1“ ist auf %2 mal %3 Punkt gesetzt; ein Bild ist mindestens 1 mal 1 Punkt groß.</translation>
    </message>
    <message>
        <source>The template cannot be read: %1</source>
        <translation>Die Vorlage kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>The text stamp could not be made: %1</source>
        <translation>Der Textstempel konnte nicht erstellt werden: %1</translation>
    </message>
    <message>
        <source>The picture stamp could not be made: %1</source>
        <translation>Der Bildstempel konnte nicht erstellt werden: %1</translation>
    </message>
</context>
<context>
    <name>StampRemoval</name>
    <message>
        <source>cannot open the file: %1</source>
        <translation>die Datei kann nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <source>Brindle can only take out a removable watermark (made with a watermark layer)</source>
        <translation>Brindle kann nur ein entfernbares Wasserzeichen entfernen (mit Wasserzeichen-Ebene erstellt)</translation>
    </message>
    <message>
        <source>the watermarks cannot be removed: %1</source>
        <translation>die Wasserzeichen können nicht entfernt werden: %1</translation>
    </message>
    <message>
        <source>cannot write the output: %1</source>
        <translation>die Ausgabe kann nicht geschrieben werden: %1</translation>
    </message>
</context>
<context>
    <name>StampVerification</name>
    <message>
        <source>the watermark could not be verified</source>
        <translation>das Wasserzeichen konnte nicht überprüft werden</translation>
    </message>
</context>
<context>
    <name>StampedFiles</name>
    <message>
        <source>what %1 has stamped cannot be kept in %2: %3</source>
        <translation>was in %1 gestempelt wurde, kann nicht in %2 festgehalten werden: %3</translation>
    </message>
    <message>
        <source>%1 is watched by another watch already</source>
        <translation>%1 wird bereits von einem anderen Aufruf von watch beobachtet</translation>
    </message>
</context>
<context>
    <name>StampingProcess</name>
    <message>
        <source>the stamping process &quot;%1&quot; could not be started: %2</source>
        <translation>der Stempelprozess &quot;%1&quot; konnte nicht gestartet werden: %2</translation>
    </message>
    <message>
        <source>stamping this file stopped the stamping process (signal %1)</source>
        <translation>das Stempeln dieser Datei hat den Stempelprozess beendet (Signal %1)</translation>
    </message>
    <message>
        <source>it takes more memory to stamp than the stamping process may have (%1)</source>
        <translation>das Stempeln braucht mehr Speicher, als der Stempelprozess haben darf (%1)</translation>
    </message>
    <message>
        <source>stamping this file stopped the stamping process (exit status %1)</source>
        <translation>das Stempeln dieser Datei hat den Stempelprozess beendet (Exit-Status %1)</translation>
    </message>
</context>
<context>
    <name>StampingProtocol</name>
    <message>
        <source>the copy is larger than the page renderer can draw (%1)</source>
        <translation>die Kopie ist größer, als das Seitenzeichenprogramm zeichnen kann (%1)</translation>
    </message>
</context>
<context>
    <name>StartPaths</name>
    <message>
        <source>&quot;%1&quot; does not exist.</source>
        <translation>„%1“ existiert nicht.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a PDF file.</source>
        <translation>„%1“ ist keine PDF-Datei.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds no PDF files.</source>
        <translation>„%1“ enthält keine PDF-Dateien.</translation>
    </message>
    <message numerus="yes">
        <source>%n item(s) could not be added to the list:</source>
        <translation>
            <numerusform>%n Element konnte nicht zur Liste hinzugefügt werden:</numerusform>
            <numerusform>%n Elemente konnten nicht zur Liste hinzugefügt werden:</numerusform>
        </translation>
    </message>
    <message>
        <source>Files Not Added</source>
        <translation>Dateien nicht hinzugefügt</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read.</source>
        <translation>„%1“ kann nicht gelesen werden.</translation>
    </message>
</context>
<context>
    <name>TemplateCommands</name>
    <message>
        <source>New Template</source>
        <translation>Neue Vorlage</translation>
    </message>
    <message>
        <source>Rename Template</source>
        <translation>Vorlage umbenennen</translation>
    </message>
    <message>
        <source>Please select a template to edit!</source>
        <translation>Bitte wählen Sie eine Vorlage zum Bearbeiten aus.</translation>
    </message>
    <message>
        <source>The template &quot;%1&quot; cannot be opened: %2</source>
        <translation>Die Vorlage „%1“ kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>Edit Template</source>
        <translation>Vorlage bearbeiten</translation>
    </message>
    <message>
        <source>Duplicate as New Template</source>
        <translation>Als neue Vorlage duplizieren</translation>
    </message>
</context>
<context>
    <name>TemplateEditor</name>
    <message>
        <source>Change Text</source>
        <translation>Text ändern</translation>
    </message>
    <message>
        <source>Change Text Colour</source>
        <translation>Textfarbe ändern</translation>
    </message>
    <message>
        <source>Change Shadow Colour</source>
        <translation>Schattenfarbe ändern</translation>
    </message>
    <message>
        <source>Change Outline Colour</source>
        <translation>Konturfarbe ändern</translation>
    </message>
    <message>
        <source>Change Offset Across</source>
        <translation>Versatz waagerecht ändern</translation>
    </message>
    <message>
        <source>Change Offset Up</source>
        <translation>Versatz senkrecht ändern</translation>
    </message>
    <message>
        <source>Change Shadow Offset Across</source>
        <translation>Schattenversatz waagerecht ändern</translation>
    </message>
    <message>
        <source>Change Shadow Offset Up</source>
        <translation>Schattenversatz senkrecht ändern</translation>
    </message>
    <message>
        <source>Change Blur Radius</source>
        <translation>Weichzeichnungsradius ändern</translation>
    </message>
    <message>
        <source>Change Picture Offset Across</source>
        <translation>Bildversatz waagerecht ändern</translation>
    </message>
    <message>
        <source>Change Picture Offset Up</source>
        <translation>Bildversatz senkrecht ändern</translation>
    </message>
    <message>
        <source>Change Picture Width</source>
        <translation>Bildbreite ändern</translation>
    </message>
    <message>
        <source>Change Picture Height</source>
        <translation>Bildhöhe ändern</translation>
    </message>
    <message>
        <source>Change Rotation</source>
        <translation>Drehung ändern</translation>
    </message>
    <message>
        <source>Change Picture Rotation</source>
        <translation>Bilddrehung ändern</translation>
    </message>
    <message>
        <source>Change Opacity</source>
        <translation>Deckkraft ändern</translation>
    </message>
    <message>
        <source>Change Picture Opacity</source>
        <translation>Bilddeckkraft ändern</translation>
    </message>
    <message>
        <source>Change Shadow</source>
        <translation>Schatten ändern</translation>
    </message>
    <message>
        <source>Change Fill</source>
        <translation>Füllung ändern</translation>
    </message>
    <message>
        <source>Change Outline</source>
        <translation>Kontur ändern</translation>
    </message>
    <message>
        <source>Change Cover Page</source>
        <translation>Seitenbedeckung ändern</translation>
    </message>
    <message>
        <source>Change Behind Content</source>
        <translation>Hinter dem Inhalt ändern</translation>
    </message>
    <message>
        <source>Change Removable Watermark</source>
        <translation>Entfernbares Wasserzeichen ändern</translation>
    </message>
    <message>
        <source>Choose Placement</source>
        <translation>Position wählen</translation>
    </message>
    <message>
        <source>Choose Picture Placement</source>
        <translation>Bildposition wählen</translation>
    </message>
    <message>
        <source>Change Layer Usage</source>
        <translation>Ebenenverwendung ändern</translation>
    </message>
    <message>
        <source>Change Outline Thickness</source>
        <translation>Konturstärke ändern</translation>
    </message>
    <message>
        <source>Template Editor</source>
        <translation>Vorlagen-Editor</translation>
    </message>
    <message>
        <source>%1 – Template Editor</source>
        <translation>%1 – Vorlagen-Editor</translation>
    </message>
    <message>
        <source>*%1</source>
        <translation>*%1</translation>
    </message>
    <message>
        <source>The template could not be saved: %1</source>
        <translation>Die Vorlage konnte nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>This template is read-only and cannot be changed: %1. Duplicate it to make changes.</source>
        <translation>Diese Vorlage ist schreibgeschützt und kann nicht geändert werden: %1. Duplizieren Sie sie, um Änderungen vorzunehmen.</translation>
    </message>
    <message>
        <source>Choose Font</source>
        <translation>Schrift wählen</translation>
    </message>
    <message>
        <source>A font size is a number above 0 and up to %1 points; the font was kept.</source>
        <translation>Eine Schriftgröße ist eine Zahl über 0 und bis zu %1 Punkt; die Schrift wurde beibehalten.</translation>
    </message>
    <message>
        <source>Change Font Size</source>
        <translation>Schriftgröße ändern</translation>
    </message>
    <message>
        <source>Insert Placeholder</source>
        <translation>Platzhalter einfügen</translation>
    </message>
    <message>
        <source>Choose Picture</source>
        <translation>Bild wählen</translation>
    </message>
    <message>
        <source>Pictures (%1)</source>
        <translation>Bilder (%1)</translation>
    </message>
    <message>
        <source>The picture was not changed: %1</source>
        <translation>Das Bild wurde nicht geändert: %1</translation>
    </message>
    <message>
        <source>“%1” has no pixels.</source>
        <translation>„%1“ hat keine Pixel.</translation>
    </message>
    <message>
        <source>A picture is at least %1 by %1 point; the size was kept.</source>
        <translation>Ein Bild ist mindestens %1 mal %1 Punkt groß; die Größe wurde beibehalten.</translation>
    </message>
    <message>
        <source>Clear Picture</source>
        <translation>Bild entfernen</translation>
    </message>
    <message>
        <source>Change Picture</source>
        <translation>Bild ändern</translation>
    </message>
    <message>
        <source>The template was changed by another program; it has been reloaded.</source>
        <translation>Die Vorlage wurde von einem anderen Programm geändert; sie wurde neu geladen.</translation>
    </message>
    <message>
        <source>The file of this template was deleted by another program.</source>
        <translation>Die Datei dieser Vorlage wurde von einem anderen Programm gelöscht.</translation>
    </message>
    <message>
        <source>The template could not be read again: %1</source>
        <translation>Die Vorlage konnte nicht erneut gelesen werden: %1</translation>
    </message>
</context>
<context>
    <name>TemplatePane</name>
    <message>
        <source>More</source>
        <translation>Mehr</translation>
    </message>
    <message>
        <source>Rename or edit the selected template</source>
        <translation>Die ausgewählte Vorlage umbenennen oder bearbeiten</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Vorlagen</translation>
    </message>
</context>
<context>
    <name>TemplatePicture</name>
    <message>
        <source>the picture %1 cannot be read</source>
        <translation>das Bild %1 kann nicht gelesen werden</translation>
    </message>
</context>
<context>
    <name>TemplateStore</name>
    <message>
        <source>The thumbnail of the template &quot;%1&quot; could not be written: %2</source>
        <translation>Das Vorschaubild der Vorlage „%1“ konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The template list could not be written: %1</source>
        <translation>Die Vorlagenliste konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>The template list was changed by another program; it has been reloaded.</source>
        <translation>Die Vorlagenliste wurde von einem anderen Programm geändert; sie wurde neu geladen.</translation>
    </message>
    <message>
        <source>The template &quot;%1&quot; is no longer in the template list.</source>
        <translation>Die Vorlage „%1“ ist nicht mehr in der Vorlagenliste.</translation>
    </message>
    <message>
        <source>%1 copy</source>
        <translation>%1 Kopie</translation>
    </message>
    <message>
        <source>%1 copy %2</source>
        <translation>%1 Kopie %2</translation>
    </message>
    <message>
        <source>The settings of the template &quot;%1&quot; could not be copied: %2</source>
        <translation>Die Einstellungen der Vorlage „%1“ konnten nicht kopiert werden: %2</translation>
    </message>
    <message>
        <source>Please input watermark template name!</source>
        <translation>Bitte geben Sie einen Namen für die Wasserzeichen-Vorlage ein.</translation>
    </message>
    <message>
        <source>A template name can&apos;t be &quot;.&quot; or &quot;..&quot; or contain &quot;/&quot;, please input a different name!</source>
        <translation>Ein Vorlagenname darf nicht „.“ oder „..“ sein und kein „/“ enthalten. Bitte geben Sie einen anderen Namen ein.</translation>
    </message>
    <message>
        <source>This template name is too long, please input a shorter name!</source>
        <translation>Dieser Vorlagenname ist zu lang. Bitte geben Sie einen kürzeren Namen ein.</translation>
    </message>
    <message>
        <source>The file has exist with this name, please input a different name!</source>
        <translation>Eine Datei mit diesem Namen existiert bereits. Bitte geben Sie einen anderen Namen ein.</translation>
    </message>
    <message>
        <source>The settings of the template &quot;%1&quot; could not be written: %2</source>
        <translation>Die Einstellungen der Vorlage „%1“ konnten nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Please select a watermark template to remove!</source>
        <translation>Bitte wählen Sie eine Wasserzeichen-Vorlage zum Entfernen aus.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; could not be removed: %2</source>
        <translation>Die Datei „%1“ konnte nicht entfernt werden: %2</translation>
    </message>
    <message>
        <source>Please select a template to rename!</source>
        <translation>Bitte wählen Sie eine Vorlage zum Umbenennen aus.</translation>
    </message>
    <message>
        <source>Template Name</source>
        <translation>Name der Vorlage</translation>
    </message>
    <message>
        <source>Template Library</source>
        <translation>Vorlagenbibliothek</translation>
    </message>
    <message>
        <source>Remove Template</source>
        <translation>Vorlage entfernen</translation>
    </message>
    <message>
        <source>Do you want to remove the template &quot;%1&quot;?</source>
        <translation>Möchten Sie die Vorlage „%1“ entfernen?</translation>
    </message>
    <message>
        <source>Rename Template</source>
        <translation>Vorlage umbenennen</translation>
    </message>
</context>
<context>
    <name>TemplateThumbnail</name>
    <message>
        <source>the picture cannot be encoded as PNG</source>
        <translation>das Bild kann nicht als PNG kodiert werden</translation>
    </message>
</context>
<context>
    <name>TipsWindow</name>
    <message>
        <source>Tips</source>
        <translation>Tipps</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Welcome to Brindle&lt;/h3&gt;&lt;ul&gt;&lt;li&gt;Drop PDF files from your file manager onto the list, or use Add Files.&lt;/li&gt;&lt;li&gt;Select a template on the left, then press Stamp: every file gets a watermarked copy, by default beside it with &quot;_new&quot; in its name.&lt;/li&gt;&lt;li&gt;A file that could not be stamped is marked failed; its tool tip says why.&lt;/li&gt;&lt;li&gt;F2 renames the selected template, Delete removes it.&lt;/li&gt;&lt;li&gt;Stop, or quitting, ends a job after the files in progress.&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;h3&gt;Willkommen bei Brindle&lt;/h3&gt;&lt;ul&gt;&lt;li&gt;Ziehen Sie PDF-Dateien aus der Dateiverwaltung auf die Liste oder verwenden Sie „Dateien hinzufügen“.&lt;/li&gt;&lt;li&gt;Wählen Sie links eine Vorlage und drücken Sie dann „Stempeln“: Jede Datei erhält eine Kopie mit Wasserzeichen, standardmäßig daneben mit „_new“ im Namen.&lt;/li&gt;&lt;li&gt;Eine Datei, die nicht gestempelt werden konnte, wird als fehlgeschlagen markiert; ihre Kurzinfo sagt, warum.&lt;/li&gt;&lt;li&gt;F2 benennt die ausgewählte Vorlage um, Entf entfernt sie.&lt;/li&gt;&lt;li&gt;Anhalten oder Beenden beendet eine Verarbeitung nach den gerade bearbeiteten Dateien.&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
</context>
<context>
    <name>UpdateChecker</name>
    <message>
        <source>Check for Updates</source>
        <translation>Nach Aktualisierungen suchen</translation>
    </message>
    <message>
        <source>A new version of %1 is available!</source>
        <translation>Eine neue Version von %1 ist verfügbar.</translation>
    </message>
    <message>
        <source>%1 %2 is now available, would you like to download it now?</source>
        <translation>%1 %2 ist jetzt verfügbar. Möchten Sie es jetzt herunterladen?</translation>
    </message>
    <message>
        <source>You are using the latest version of %1 (%2).</source>
        <translation>Sie verwenden die neueste Version von %1 (%2).</translation>
    </message>
    <message>
        <source>Sorry, %1 was unable to check for a newer version.</source>
        <translation>%1 konnte leider nicht nach einer neueren Version suchen.</translation>
    </message>
    <message>
        <source>Perhaps you are not connected to the internet?
You can check for a newer version at this address in your web browser: %1</source>
        <translation>Vielleicht besteht keine Verbindung zum Internet?
Sie können unter dieser Adresse in Ihrem Webbrowser nach einer neueren Version sehen: %1</translation>
    </message>
</context>
<context>
    <name>VersionCheck</name>
    <message>
        <source>The version document is empty.</source>
        <translation>Das Versionsdokument ist leer.</translation>
    </message>
    <message>
        <source>The version document is too large.</source>
        <translation>Das Versionsdokument ist zu groß.</translation>
    </message>
    <message>
        <source>The version document is not well-formed XML.</source>
        <translation>Das Versionsdokument ist kein wohlgeformtes XML.</translation>
    </message>
    <message>
        <source>The version document names no version.</source>
        <translation>Das Versionsdokument nennt keine Version.</translation>
    </message>
    <message>
        <source>The version in the version document is too long.</source>
        <translation>Die Version im Versionsdokument ist zu lang.</translation>
    </message>
</context>
<context>
    <name>WatermarkRenderer</name>
    <message>
        <source>Printed only: viewers do not show this watermark on screen.</source>
        <translation>Nur im Druck: Betrachter zeigen dieses Wasserzeichen nicht auf dem Bildschirm.</translation>
    </message>
    <message>
        <source>Shown on screen only: this watermark is not printed.</source>
        <translation>Nur auf dem Bildschirm: Dieses Wasserzeichen wird nicht gedruckt.</translation>
    </message>
    <message>
        <source>The picture cannot be drawn: %1</source>
        <translation>Das Bild kann nicht gezeichnet werden: %1</translation>
    </message>
</context>
<context>
    <name>brindle</name>
    <message>
        <source>unknown option %1 (see &quot;brindle --help&quot;)</source>
        <translation>unbekannte Option %1 (siehe „brindle --help“)</translation>
    </message>
</context>
<context>
    <name>brindle-cli</name>
    <message>
        <source>no template named &quot;%1&quot;</source>
        <translation>keine Vorlage namens „%1“</translation>
    </message>
    <message>
        <source>no such record file: %1</source>
        <translation>keine solche Datensatzdatei: %1</translation>
    </message>
    <message>
        <source>cannot show %1: %2</source>
        <translation>%1 kann nicht angezeigt werden: %2</translation>
    </message>
    <message>
        <source>cannot write %1: the picture cannot be encoded</source>
        <translation>%1 kann nicht geschrieben werden: das Bild kann nicht kodiert werden</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>%1 is not a property-list dictionary</source>
        <translation>%1 ist kein Eigenschaftslisten-Wörterbuch</translation>
    </message>
    <message>
        <source>give one record file or one template name</source>
        <translation>geben Sie eine Datensatzdatei oder einen Vorlagennamen an</translation>
    </message>
    <message>
        <source>give one of --page-range and --pages</source>
        <translation>geben Sie entweder --page-range oder --pages an</translation>
    </message>
    <message>
        <source>--page-range takes all, odd, even or first</source>
        <translation>--page-range nimmt all, odd, even oder first</translation>
    </message>
    <message>
        <source>give one of --output-folder and --source-folder</source>
        <translation>geben Sie entweder --output-folder oder --source-folder an</translation>
    </message>
    <message>
        <source>--output-folder needs a folder</source>
        <translation>--output-folder braucht einen Ordner</translation>
    </message>
    <message>
        <source>give one of --suffix and --keep-name</source>
        <translation>geben Sie entweder --suffix oder --keep-name an</translation>
    </message>
    <message>
        <source>-j takes the number of files to stamp at once, 1 or more</source>
        <translation>-j nimmt die Anzahl der gleichzeitig zu stempelnden Dateien, 1 oder mehr</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unbekannte Option %1</translation>
    </message>
    <message>
        <source>%1 is given twice; it is stamped once</source>
        <translation>%1 ist zweimal angegeben; die Datei wird einmal gestempelt</translation>
    </message>
    <message>
        <source>%1 is given twice; it is unstamped once</source>
        <translation>%1 ist zweimal angegeben; der Stempel wird einmal entfernt</translation>
    </message>
    <message>
        <source>it holds no watermark of Brindle&apos;s (stamps made before watermarks went into the &quot;Watermark&quot; layer are not recognised)</source>
        <translation>sie enthält kein Wasserzeichen von Brindle (Stempel aus der Zeit, bevor Wasserzeichen in die Ebene „Watermark“ kamen, werden nicht erkannt)</translation>
    </message>
    <message>
        <source>cannot read the password file %1: %2</source>
        <translation>die Passwortdatei %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>the password file %1 holds no password on its first line</source>
        <translation>die Passwortdatei %1 enthält in ihrer ersten Zeile kein Passwort</translation>
    </message>
    <message>
        <source>--password-file needs one file</source>
        <translation>--password-file braucht eine Datei</translation>
    </message>
    <message>
        <source>unknown command &quot;%1&quot; (see &quot;brindle-cli --help&quot;)</source>
        <translation>unbekannter Befehl „%1“ (siehe „brindle-cli --help“)</translation>
    </message>
    <message>
        <source>templates takes no arguments</source>
        <translation>templates nimmt keine Argumente</translation>
    </message>
    <message>
        <source>give the name of the new template</source>
        <translation>geben Sie den Namen der neuen Vorlage an</translation>
    </message>
    <message>
        <source>give the template&apos;s name and its new name</source>
        <translation>geben Sie den Namen der Vorlage und ihren neuen Namen an</translation>
    </message>
    <message>
        <source>give the name of the template to remove</source>
        <translation>geben Sie den Namen der zu entfernenden Vorlage an</translation>
    </message>
    <message>
        <source>give a record file (--record) or a template (--template)</source>
        <translation>geben Sie eine Datensatzdatei (--record) oder eine Vorlage (--template) an</translation>
    </message>
    <message>
        <source>give one PDF file</source>
        <translation>geben Sie eine PDF-Datei an</translation>
    </message>
    <message>
        <source>-o takes OUT.jpg, OUT.jpeg or OUT.png</source>
        <translation>-o nimmt OUT.jpg, OUT.jpeg oder OUT.png</translation>
    </message>
    <message>
        <source>give one template name or one record file</source>
        <translation>geben Sie einen Vorlagennamen oder eine Datensatzdatei an</translation>
    </message>
    <message>
        <source>cannot read the list %1: %2</source>
        <translation>die Liste %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>give the PDF files</source>
        <translation>geben Sie die PDF-Dateien an</translation>
    </message>
    <message>
        <source>%1; give -r to take the .pdf files in it</source>
        <translation>%1; geben Sie -r an, um die .pdf-Dateien darin zu nehmen</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>es ist ein Ordner</translation>
    </message>
    <message>
        <source>cannot make the output folder %1</source>
        <translation>der Ausgabeordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>%1 exists</source>
        <translation>%1 existiert</translation>
    </message>
    <message>
        <source>no such folder: %1</source>
        <translation>kein solcher Ordner: %1</translation>
    </message>
    <message>
        <source>watching %1</source>
        <translation>beobachte %1</translation>
    </message>
    <message>
        <source>it is not a complete PDF file</source>
        <translation>es ist keine vollständige PDF-Datei</translation>
    </message>
    <message>
        <source>--bates-start takes a number, 0 or more</source>
        <translation>--bates-start nimmt eine Zahl, 0 oder mehr</translation>
    </message>
    <message>
        <source>--bates-digits takes a number from 1 to %1</source>
        <translation>--bates-digits nimmt eine Zahl von 1 bis %1</translation>
    </message>
    <message>
        <source>--bates-log needs a file</source>
        <translation>--bates-log braucht eine Datei</translation>
    </message>
    <message>
        <source>--shard takes K/N, part K of N parts (1 &lt;= K &lt;= N), as in 2/4</source>
        <translation>--shard nimmt K/N, Teil K von N Teilen (1 &lt;= K &lt;= N), z. B. 2/4</translation>
    </message>
    <message>
        <source>--bates-log would replace the listed file %1</source>
        <translation>--bates-log würde die aufgeführte Datei %1 ersetzen</translation>
    </message>
    <message>
        <source>give one of --no-clobber and --keep-both</source>
        <translation>geben Sie entweder --no-clobber oder --keep-both an</translation>
    </message>
    <message>
        <source>stamping this file stopped Brindle before; it is left alone</source>
        <translation>das Stempeln dieser Datei hat Brindle schon einmal beendet; sie bleibt unberührt</translation>
    </message>
    <message>
        <source>watch takes no %1: it stamps the files that appear in the folders</source>
        <translation>watch nimmt kein %1: es stempelt die Dateien, die in den Ordnern erscheinen</translation>
    </message>
    <message>
        <source>give the folders to watch</source>
        <translation>geben Sie die zu beobachtenden Ordner an</translation>
    </message>
    <message>
        <source>already stamped as %1</source>
        <translation>bereits gestempelt als %1</translation>
    </message>
    <message>
        <source>%1 cannot be recorded in the watch&apos;s state: %2</source>
        <translation>%1 kann nicht im Zustand der Beobachtung vermerkt werden: %2</translation>
    </message>
    <message>
        <source>the password file %1 can be read by other users; make it private with chmod 600</source>
        <translation>die Passwortdatei %1 kann von anderen Benutzern gelesen werden; schützen Sie sie mit chmod 600</translation>
    </message>
    <message>
        <source>the file name is not valid UTF-8; rename the file</source>
        <translation>der Dateiname ist kein gültiges UTF-8; benennen Sie die Datei um</translation>
    </message>
</context>
</TS>
