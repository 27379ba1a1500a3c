<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ColorButton</name>
    <message>
        <source>Choose Colour</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DecodedTemplate</name>
    <message>
        <source>The template has no text font.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The template&apos;s text font is the text &quot;%1&quot;, not a font.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The template&apos;s text font is the number %1, not a font.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The template&apos;s text font is a %1, not a font.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The template&apos;s text cannot be drawn without a GUI application.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The template&apos;s text font cannot be read: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The template&apos;s text font size %1 is not a size above 0 and up to %2 points.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No installed font can draw any character of the text &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EditorForm</name>
    <message>
        <source>Top Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shown on screen and printed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Printed only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shown on screen only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shadow and Outline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duplicate as New Template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copies this template under a new name that can be edited</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insert Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Appends {DATE_MEDIUM}: the date of the day of stamping, as in &quot;Dec 18, 2026&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insert Long Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Appends {DATE_LONG}: the date of the day of stamping, as in &quot;December 18, 2026&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insert Page Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Appends {PAGE}: the number of the page stamped, as in &quot;3&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insert Page Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Appends {PAGES}: how many pages the file has, as in &quot;12&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insert File Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Appends {FILENAME}: the name of the file stamped, as in &quot;report.pdf&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The font&apos;s PostScript name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fill text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text Colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeat to cover the page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Text:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Font:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Colour:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Placement:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offset &amp;across:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offset &amp;up:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Rotation:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Opacity:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add shadow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shadow Colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draw outline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outline Colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offset across:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offset up:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blur radius:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thickness:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> pt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>P&amp;icture:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Width:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Height:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Behind the page content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The page&apos;s text and pictures are drawn over the watermark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removable watermark (a layer that viewers can hide and Brindle can take out)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Without it the watermark is drawn into the page and stays</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The watermark is the layer “Watermark”, which viewers can hide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Watermark layer:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The stored font cannot be read: choose a font.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not installed here: the preview and the output use “%1”.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EditorQuestions</name>
    <message>
        <source>The template “%1” was changed by another program while your changes could not be saved.

Discard your changes and take the file&apos;s version, or save yours over it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file of the template “%1” was deleted by another program.

Save it again, or close the editor?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The changes to the template “%1” could not be saved: %2

Try again, or discard them?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileStamper</name>
    <message>
        <source>The template has neither a text nor a picture to stamp.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HelpCommands</name>
    <message>
        <source>About Brindle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brindle %1

Stamps watermarks onto PDF files in batches.

