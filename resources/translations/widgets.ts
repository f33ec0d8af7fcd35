<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>DCommonMessageBox</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>DWebEngineView</name>
    <message>
        <source>This page cannot be shown: the web component of the program is missing or damaged.</source>
        <translation>无法显示此页面：程序的网页组件缺失或已损坏。</translation>
    </message>
    <message>
        <source>This page has stopped working. Press reload to try again.</source>
        <translation>此页面已停止运行，请点击刷新重试。</translation>
    </message>
    <message>
        <source>This page could not be opened. Check the network connection, then press reload to try again.</source>
        <translation>此页面无法打开，请检查网络连接后点击刷新重试。</translation>
    </message>
</context>
</TS>
