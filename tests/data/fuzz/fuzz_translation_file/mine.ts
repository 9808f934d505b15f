<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>Export</name>
    <message>
        <source>Error saving file &apos;%1&apos;: %2</source>
        <translation>Ошибка сохранения файла «%1»: %2</translation>
    </message>
    <message>
        <source>Saving output</source>
        <comment>log line</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
