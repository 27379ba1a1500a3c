<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>BatchJob</name>
    <message numerus="yes">
        <source>and %n more (see the details).</source>
        <translation>
            <numerusform>and %n more (see the details).</numerusform>
            <numerusform>and %n more (see the details).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be watermarked:</source>
        <translation>
            <numerusform>%n file could not be watermarked:</numerusform>
            <numerusform>%n files could not be watermarked:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n watermarked file(s) need your attention:</source>
        <translation>
            <numerusform>%n watermarked file needs your attention:</numerusform>
            <numerusform>%n watermarked files need your attention:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) replaced by the watermarked copy</source>
        <translation>
            <numerusform>%n file replaced by the watermarked copy</numerusform>
            <numerusform>%n files replaced by the watermarked copy</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) kept, the copy named with a number added</source>
        <translation>
            <numerusform>%n file kept, the copy named with a number added</numerusform>
            <numerusform>%n files kept, the copy named with a number added</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) kept, the source not watermarked</source>
        <translation>
            <numerusform>%n file kept, the source not watermarked</numerusform>
            <numerusform>%n files kept, the source not watermarked</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n copies written to %1</source>
        <translation>
            <numerusform>%n copy written to %1</numerusform>
            <numerusform>%n copies written to %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n copies written beside their sources</source>
        <translation>
            <numerusform>%n copy written beside its source</numerusform>
            <numerusform>%n copies written beside their sources</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n copies written to %1 folders</source>
        <translation>
            <numerusform>%n copy written to %1 folders</numerusform>
            <numerusform>%n copies written to %1 folders</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation>
            <numerusform>%n failed</numerusform>
            <numerusform>%n failed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n warnings</source>
        <translation>
            <numerusform>%n warning</numerusform>
            <numerusform>%n warnings</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n skipped</source>
        <translation>
            <numerusform>%n skipped</numerusform>
            <numerusform>%n skipped</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PageCompositing</name>
    <message numerus="yes">
        <source>the watermark is behind the page&apos;s content on page(s) %1 and will not show; draw it over the content instead</source>
        <translation>
            <numerusform>the watermark is behind the page&apos;s content on page %1 and will not show; draw it over the content instead</numerusform>
            <numerusform>the watermark is behind the page&apos;s content on pages %1 and will not show; draw it over the content instead</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>the watermark falls outside the visible page on page(s) %1</source>
        <translation>
            <numerusform>the watermark falls outside the visible page on page %1</numerusform>
            <numerusform>the watermark falls outside the visible page on pages %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message numerus="yes">
        <source> digit(s)</source>
        <comment>after the count of digits</comment>
        <translation>
            <numerusform> digit</numerusform>
            <numerusform> digits</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>StartPaths</name>
    <message numerus="yes">
        <source>%n item(s) could not be added to the list:</source>
        <translation>
            <numerusform>%n item could not be added to the list:</numerusform>
            <numerusform>%n items could not be added to the list:</numerusform>
        </translation>
    </message>
</context>
</TS>