Brindle is free software under the GNU General Public License, version 3 or later.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImageLoader</name>
    <message>
        <source>&quot;%1&quot; cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a picture.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file ends before its picture does.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its picture is damaged or incomplete (%1).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>JobCommands</name>
    <message>
        <source>Please select a watermark template to do watermark!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The template &quot;%1&quot; is no longer in the template list; it has been reloaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to abort processing?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>JobProgress</name>
    <message>
        <source>%v of %m</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopping after the current file...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopping after %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watermarking %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainActions</name>
    <message>
        <source>Add File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add PDF files for watermark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove item from list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Process PDF Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop processing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preference Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Template...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a watermark template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename Template...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename the selected template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove the selected template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Template...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit the selected template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brindle Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the guide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quickstart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the quickstart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Tutorial</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watch the video tutorial</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report a Problem...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contact the makers of Brindle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Licence</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The licence of Brindle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Updates...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ask whether a newer version of Brindle is published</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tips</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the tips window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Data Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the data folder in the file manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Brindle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit Brindle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watermark Toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Files...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Brindle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a watermark template to preview!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>Try Again</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NameWindow</name>
    <message>
        <source>Template name:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OutputNaming</name>
    <message>
        <source>You can&apos;t save watermarked file to original folder with original name!, please open &apos;Preference&apos; panel to reset.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The output file %1 would replace %2, which is in the list of files to watermark.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PageCompositing</name>
    <message>
        <source>The file is digitally signed: its signatures stay valid, and the unsigned original stays readable inside the watermarked copy.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is digitally signed: the watermarked copy is a new document whose signatures are no longer valid.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PagePicture</name>
    <message>
        <source>The file &quot;%1&quot; does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a readable PDF file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is protected by a password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; has no pages.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The first page of &quot;%1&quot; is too large to preview (%2 x %3 points).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The first page of &quot;%1&quot; takes longer than %2 seconds to draw.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The first page of &quot;%1&quot; could not be drawn.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PageSelection</name>
    <message>
        <source>The page range &quot;%1&quot; cannot be used: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a page: write a number, &quot;z&quot; for the last page or &quot;r&quot; and a number to count from the end.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; names no page: pages count from 1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it names no page.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>there is nothing between two commas.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The page range &quot;%1&quot; names no page of this file (pages 1 to %2).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PageTextStamps</name>
    <message>
        <source>The text stamp of page %1 could not be made: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The text stamps could not be made: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Same folder as the source file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Another folder:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output file name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Keep the source file&apos;s name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a s&amp;uffix to the name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Pages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Odd Pages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Even Pages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pages:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1-3,7,10-,z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page numbers and ranges separated by commas: &quot;10-&quot; runs to the last page, &quot;z&quot; is the last page, &quot;r2&quot; the second from the end.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Watermark pages:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How many files are watermarked at the same time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Files at once:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep digital &amp;signatures valid (the unsigned original stays readable inside the file)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A signed file is watermarked by appending to it, which keeps its signatures valid; anyone can cut the appended part off and read the file without its watermark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Check Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for &amp;updates at startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latest version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the Output Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown (the check failed)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PropertyList</name>
    <message>
        <source>&quot;%1&quot; is not a property list of settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the values cannot be stored as a property list</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RegularFile</name>
    <message>
        <source>a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a pipe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a socket</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is larger than %1 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it became shorter while it was read</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ResultPreviewWindow</name>
    <message>
        <source>Output Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file before (Left)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file after (Right)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 - Output Preview</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScreenshotRun</name>
    <message>
        <source>My Watermark</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SourceCommands</name>
    <message>
        <source>Add PDF Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF files (*.pdf *.PDF)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a watermark template to preview!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SourceList</name>
    <message>
        <source>Please select a row first to remove !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files cannot be removed from the list while they are being watermarked.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StampFiles</name>
    <message>
        <source>Cannot create a private folder for scratch files in %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StampGeneration</name>
    <message>
        <source>&quot;%1&quot; is set to %2 by %3 points; a picture is at least 1 by 1 point.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The template cannot be read: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The text stamp could not be made: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture stamp could not be made: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StampRemoval</name>
    <message>
        <source>cannot open the file: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the watermark is drawn into the page and cannot be taken out; only a removable watermark (made with a watermark layer) can</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the watermarks cannot be removed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write the output: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StampVerification</name>
    <message>
        <source>the watermark could not be verified</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TemplateCommands</name>
    <message>
        <source>New Template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename Template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a template to edit!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The template &quot;%1&quot; cannot be opened: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TemplateEditor</name>
    <message>
        <source>Change Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Text Colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Shadow Colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Outline Colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Offset Across</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Offset Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Shadow Offset Across</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Shadow Offset Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Blur Radius</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Picture Offset Across</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Picture Offset Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Picture Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Picture Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Rotation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Picture Rotation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Picture Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Shadow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Fill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Outline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Cover Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Behind Content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Removable Watermark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Placement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Picture Placement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Layer Usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Outline Thickness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Template Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 – Template Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The template could not be saved: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This template is read-only and cannot be changed: %1. Duplicate it to make changes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A font size is a number above 0 and up to %1 points; the font was kept.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Font Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insert Placeholder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pictures (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture was not changed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” has no pixels.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A picture is at least %1 by %1 point; the size was kept.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The template was changed by another program; it has been reloaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file of this template was deleted by another program.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The template could not be read again: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file “%1” is read-only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the folder “%1” is read-only</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TemplatePane</name>
    <message>
        <source>More</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename or edit the selected template</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TemplateStore</name>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The thumbnail of the template &quot;%1&quot; could not be written: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The template list could not be written: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The template list was changed by another program; it has been reloaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The template &quot;%1&quot; is no longer in the template list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 copy %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings of the template &quot;%1&quot; could not be copied: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please input watermark template name!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A template name can&apos;t be &quot;.&quot; or &quot;..&quot; or contain &quot;/&quot;, please input a different name!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This template name is too long, please input a shorter name!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file has exist with this name, please input a different name!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings of the template &quot;%1&quot; could not be written: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a watermark template to remove!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to remove this template?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; could not be removed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a template to rename!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TemplateThumbnail</name>
    <message>
        <source>the picture cannot be encoded as PNG</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TipsWindow</name>
    <message>
        <source>Tips</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;h3&gt;Welcome to Brindle&lt;/h3&gt;&lt;ul&gt;&lt;li&gt;Drop PDF files from your file manager onto the list, or use Add File.&lt;/li&gt;&lt;li&gt;Select a template on the left, then press Processing: every file gets a watermarked copy, by default beside it with &quot;_new&quot; in its name.&lt;/li&gt;&lt;li&gt;A file that could not be stamped is marked failed; its tool tip says why.&lt;/li&gt;&lt;li&gt;F2 renames the selected template, Delete removes it.&lt;/li&gt;&lt;li&gt;Stop, or quitting, ends a job after the files in progress.&lt;/li&gt;&lt;/ul&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdateChecker</name>
    <message>
        <source>Check for Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A new version of %1 is available!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %2 is now available, would you like to download it now?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You are using the latest version of %1 (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, %1 was unable to check for a newer version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Perhaps you are not connected to the internet?
You can check for a newer version at this address in your web browser: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VersionCheck</name>
    <message>
        <source>The version document is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The version document is too large.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The version document is not well-formed XML.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The version document names no version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The version in the version document is too long.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WatermarkRenderer</name>
    <message>
        <source>Printed only: viewers do not show this watermark on screen.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shown on screen only: this watermark is not printed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture cannot be drawn: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>brindle-cli</name>
    <message>
        <source>no template named &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown command &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no such record file: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot show %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write %1: the picture cannot be encoded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a property-list dictionary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>give one record file or one template name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>give one of --page-range and --pages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--pages needs a list of pages, such as &quot;1-3,7,10-,z&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--page-range takes all, odd, even or first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>give one of --output-folder and --source-folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--output-folder needs a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>give one of --suffix and --keep-name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--suffix needs a text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-j takes the number of files to stamp at once, 1 or more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is given twice; it is stamped once</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is given twice; it is unstamped once</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it holds no watermark of Brindle&apos;s (stamps made before watermarks went into the &quot;Watermark&quot; layer are not recognised)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
